#pragma once
// Text as XML 1.0 character data: the recipe kept in a picture's metadata.

#include <string>
#include <string_view>

namespace rollograph {

// True when `text` is valid UTF-8 made only of characters XML 1.0 can carry: tab, line feed,
// carriage return, and U+0020 on, except the surrogates, U+FFFE and U+FFFF.
bool IsXmlText(std::string_view text);

// Appends `text` to `out` escaped for element content and attribute values: & < > " as
// entities, carriage return as &#13; (a parser would turn it into a line feed otherwise); line
// feeds and tabs stay as they are. Throws std::invalid_argument, appending nothing, when
// IsXmlText(text) is false.
void AppendXmlEscaped(std::string& out, std::string_view text);

} // namespace rollograph
