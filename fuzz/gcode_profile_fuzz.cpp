// Any bytes as a G-code profile file: no crash, and either a profile every value of which is
// within its documented range, whose lines are printable ASCII that a G-code file can carry
// and that writes a template reading back to the same profile, or a short reason. A profile
// accepted also drives the G-code writer over a small figure.
#include "core/figures/figure_export.h"
#include "core/figures/gcode_profile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace rollograph;

[[noreturn]] void Fault(const char* what, std::string_view detail)
{
    std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(detail.size() > 200 ? 200 : detail.size()), detail.data());
    std::abort();
}

void CheckLines(const std::vector<std::string>& lines, bool required)
{
    if (required && lines.empty()) Fault("a pen move without a line", "");
    if (lines.size() > kMaxGcodeProfileLines) Fault("too many lines", lines.back());
    for (const std::string& line : lines) {
        if (line.empty() || line.size() > kMaxGcodeLineBytes) Fault("a line of bad length", line);
        if (line.front() == ' ' || line.back() == ' ') Fault("a line with blanks at an end", line);
        for (const char c : line) {
            if (c < 0x20 || c > 0x7E) Fault("a line that is not printable ASCII", line);
            if (c == '#') Fault("a comment left in a line", line);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    const std::optional<GcodeProfile> profile = ReadGcodeProfile(bytes, why);
    if (!profile) {
        if (why.empty() || why.size() > 300) Fault("a refusal without a short reason", why);
        return 0;
    }
    if (!why.empty()) Fault("a reason with a profile", why);
    if (!(profile->feedMmPerMin >= 1 && profile->feedMmPerMin <= 100000)) Fault("feed out of range", "");
    if (!(profile->travelMmPerMin >= 1 && profile->travelMmPerMin <= 100000)) Fault("travel out of range", "");
    if (!(profile->dwellSeconds == 0 || (profile->dwellSeconds >= 0.001 && profile->dwellSeconds <= 60))) {
        Fault("dwell out of range", "");
    }
    CheckLines(profile->penUp, true);
    CheckLines(profile->penDown, true);
    CheckLines(profile->header, false);
    CheckLines(profile->footer, false);
    CheckLines(profile->penChange, false);

    const std::string text = WriteGcodeProfile(*profile);
    const std::optional<GcodeProfile> again = ReadGcodeProfile(text, why);
    if (!again || !(*again == *profile)) Fault("the template does not read back", text);

    // A few frames of the start figure.
    PageSetup setup;
    setup.gcode = *profile;
    std::ostringstream out;
    if (!ExportFigure("rollograph-recipe 1\nEditN=0.02\nSetting\nStart\n", VectorFormat::Gcode, setup, out))
        Fault("the G-code writer refused", "");
    for (const char c : out.str()) {
        if ((c < 0x20 || c > 0x7E) && c != '\n') Fault("G-code that is not printable ASCII", out.str());
    }
    return 0;
}
