/*
 * Checks that text can stand in an XML document and escapes it for element content or a
 * double-quoted attribute. IsXmlText decodes the bytes one code point at a time and stops at the
 * first bad one; AppendXmlEscaped runs that check before it appends anything, so a throw leaves
 * the caller's string as it was.
 */
#include "core/xml_text.h"

#include <cstdint>
#include <stdexcept>

namespace rollograph {

namespace {

// The code point of the UTF-8 sequence at text[i], advancing i past it; -1 for a malformed,
// overlong or truncated sequence and for a surrogate.
int32_t NextCodePoint(std::string_view text, std::size_t& i)
{
    const auto byte = [&](std::size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length;
    int32_t cp;
    int32_t smallest;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, smallest = 0x10000;
    } else {
        return -1;
    }
    if (text.size() - i < static_cast<std::size_t>(length)) return -1;
    for (int k = 1; k < length; ++k) {
        const uint8_t next = byte(i + k);
        if ((next & 0xC0) != 0x80) return -1;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = cp << 6 | (next & 0x3F);
    }
    // The smallest value per length catches overlong forms: C0 80 decodes to 0, below 0x80.
    if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    i += length;
    return cp;
}

bool IsXmlChar(int32_t cp)
{
    if (cp < 0x20) return cp == '\t' || cp == '\n' || cp == '\r';
    return cp != 0xFFFE && cp != 0xFFFF;
}

} // namespace

bool IsXmlText(std::string_view text)
{
    // NextCodePoint moves i on; on failure it does not, but the loop ends there.
    for (std::size_t i = 0; i < text.size();) {
        const int32_t cp = NextCodePoint(text, i);
        if (cp < 0 || !IsXmlChar(cp)) return false;
    }
    return true;
}

void AppendXmlEscaped(std::string& out, std::string_view text)
{
    if (!IsXmlText(text)) throw std::invalid_argument("the text is not valid UTF-8 or holds a character XML cannot carry");
    out.reserve(out.size() + text.size());
    // Going byte by byte is enough, since the bytes of a multi-byte sequence are all 0x80 or above
    // and match no case.
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // An XML parser turns a raw carriage return into a line feed; the reference survives.
        case '\r': out += "&#13;"; break;
        default: out += c; break;
        }
    }
}

} // namespace rollograph
