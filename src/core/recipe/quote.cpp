#include "core/recipe/quote.h"

#include "core/numbers/utf8.h"

#include <cstdint>
#include <vector>

namespace rollograph {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

void AppendHex(std::string& out, unsigned char c)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

// Characters that print nothing of their own or change how their neighbours show: the C1
// controls, the soft hyphen, the format characters (bidirectional controls, joiners, invisible
// operators, the byte order mark, the tags), the line and paragraph separators, the
// interlinear annotation marks and the noncharacters.
bool IsInvisible(int32_t cp)
{
    if (cp >= 0x80 && cp <= 0x9F) return true;
    if (cp == 0xAD || cp == 0x061C || cp == 0x180E || cp == 0xFEFF) return true;
    if ((cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x206F))
        return true;
    if (cp >= 0xFFF9 && cp <= 0xFFFB) return true;
    if ((cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE) return true;
    return cp >= 0xE0000 && cp <= 0xE007F;
}

// The pieces of the escaped text, each one character as shown (an escape is one piece).
std::vector<std::string> Pieces(std::string_view text)
{
    std::vector<std::string> pieces;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::string piece;
        if (c < 0x80) {
            AppendEscaped(piece, text.substr(i, 1));
            ++i;
        } else {
            const std::size_t start = i;
            const int32_t cp = DecodeUtf8(text, i);
            if (cp < 0) {
                AppendHex(piece, c);
                ++i;
            } else if (IsInvisible(cp)) {
                for (std::size_t k = start; k < i; ++k) AppendHex(piece, static_cast<unsigned char>(text[k]));
            } else {
                piece.assign(text.substr(start, i - start));
            }
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

// Characters of a piece as shown: an escape counts every character it is written with.
std::size_t Width(const std::string& piece) { return piece[0] == '\\' ? piece.size() : 1; }

// Takes pieces from the front while they fit in `room` characters; returns how many.
template <typename It>
std::size_t Fitting(It first, It last, std::size_t room)
{
    std::size_t taken = 0, used = 0;
    for (; first != last && used + Width(*first) <= room; ++first, ++taken) used += Width(*first);
    return taken;
}

} // namespace

void AppendEscaped(std::string& out, std::string_view text)
{
    // U+FFFE and U+FFFF, the two characters of valid UTF-8 that XML cannot carry: a picture
    // keeps its recipe in XML.
    static constexpr std::string_view kNoncharacters[] = { "\xEF\xBF\xBE", "\xEF\xBF\xBF" };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0xEF && (text.substr(i, 3) == kNoncharacters[0] || text.substr(i, 3) == kNoncharacters[1])) {
            out += text[i + 2] == '\xBE' ? "\\uFFFE" : "\\uFFFF";
            i += 2;
            continue;
        }
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (IsControl(c))
                AppendHex(out, c);
            else
                out += ch;
        }
    }
}

std::string Quote(std::string_view text)
{
    // Only the start is ever shown: a megabyte of text is not escaped whole.
    const std::vector<std::string> pieces = Pieces(text.substr(0, 4 * kQuoteCharacters + 4));
    const std::size_t taken = Fitting(pieces.begin(), pieces.end(), kQuoteCharacters);
    std::string out;
    for (std::size_t k = 0; k < taken; ++k) out += pieces[k];
    if (taken < pieces.size() || text.size() > 4 * kQuoteCharacters + 4) out += kEllipsis;
    return out;
}

std::string QuotePath(std::string_view path)
{
    const std::vector<std::string> pieces = Pieces(path);
    std::size_t width = 0;
    for (const std::string& piece : pieces) width += Width(piece);
    std::string out;
    if (width <= kQuoteCharacters) {
        for (const std::string& piece : pieces) out += piece;
        return out;
    }
    // A third for the start, the rest (less the ellipsis) for the end, where the name is.
    const std::size_t head = Fitting(pieces.begin(), pieces.end(), kQuoteCharacters / 3);
    const std::size_t tail = Fitting(pieces.rbegin(), pieces.rend(), kQuoteCharacters - kQuoteCharacters / 3 - 1);
    for (std::size_t k = 0; k < head; ++k) out += pieces[k];
    out += kEllipsis;
    for (std::size_t k = pieces.size() - tail; k < pieces.size(); ++k) out += pieces[k];
    return out;
}

} // namespace rollograph
