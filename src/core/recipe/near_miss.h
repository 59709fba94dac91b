#pragma once
// "Did you mean …": the known name that a mistyped one was most likely meant to be, for the
// messages that refuse an unknown word, field or option.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rollograph {

// The name among `names` nearest to `typed`, letter case ignored: the same but for case, or
// within a small edit distance (insertions, deletions, substitutions and swaps of neighbours;
// 1 for a name of up to 4 characters, 2 up to 8, 3 beyond). Nothing when none is that near,
// or when two are equally near: a guess between two helps no one.
std::optional<std::string_view> NearestName(std::string_view typed, std::span<const std::string_view> names);

// "; did you mean 'NAME'?" for the nearest name, or nothing: to end a message with.
std::string DidYouMean(std::string_view typed, std::span<const std::string_view> names);

} // namespace rollograph
