// The G-code profile file: what it accepts, what it refuses and why, and the template it writes
// reading back to the same profile.

#include "core/figures/gcode_profile.h"

#include <gtest/gtest.h>

#include <string>

namespace rollograph {
namespace {

// Feeds profile texts to ReadGcodeProfile and compares the outcome with a profile built in code or
// with the exact message of the refusal. A text that is read gives an optional holding the
// profile; one that is refused gives an empty optional and leaves the reason in the string passed
// along. The last test closes the circle: WriteGcodeProfile turns a profile into text, and reading
// that text must give an equal profile. The messages are compared whole, so a change of wording,
// limit or key list in the reader has to be made here too.
TEST(GcodeProfile, ReadsKeysAndKeepsTheRestAtTheirDefaults)
{
    struct Case {
        const char* name;
        std::string text;
        GcodeProfile expected;
    };
    // Starts from a default profile and lets the case change it, so the comparison also proves
    // that keys the text leaves out keep their defaults.
    const auto with = [](auto change) {
        GcodeProfile p;
        change(p);
        return p;
    };
    const Case cases[] = {
        { "empty", "", GcodeProfile() },
        { "comments and blank lines", "# a comment\n\n   \n  # indented\n", GcodeProfile() },
        { "numbers", "feed = 1200\ntravel=6000.5\ndwell = 0.25\n", with([](GcodeProfile& p) {
              // The three numbers are written with different spacing around '=', which must make
              // no difference to the value.
              p.feedMmPerMin = 1200;
              p.travelMmPerMin = 6000.5;
              p.dwellSeconds = 0.25;
          }) },
        // The first line of a key replaces its defaults; the next ones add lines.
        { "servo pen", "pen_up = M3 S30\npen_down = M3 S90\npen_down = G4 P0.2 ; settle\n", with([](GcodeProfile& p) {
              p.penUp = { "M3 S30" };
              // The first pen_down drops the default lines and the second adds to the new list,
              // which gives two entries. The ';' part stays in the line, because only '#' starts a
              // comment for the reader.
              p.penDown = { "M3 S90", "G4 P0.2 ; settle" };
          }) },
        { "no header", "header =\n", with([](GcodeProfile& p) { p.header.clear(); }) },
        { "a tool change between pens", "pen_change = M5\npen_change = M6 T1\n",
          with([](GcodeProfile& p) { p.penChange = { "M5", "M6 T1" }; }) },
        { "no pause between pens", "pen_change =\n", with([](GcodeProfile& p) { p.penChange.clear(); }) },
        { "Windows line ends, a byte order mark, tabs around", "\xEF\xBB\xBF" "feed\t=\t900\r\nfooter = M30\r\n",
          with([](GcodeProfile& p) {
              p.feedMmPerMin = 900;
              p.footer = { "M30" };
          }) },
        { "an '=' inside a value", "header = G10 L2 P1 X0 (a=b)\n",
          with([](GcodeProfile& p) { p.header = { "G10 L2 P1 X0 (a=b)" }; }) },
        // '#' starts a comment wherever it stands, never reaching the G-code.
        { "comments after values", "pen_up = G0 Z5   # lift the pen\nfeed = 900# slow\nfooter =#none\n",
          with([](GcodeProfile& p) {
              p.penUp = { "G0 Z5" };
              p.feedMmPerMin = 900;
              // Once the comment is cut, "footer =#none" is a key with an empty value, which
              // clears the list just as "header =" does above.
              p.footer.clear();
          }) },
        { "Marlin's dwell in milliseconds", "dwell = 0.001\ndwell_unit = ms\n", with([](GcodeProfile& p) {
              // The dwell is given in seconds even when the unit is ms: 0.001 stays 0.001, and the
              // unit is kept beside it as a separate setting.
              p.dwellSeconds = 0.001;
              p.dwellUnit = DwellUnit::Milliseconds;
          }) },
        { "a dwell of nothing", "dwell = 0\ndwell_unit = s\n", GcodeProfile() },
    };
    for (const Case& c : cases) {
        std::string why;
        const std::optional<GcodeProfile> profile = ReadGcodeProfile(c.text, why);
        ASSERT_TRUE(profile) << c.name << ": " << why;
        EXPECT_TRUE(*profile == c.expected) << c.name;
    }
}

TEST(GcodeProfile, RefusesWithTheLineAndTheFault)
{
    struct Case {
        std::string text;
        std::string why;
    };
    const Case cases[] = {
        { "speed = 3\n", "line 1: unknown key 'speed' (known: feed, travel, dwell, dwell_unit, pen_up, pen_down, header, footer, pen_change)" },
        { "\nfeed 1500\n", "line 2: expected 'key = value'" },
        { "feed = fast\n", "line 1: 'feed' takes a number of mm/min from 1 to 100000" },
        { "feed = 0\n", "line 1: 'feed' takes a number of mm/min from 1 to 100000" },
        { "travel = 1e9\n", "line 1: 'travel' takes a number of mm/min from 1 to 100000" },
        { "dwell = -1\n", "line 1: 'dwell' takes 0 or a number of seconds from 0.001 to 60" },
        { "dwell = nan\n", "line 1: 'dwell' takes 0 or a number of seconds from 0.001 to 60" },
        { "feed = 100\nfeed = 200\n", "line 2: 'feed' is given twice" },
        { "header = G21 ; mm \xC3\xA9\n", "line 1: only printable ASCII can go into G-code" },
        { "header = G21\x01\n", "line 1: only printable ASCII can go into G-code" },
        { "header = G21\tG90\n", "line 1: a tab inside a value" },
        { "header = " + std::string(257, 'G') + "\n", "line 1: a G-code line longer than 256 bytes" },
        { "pen_up =\n", "'pen_up' gives no line: the pen would never lift" },
        { "pen_down =\n", "'pen_down' gives no line: the pen would never come down" },
        { std::string(16 * 1024 + 1, '#'), "the profile is larger than 16 KiB" },
        { "x" + std::string(100, 'y') + " = 1\n", "line 1: unknown key 'xyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy' (known: "
                                                  "feed, travel, dwell, dwell_unit, pen_up, pen_down, header, footer, pen_change)" },
        // A pause G4 would write as "P0" is none.
        { "dwell = 1e-300\n", "line 1: 'dwell' takes 0 or a number of seconds from 0.001 to 60 (a shorter pause rounds to none)" },
        { "dwell = 0.0009\n", "line 1: 'dwell' takes 0 or a number of seconds from 0.001 to 60 (a shorter pause rounds to none)" },
        { "dwell_unit = minutes\n", "line 1: 'dwell_unit' takes s (seconds: grbl, LinuxCNC) or ms (milliseconds: Marlin)" },
        { "dwell_unit = s\ndwell_unit = ms\n", "line 2: 'dwell_unit' is given twice" },
        { "pen_up = # nothing left\n", "'pen_up' gives no line: the pen would never lift" },
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(ReadGcodeProfile(c.text, why)) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
    }
    std::string many;
    for (int i = 0; i <= 32; ++i) many += "footer = M" + std::to_string(i) + "\n";
    std::string why;
    EXPECT_FALSE(ReadGcodeProfile(many, why));
    EXPECT_EQ(why, "line 33: more than 32 lines of 'footer'");
}

TEST(GcodeProfile, TheTemplateReadsBackToTheSameProfile)
{
    GcodeProfile custom;
    custom.feedMmPerMin = 1234.5;
    // 9999.1 has no exact binary form, so the template must print enough digits for the reader to
    // arrive at the same double.
    custom.travelMmPerMin = 0.1 + 9999;
    custom.dwellSeconds = 0.125;
    custom.dwellUnit = DwellUnit::Milliseconds;
    custom.penUp = { "M5", "G4 P0.1" };
    // An empty list has to be written out as a key without a value; if the template left the key
    // out, the default would come back on reading.
    custom.header.clear();
    custom.footer = { "M2" };
    for (const GcodeProfile& profile : { GcodeProfile(), custom }) {
        const std::string text = WriteGcodeProfile(profile);
        std::string why;
        const std::optional<GcodeProfile> back = ReadGcodeProfile(text, why);
        ASSERT_TRUE(back) << why << "\n" << text;
        EXPECT_TRUE(*back == profile) << text;
    }
}

} // namespace
} // namespace rollograph
