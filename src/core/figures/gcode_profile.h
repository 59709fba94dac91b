#pragma once
// How a G-code picture talks to its machine: speeds, the commands that lift and lower the pen,
// a pause after each, and the lines that open and close the program. Read from a small text
// file, untrusted, under limits:
//
//   # Rollograph G-code profile. One "key = value" a line; '#' starts a comment, to the
//   # end of its line, wherever it stands; blank lines are skipped; a line may end in "\r\n".
//   feed = 1500        drawing moves (G1), mm/min, 1 to 100000
//   travel = 3000      pen-up moves (G0), mm/min, 1 to 100000
//   dwell = 0          seconds to wait after the pen goes up or down (G4 P), 0 or 0.001 to 60
//   dwell_unit = s     what G4's P counts: s (seconds: grbl, LinuxCNC) or ms (Marlin)
//   pen_up = G0 Z5     the lines that lift the pen
//   pen_down = G1 Z0 F600
//   header = G21       the lines before the first move
//   footer = M2        the lines after the last
//   pen_change = M0    the lines between two pens of a sheet, after the comment naming the next
//
// So no G-code line holds a '#' (LinuxCNC's parameters cannot be written; grbl refuses them
// anyway). The five line keys may be given more than once: the first one in a file replaces
// the default lines, each further one adds a line; an empty value gives no line (pen_up and
// pen_down must keep at least one). Each other key is given at most once; whatever is not
// given keeps its default (the values above, with header G21 G90). The G-code writes the
// return to the origin itself, before the footer.
// Values are printable ASCII, at most kMaxGcodeLineBytes each; the whole file at most
// kMaxGcodeProfileBytes, with at most kMaxGcodeProfileLines lines per key.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rollograph {

inline constexpr std::size_t kMaxGcodeProfileBytes = 16u << 10;
inline constexpr std::size_t kMaxGcodeLineBytes = 256;
inline constexpr std::size_t kMaxGcodeProfileLines = 32;

// What the P of "G4 P" counts.
enum class DwellUnit { Seconds, Milliseconds };

struct GcodeProfile {
    double feedMmPerMin = 1500;
    double travelMmPerMin = 3000;
    double dwellSeconds = 0;  // 0, or 0.001 to 60: never a pause that rounds to nothing
    DwellUnit dwellUnit = DwellUnit::Seconds;
    std::vector<std::string> penUp { "G0 Z5" };
    std::vector<std::string> penDown { "G1 Z0 F600" };
    std::vector<std::string> header { "G21", "G90" };
    std::vector<std::string> footer { "M2" };
    // A sheet's G-code pauses here for the next pen (M0: grbl holds until resumed); a figure's
    // single pen never changes.
    std::vector<std::string> penChange { "M0" };

    friend bool operator==(const GcodeProfile&, const GcodeProfile&) = default;
};

// Reads a profile from the bytes of its file. On failure returns nothing and `why` says what is
// wrong, "line N: REASON" for a line's fault or REASON alone for the whole text's.
std::optional<GcodeProfile> ReadGcodeProfile(std::string_view bytes, std::string& why);

// The profile as a file, with comment lines saying what the keys are: a template for a user's
// own. ReadGcodeProfile reads it back to an equal profile when every line is one a profile file
// can give (printable ASCII without tabs or '#', no blanks at either end, not too long or
// many).
std::string WriteGcodeProfile(const GcodeProfile& profile);

} // namespace rollograph
