#pragma once
// Text that comes from outside (a file's content, a word, a file's name) quoted in a message,
// for a terminal or a message box alike: escaped as a recipe writes a text, so that nothing in
// it can move a cursor, retitle a terminal or reorder the line, and cut short, so that no
// message grows with its input.

#include <cstddef>
#include <string>
#include <string_view>

namespace rollograph {

// How many characters of a quote a message shows, escapes counted as written.
inline constexpr std::size_t kQuoteCharacters = 60;

// Appends `text` as a recipe line writes it: backslash as \\, line feed, carriage return and tab
// as \n \r \t, every other control character (below U+0020, and U+007F) as \xHH, and U+FFFE and
// U+FFFF, which XML cannot carry, as \uFFFE and \uFFFF. Other bytes are copied as they are.
void AppendEscaped(std::string& out, std::string_view text);

// `text` escaped as AppendEscaped does, and beyond it every byte that is not part of valid
// UTF-8, and every byte of a character that shows nothing or changes how the text around it
// shows (C1 controls, format and bidirectional marks, line and paragraph separators,
// noncharacters), as \xHH. At most kQuoteCharacters characters of that, an escape never cut
// in two, then "…" when anything was left out.
std::string Quote(std::string_view text);

// A file's name or path quoted as Quote does, but when it is too long its middle gives way, so
// that both the start and the file's own name at the end still show: "/home/…/figure.png".
std::string QuotePath(std::string_view path);

} // namespace rollograph
