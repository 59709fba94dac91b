#pragma once
// The twin's messages in the user's language: gettext's catalogue "rollograph-trace" (po/*.po),
// found in the build tree's locale folder beside the program when run from there, else in the
// installed one. Only the messages follow the locale: numbers and files stay as in the C locale.
// A message built around a reason from the core keeps that reason in English.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace rollograph::trace {

// Takes the messages' language from the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG);
// once, at start-up, before any message.
void UseMessageLanguage();

// `text` in the chosen language, or itself without a catalogue or an entry for it.
const char* _(const char* text);
// Marks `text` for the catalogue where it cannot be translated yet (a constant table); _()
// translates it where it is used.
constexpr const char* N_(const char* text) { return text; }

// `text` with each %1 … %9 replaced by the argument of that number.
std::string Format(std::string_view text, std::initializer_list<std::string_view> args);

// An option's value refused: "NAME takes WHAT" when it came without one, else "NAME takes WHAT,
// not 'VALUE'", and ": REASON" after it when there is a reason. `takes` is the option table's
// text, marked with N_() there and translated here.
std::string ValueRefused(std::string_view name, const char* takes, std::optional<std::string_view> value,
                         std::string_view reason);

} // namespace rollograph::trace
