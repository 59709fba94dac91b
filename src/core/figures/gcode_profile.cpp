// The G-code profile file: its reader and writer.

#include "core/figures/gcode_profile.h"

#include "core/figures/picture_text.h"
#include "core/figures/plain_number.h"

#include <array>

namespace rollograph {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Shown in the unknown-key message. It is not built from the tables below, so a key added there
// must be added here too.
constexpr std::string_view kKnownKeys = "feed, travel, dwell, dwell_unit, pen_up, pen_down, header, footer, pen_change";
// The shortest pause G4 can be asked for: a millisecond, the finest either unit writes.
constexpr double kMinDwellSeconds = 0.001;

// Ties a key to its member through a pointer to member, so that the reader and the writer work
// from one table. The range includes both ends.
struct NumberKey {
    std::string_view name;
    double GcodeProfile::*value;
    double min, max;
    std::string_view unit;
};

// WriteGcodeProfile writes the keys in this order, and the reader's numberSeen is indexed by it.
constexpr std::array<NumberKey, 3> kNumberKeys { {
    { "feed", &GcodeProfile::feedMmPerMin, 1, 100000, "mm/min" },
    { "travel", &GcodeProfile::travelMmPerMin, 1, 100000, "mm/min" },
    { "dwell", &GcodeProfile::dwellSeconds, 0, 60, "seconds" },
} };

// A key that may be repeated. When required is set, a profile that ends up with no line for it is
// refused.
struct LinesKey {
    std::string_view name;
    std::vector<std::string> GcodeProfile::*lines;
    bool required;
};

constexpr std::array<LinesKey, 5> kLinesKeys { {
    { "pen_up", &GcodeProfile::penUp, true },
    { "pen_down", &GcodeProfile::penDown, true },
    { "header", &GcodeProfile::header, false },
    { "footer", &GcodeProfile::footer, false },
    { "pen_change", &GcodeProfile::penChange, false },
} };

// Returns a view into the caller's text, empty when there is nothing but blanks. For a tab, "feed"
// and a space, the first kept index is 1 and the last 4, so 4 - 1 + 1 = 4 characters remain.
std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return { };
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "1500", "0.25": fixed point with the fewest decimals that read back.
std::string NumberText(double value)
{
    std::string text;
    // Tries one more decimal until the text reads back as the very same double: 0.25 needs two,
    // 1500 none. If even 20 decimals do not, the last text is kept.
    for (int decimals = 0; decimals <= 20; ++decimals) {
        text = DecimalText(value, decimals);
        if (ReadPlainNumber(text) == value) break;
    }
    return text;
}

} // namespace

// One pass over the lines fills a local profile that starts from the defaults, so a failure never
// hands out a half-read one. The first fault ends the reading, and `why` is left alone on success.
std::optional<GcodeProfile> ReadGcodeProfile(std::string_view text, std::string& why)
{
    if (text.size() > kMaxGcodeProfileBytes) {
        why = "the profile is larger than " + std::to_string(kMaxGcodeProfileBytes >> 10) + " KiB";
        return std::nullopt;
    }
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());

    GcodeProfile profile;
    std::array<bool, kNumberKeys.size()> numberSeen { };
    std::array<bool, kLinesKeys.size()> linesSeen { };
    bool unitSeen = false;
    const auto fail = [&](int line, const std::string& reason) {
        why = "line " + std::to_string(line) + ": " + reason;
        return std::nullopt;
    };
    for (int number = 1; !text.empty(); ++number) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its newline. The search then gives npos, which remove_prefix must
        // not be passed, so the whole rest is removed and the loop ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);

        // Tabs may stand as blanks around the key and the '='; nothing else outside printable
        // ASCII can go into G-code.
        for (const char c : line) {
            // Where char is signed, bytes from 0x80 up are negative and fail the first comparison;
            // where it is unsigned, they fail the second. The check runs before the comment is cut
            // off, so comments must be ASCII as well.
            if (c != '\t' && (c < 0x20 || c > 0x7E)) return fail(number, "only printable ASCII can go into G-code");
        }
        const std::string_view content = Trim(line.substr(0, line.find('#')));
        if (content.empty()) continue;
        // The first '=' splits the line, so a value may hold further ones: "header = A=B" gives
        // the value "A=B".
        const std::size_t eq = content.find('=');
        if (eq == std::string_view::npos) return fail(number, "expected 'key = value'");
        const std::string_view key = Trim(content.substr(0, eq));
        const std::string_view value = Trim(content.substr(eq + 1));
        // Tabs at either end are already trimmed, so one found here stands inside the value.
        if (value.find('\t') != std::string_view::npos) return fail(number, "a tab inside a value");

        bool known = false;
        if (key == "dwell_unit") {
            known = true;
            if (unitSeen) return fail(number, "'dwell_unit' is given twice");
            unitSeen = true;
            if (value == "s") {
                profile.dwellUnit = DwellUnit::Seconds;
            } else if (value == "ms") {
                profile.dwellUnit = DwellUnit::Milliseconds;
            } else {
                return fail(number, "'dwell_unit' takes s (seconds: grbl, LinuxCNC) or ms (milliseconds: Marlin)");
            }
        }
        for (std::size_t k = 0; k < kNumberKeys.size(); ++k) {
            const NumberKey& n = kNumberKeys[k];
            if (n.name != key) continue;
            known = true;
            if (numberSeen[k]) return fail(number, "'" + std::string(key) + "' is given twice");
            numberSeen[k] = true;
            const std::optional<double> v = ReadPlainNumber(value);
            // A pause too short for G4 to write would come out as "G4 P0".
            const bool dwell = n.value == &GcodeProfile::dwellSeconds;
            // The table's minimum of 0 lets "no pause" through, which would also admit 0.0005.
            // This refuses what lies between 0 and a millisecond, and the message then names 0.001
            // as the lower end.
            const bool tiny = dwell && v && *v > 0 && *v < kMinDwellSeconds;
            if (!v || *v < n.min || *v > n.max || tiny) {
                return fail(number, "'" + std::string(key) + "' takes " + (dwell ? "0 or " : "") + "a number of "
                                        + std::string(n.unit) + " from " + NumberText(dwell ? kMinDwellSeconds : n.min)
                                        + " to " + NumberText(n.max) + (tiny ? " (a shorter pause rounds to none)" : ""));
            }
            profile.*n.value = *v;
        }
        // The condition on known skips this table for a key already handled and ends the loop
        // after a match.
        for (std::size_t k = 0; k < kLinesKeys.size() && !known; ++k) {
            const LinesKey& l = kLinesKeys[k];
            if (l.name != key) continue;
            known = true;
            std::vector<std::string>& lines = profile.*l.lines;
            // Only the first use of a key drops the defaults. An empty value later in the file
            // adds nothing and does not remove lines already read.
            if (!linesSeen[k]) lines.clear();
            linesSeen[k] = true;
            if (value.empty()) continue;
            if (value.size() > kMaxGcodeLineBytes) {
                return fail(number, "a G-code line longer than " + std::to_string(kMaxGcodeLineBytes) + " bytes");
            }
            // Tested before adding, so the 32nd line is accepted and the 33rd refused.
            if (lines.size() == kMaxGcodeProfileLines) {
                return fail(number, "more than " + std::to_string(kMaxGcodeProfileLines) + " lines of '"
                                        + std::string(key) + "'");
            }
            lines.emplace_back(value);
        }
        if (!known) {
            // The key can be nearly as long as the file, so the message quotes at most 40
            // characters of it.
            return fail(number, "unknown key '" + std::string(key.substr(0, 40)) + "' (known: " + std::string(kKnownKeys)
                                    + ")");
        }
    }
    // Checked after the last line, because an empty "pen_up =" may still be followed by one that
    // gives a line.
    for (const LinesKey& l : kLinesKeys) {
        if (l.required && (profile.*l.lines).empty()) {
            why = "'" + std::string(l.name) + "' gives no line: the pen would never "
                  + (l.name == "pen_up" ? "lift" : "come down");
            return std::nullopt;
        }
    }
    return profile;
}

std::string WriteGcodeProfile(const GcodeProfile& profile)
{
    std::string out = "# Rollograph G-code profile: one 'key = value' a line; '#' starts a comment.\n"
                      "# feed and travel in mm/min, dwell in seconds after each pen move (G4 P),\n"
                      "# written in the dwell_unit: s (grbl, LinuxCNC) or ms (Marlin);\n"
                      "# pen_up, pen_down, header, footer and pen_change (between a sheet's pens)\n"
                      "# may be repeated, one G-code line each.\n";
    for (const NumberKey& n : kNumberKeys) {
        out += std::string(n.name) + " = " + NumberText(profile.*n.value) + "\n";
    }
    // This key is in neither table, as it holds a choice of words and not a number or lines; the
    // reader also handles it apart.
    out += std::string("dwell_unit = ") + (profile.dwellUnit == DwellUnit::Seconds ? "s" : "ms") + "\n";
    for (const LinesKey& l : kLinesKeys) {
        const std::vector<std::string>& lines = profile.*l.lines;
        // An empty value clears the default lines, so that no line reads back as none.
        if (lines.empty()) out += std::string(l.name) + " =\n";
        for (const std::string& line : lines) out += std::string(l.name) + " = " + line + "\n";
    }
    return out;
}

} // namespace rollograph
