// The panel's words: reading them from a command-line argument or a recipe line, and writing
// them as recipe lines.

#include "core/recipe/command.h"

#include "core/numbers/utf8.h"
#include "core/recipe/near_miss.h"
#include "core/recipe/quote.h"

#include <array>
#include <charconv>
#include <limits>

namespace rollograph {

namespace {

// The trailing "=" is part of the constant, so the prefix test in ParseWord matches only a word
// that goes on to a position, and FormatCommand can append the number directly.
constexpr std::string_view kSlider = "TrackBar1=";
constexpr std::string_view kSetY2 = "SetY2";
constexpr std::string_view kPicture = "Picture";
constexpr std::string_view kStop = "Stop";

// A whole number written without sign or leading zeros, at most `max`.
template <typename T>
std::optional<T> ReadCount(std::string_view digits, T max)
{
    // A lone "0" passes while "", "00" and "07" are refused, so each number has exactly one
    // spelling.
    if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
    // The digits are checked by hand because from_chars accepts a minus sign for signed types and
    // stops quietly at the first character that is not a digit.
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    T value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A number too large for T is caught by ec, one that fits T but exceeds the caller's limit by
    // the last test.
    if (ec != std::errc() || end != digits.data() + digits.size() || value > max) return std::nullopt;
    return value;
}

// What an unknown name may have been meant as: the field names and the slider's name before an
// "=", the other words alone.
std::vector<std::string_view> NamesWithText()
{
    std::vector<std::string_view> names(kFieldNames.begin(), kFieldNames.end());
    // The "=" is cut off because ParseWord compares only the part before it with these names.
    names.push_back(kSlider.substr(0, kSlider.size() - 1));
    return names;
}

std::vector<std::string_view> PlainWords()
{
    std::vector<std::string_view> names = { "Setting", "Start", "Undo", "Redo", kSetY2, kPicture, kStop };
    for (int i = 0; i < kToggleCount; ++i) names.push_back(Info(static_cast<Toggle>(i)).handler);
    return names;
}

// Takes an unsigned char because the bytes of a multi-byte UTF-8 character, 80 and up, would be
// negative in a signed char and count as below 0x20.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Undoes the escapes in one pass. Each case leaves i on the last byte it used, and the loop's own
// step moves past it. On failure `why` holds the reason and the partial text is dropped. Other
// bytes are copied as they are, so ParseWord still has to check the result for valid UTF-8.
std::optional<std::string> Unescape(std::string_view text, std::string& why)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsControl(static_cast<unsigned char>(c))) {
            why = "a control character in a text must be escaped";
            return std::nullopt;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == text.size()) {
            why = "a text ends in a lone backslash";
            return std::nullopt;
        }
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
            // Here i stands on the "x". The length test covers both digits, and a bad first digit
            // leaves lo at -1 without reading the second.
            const int hi = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
            const int lo = hi >= 0 ? HexDigit(text[i + 2]) : -1;
            // A first digit of 8 or more would give a lone byte from 80 up, which is no character
            // in UTF-8. "\x41" passes with 4 * 16 + 1 = 65, an "A".
            if (lo < 0 || hi >= 8) {
                why = "\\x needs two hex digits of a character below 80";
                return std::nullopt;
            }
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        case 'u': {
            uint32_t cp = 0;
            int digits = 0;
            for (; digits < 4 && i + 1 < text.size(); ++digits) {
                const int d = HexDigit(text[i + 1]);
                if (d < 0) break;
                cp = cp * 16 + static_cast<uint32_t>(d);
                ++i;
            }
            // Surrogates have no UTF-8 form, and pairs of them are not joined, so a character
            // above FFFF has to stand in the text unescaped.
            if (digits < 4 || (cp >= 0xD800 && cp <= 0xDFFF)) {
                why = "\\u needs four hex digits of a character that is not a surrogate";
                return std::nullopt;
            }
            AppendUtf8(out, cp);
            break;
        }
        default: {
            // The character after the backslash, whole, however many bytes it takes.
            std::size_t next = i;
            // Bytes that do not decode are quoted one at a time, so the message still names
            // something.
            if (DecodeUtf8(text, next) < 0) next = i + 1;
            why = "unknown escape '\\" + Quote(text.substr(i, next - i)) + "' (known: \\\\ \\n \\r \\t \\xHH \\uHHHH)";
            return std::nullopt;
        }
        }
    }
    return out;
}

// Reads a word whose @-prefixes are already gone. The slider is tried first, since its "=" would
// otherwise send it to the edit fields; any other word with "=" is settled there, and only words
// without one reach the plain names.
std::optional<Command> ParseWord(std::string_view word, TextForm form, std::string& why)
{
    Command c;
    if (word.starts_with(kSlider)) {
        const std::optional<int> n = ReadCount(word.substr(kSlider.size()), kMaxSlider);
        if (!n || *n < kMinSlider) {
            why = "TrackBar1 takes a position from 1 to 10";
            return std::nullopt;
        }
        c.kind = Command::Kind::TrackBar;
        c.slider = *n;
        return c;
    }
    // Only the first "=" separates, so a field's text may contain more of them.
    if (const auto eq = word.find('='); eq != std::string_view::npos) {
        const std::string_view name = word.substr(0, eq);
        for (std::size_t i = 0; i < kFieldCount; ++i) {
            if (kFieldNames[i] != name) continue;
            c.kind = Command::Kind::SetText;
            // The index in kFieldNames is the Field's value, so the names must stay in the order
            // of the enumeration; FormatCommand relies on the same match.
            c.field = static_cast<Field>(i);
            const std::string_view text = word.substr(eq + 1);
            if (form == TextForm::Escaped) {
                std::optional<std::string> plain = Unescape(text, why);
                if (!plain) return std::nullopt;
                c.text = std::move(*plain);
            } else {
                c.text = std::string(text);
            }
            // The limit applies to the text after unescaping, where "\x41" counts as one byte and
            // not four.
            if (c.text.size() > kMaxFieldTextBytes) {
                why = "a field text longer than 64 KiB";
                return std::nullopt;
            }
            if (!IsValidUtf8(c.text)) {
                why = "a field text that is not valid UTF-8";
                return std::nullopt;
            }
            return c;
        }
        why = "unknown edit field '" + Quote(name) + "'" + DidYouMean(name, NamesWithText());
        return std::nullopt;
    }
    if (word == "Setting" || word == "Start") {
        c.kind = word == "Start" ? Command::Kind::Start : Command::Kind::Setting;
        return c;
    }
    if (word == kPicture || word == kStop) {
        c.kind = word == kStop ? Command::Kind::Stop : Command::Kind::Picture;
        return c;
    }
    if (word == "Undo" || word == "Redo") {
        c.kind = word == "Undo" ? Command::Kind::Undo : Command::Kind::Redo;
        return c;
    }
    // The name must end the word or be followed by a colon, so "SetY2x" falls through to the
    // unknown words.
    if (word.starts_with(kSetY2) && (word.size() == kSetY2.size() || word[kSetY2.size()] == ':')) {
        c.kind = Command::Kind::SetY2;
        if (word.size() == kSetY2.size()) return c;
        const std::string_view size = word.substr(kSetY2.size() + 1);
        const auto x = size.find('x');
        const std::optional<int> w = ReadCount(size.substr(0, x), kMaxClientSide);
        const std::optional<int> h =
            x == std::string_view::npos ? std::nullopt : ReadCount(size.substr(x + 1), kMaxClientSide);
        if (!w || !h) {
            why = "SetY2:WxH takes the client width and height in pixels, each 0 to 1048576";
            return std::nullopt;
        }
        c.clientWidth = *w;
        c.clientHeight = *h;
        return c;
    }
    for (int i = 0; i < kToggleCount; ++i) {
        if (Info(static_cast<Toggle>(i)).handler == word) {
            c.kind = Command::Kind::Toggle;
            c.toggle = static_cast<Toggle>(i);
            return c;
        }
    }
    why = "unknown word '" + Quote(word) + "'" + DidYouMean(word, PlainWords());
    return std::nullopt;
}

} // namespace

// Strips the prefixes from the outside in, then reads the rest as one word: "@3:@5:Stop" gives the
// path 3, 5 and the word "Stop".
std::optional<Command> ParseCommand(std::string_view word, TextForm form, std::string& why)
{
    std::vector<int64_t> path;
    while (word.starts_with('@')) {
        const auto colon = word.find(':');
        const std::optional<int64_t> frame =
            colon == std::string_view::npos
                ? std::nullopt
                : ReadCount(word.substr(1, colon - 1), std::numeric_limits<int64_t>::max());
        if (!frame || *frame < 1) {
            why = "an @-prefix is @K: with K a frame number from 1 on";
            return std::nullopt;
        }
        // Tested before the push, so the path never holds more than kMaxCommandDepth frames.
        if (path.size() == kMaxCommandDepth) {
            why = "@-prefixes nested deeper than 32";
            return std::nullopt;
        }
        path.push_back(*frame);
        word.remove_prefix(colon + 1);
    }
    std::optional<Command> c = ParseWord(word, form, why);
    if (!c) return std::nullopt;
    // Whether a path is required depends on the kind, so this waits until the word has been read.
    if ((c->kind == Command::Kind::Picture || c->kind == Command::Kind::Stop) && path.empty()) {
        const std::string_view name = c->kind == Command::Kind::Stop ? kStop : kPicture;
        why = std::string(name) + " stands inside an animation's wait: write it as @K:" + std::string(name);
        return std::nullopt;
    }
    c->path = std::move(path);
    return c;
}

std::string FormatPath(const std::vector<int64_t>& path)
{
    std::string out;
    for (const int64_t frame : path) {
        out += '@';
        out += std::to_string(frame);
        out += ':';
    }
    return out;
}

// Writes a form that ParseCommand reads back. Field texts are always escaped here, so such a line
// has to be read with TextForm::Escaped.
std::string FormatCommand(const Command& command)
{
    std::string out = FormatPath(command.path);
    switch (command.kind) {
    case Command::Kind::SetText:
        out += kFieldNames[static_cast<std::size_t>(command.field)];
        out += '=';
        AppendEscaped(out, command.text);
        break;
    case Command::Kind::SetY2:
        out += kSetY2;
        // The size is left out only when both sides equal kPlaneSide; if one differs, both are
        // written, as ParseWord accepts no single side.
        if (command.clientWidth != kPlaneSide || command.clientHeight != kPlaneSide) {
            out += ':' + std::to_string(command.clientWidth) + 'x' + std::to_string(command.clientHeight);
        }
        break;
    case Command::Kind::Toggle: out += Info(command.toggle).handler; break;
    case Command::Kind::Setting: out += "Setting"; break;
    case Command::Kind::Start: out += "Start"; break;
    case Command::Kind::TrackBar: out += kSlider; out += std::to_string(command.slider); break;
    case Command::Kind::Picture: out += kPicture; break;
    case Command::Kind::Undo: out += "Undo"; break;
    case Command::Kind::Redo: out += "Redo"; break;
    case Command::Kind::Stop: out += kStop; break;
    }
    return out;
}

} // namespace rollograph
