/*
 * Checks whole texts character by character, then escapes them byte by byte.
 */
#include "core/figures/xml_text.h"

#include "core/numbers/utf8.h"

#include <cstdint>
#include <stdexcept>

namespace rollograph {

namespace {

bool IsXmlChar(int32_t cp)
{
    if (cp < 0x20) return cp == '\t' || cp == '\n' || cp == '\r';
    return cp != 0xFFFE && cp != 0xFFFF;
}

} // namespace

bool IsXmlText(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        // DecodeUtf8 moves i past the character, so the loop has no step of its own; a negative
        // result means malformed input.
        const int32_t cp = DecodeUtf8(text, i);
        if (cp < 0 || !IsXmlChar(cp)) return false;
    }
    return true;
}

void AppendXmlEscaped(std::string& out, std::string_view text)
{
    // Checked before the first append, so a throw leaves no partial output.
    if (!IsXmlText(text)) throw std::invalid_argument("the text is not valid UTF-8 or holds a character XML cannot carry");
    out.reserve(out.size() + text.size());
    // Bytes suffice: those of a multi-byte UTF-8 character are 0x80 or above and match no case.
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\r': out += "&#13;"; break;
        default: out += c; break;
        }
    }
}

} // namespace rollograph
