// The twin's messages in the user's language: gettext's German under LANGUAGE and LANG, English
// otherwise, and the lines it prints as data unchanged whatever the locale.

#include "support/run_program.h"
#include "tools/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using rollograph::trace::Format;

// Checks the twin's messages at three depths: how Format places numbered arguments, what the built
// program writes under chosen locale variables, and whether the German po file is complete. The
// process tests all go through RunIn, which starts the program by way of env so that the caller's
// own language settings cannot decide the result. The catalogue test reads de.po straight from the
// source tree, so it needs no run of the program.
struct FormatCase {
    const char* text;
    std::vector<std::string> args;
    const char* expected;
};

class FormatTest : public testing::TestWithParam<FormatCase> { };

TEST_P(FormatTest, PutsEachArgumentAtItsNumber)
{
    const FormatCase& c = GetParam();
    std::string out;
    // A braced list has its length fixed in the source, so each argument count needs its own call.
    // A case may hold two arguments at most: the default branch passes the first two and would
    // drop a third.
    switch (c.args.size()) {
    case 0: out = Format(c.text, { }); break;
    case 1: out = Format(c.text, { c.args[0] }); break;
    default: out = Format(c.text, { c.args[0], c.args[1] }); break;
    }
    EXPECT_EQ(out, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FormatTest,
    testing::Values(FormatCase { "%1 and %2", { "a", "b" }, "a and b" },
                    // A translation may put the arguments in another order.
                    FormatCase { "%2 vor %1", { "a", "b" }, "b vor a" },
                    FormatCase { "%1 twice: %1", { "x" }, "x twice: x" },
                    // An argument that holds a marker is not read again.
                    FormatCase { "%1 then %2", { "%2", "b" }, "%2 then b" },
                    // A marker without its argument, a per cent sign and a trailing % stay.
                    FormatCase { "%1 of %2", { "a" }, "a of %2" },
                    FormatCase { "50 % at %1", { "x" }, "50 % at x" }, FormatCase { "100%", { }, "100%" }));

// The twin as built: ROLLOGRAPH_TRACE, or beside the tests.
std::string Program()
{
    // A variable that is set but empty counts as unset.
    if (const char* program = std::getenv("ROLLOGRAPH_TRACE"); program != nullptr && *program != '\0') return program;
    std::error_code ec;
    // The error_code overload keeps a failed read of the link from throwing; the function then
    // returns an empty path.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // Two levels up from the test binary is the build root: /b/tests/messages_test gives
    // /b/src/tools/rollograph-trace.
    return ec ? std::string() : (self.parent_path().parent_path() / "src" / "tools" / "rollograph-trace").string();
}

struct TwinRun {
    int status = -1;
    std::string out, err;
};

// The twin with `args` in an environment whose language is LANGUAGE=`language` (unset when
// empty) and LANG=`lang`, LC_ALL and LC_MESSAGES unset.
TwinRun RunIn(const char* language, const char* lang, const std::vector<std::string>& args)
{
    // The process id keeps test processes that run side by side out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("messages_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // env takes its options first, then assignments, then the program, so the order of these
    // pushes matters. LC_ALL and LC_MESSAGES outrank LANG and would hide it if they were
    // inherited.
    std::vector<std::string> line = { "-u", "LC_ALL", "-u", "LC_MESSAGES", "-u", "LANGUAGE" };
    if (*language) line.push_back(std::string("LANGUAGE=") + language);
    line.push_back(std::string("LANG=") + lang);
    line.push_back(Program());
    line.insert(line.end(), args.begin(), args.end());
    const rollograph::support::ProgramRun run =
        rollograph::support::RunProgram("/usr/bin/env", line, dir, std::chrono::seconds(60), { });
    fs::remove_all(dir);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(run.started && run.finished);
    return { run.status, run.out, run.err };
}

struct LanguageCase {
    const char* language;
    const char* lang;
    std::vector<std::string> args;
    const char* expected;  // the start of standard error
};

class TwinLanguageTest : public testing::TestWithParam<LanguageCase> { };

TEST_P(TwinLanguageTest, SaysItsMessagesInTheLanguageOfTheEnvironment)
{
    const LanguageCase& c = GetParam();
    const TwinRun run = RunIn(c.language, c.lang, c.args);
    EXPECT_EQ(run.status, 2);
    // substr clamps to what is there, so output shorter than expected compares unequal instead of
    // throwing.
    EXPECT_EQ(run.err.substr(0, std::string(c.expected).size()), c.expected) << run.err;
}

// The cases with an empty language leave LANG alone to choose; the French one expects the English
// text.
INSTANTIATE_TEST_SUITE_P(
    Environments, TwinLanguageTest,
    testing::Values(
        LanguageCase { "de", "de_DE.UTF-8", { "--bogus" },
                       "rollograph-trace: unbekannte Option '--bogus'\nAufruf: rollograph-trace [OPTION]... [WORT]..." },
        LanguageCase { "", "de_DE.UTF-8", { "--fps", "99", "Setting" },
                       "rollograph-trace: --fps erwartet eine Zahl von Bildern pro Sekunde von 1 bis 50\n" },
        // A quoted argument keeps its bytes inside the German frame.
        LanguageCase { "de", "de_DE.UTF-8", { "--png", "a.png", "--svg", "a.png", "Setting" },
                       "rollograph-trace: --png und --svg schreiben beide 'a.png': Geben Sie jeder Ausgabe" },
        LanguageCase { "de:en", "de_AT.UTF-8", { "Setting", "--png" }, "rollograph-trace: --png braucht einen Dateinamen\n" },
        LanguageCase { "", "C.UTF-8", { "--bogus" },
                       "rollograph-trace: unknown option '--bogus'\nusage: rollograph-trace [OPTION]... [WORD]..." },
        LanguageCase { "fr", "fr_FR.UTF-8", { "--scale", "3" }, "rollograph-trace: --scale takes 1 or 2\n" }));

TEST(TwinLanguage, TheLinesItPrintsAsDataStayAsInTheCLocale)
{
    const std::vector<std::string> args = { "--closing", "EditN=0.5", "Setting", "Start" };
    const TwinRun english = RunIn("", "C.UTF-8", args);
    const TwinRun german = RunIn("de", "de_DE.UTF-8", args);
    ASSERT_EQ(english.status, 0) << english.err;
    ASSERT_EQ(german.status, 0) << german.err;
    // Without this, two empty outputs would pass the comparison below.
    EXPECT_NE(english.out.find("travel"), std::string::npos) << english.out;
    EXPECT_EQ(german.out, english.out);
}

// The po file's entries: each msgid with its msgstr, continuation lines joined, escapes as written.
struct Entry {
    std::string id, text;
    bool fuzzy = false;
};

std::vector<Entry> ReadCatalogue(const fs::path& path)
{
    std::ifstream in(path);
    std::vector<Entry> entries;
    // The string that a continuation line extends. It points into the vector, so it is set again
    // after each push_back, which may move the entries.
    std::string* into = nullptr;
    bool fuzzy = false;
    const auto quoted = [](const std::string& line) {
        const std::size_t open = line.find('"'), close = line.rfind('"');
        // Takes the text between the outermost quotes, so escaped quotes inside stay. With fewer
        // than two quotes the result is empty.
        return open < close ? line.substr(open + 1, close - open - 1) : std::string();
    };
    for (std::string line; std::getline(in, line);) {
        // The flag line stands before its msgid, so the flag is held until that msgid takes it and
        // clears it.
        if (line.starts_with("#,") && line.find("fuzzy") != std::string::npos) fuzzy = true;
        if (line.starts_with("msgid ")) {
            entries.push_back({ quoted(line), { }, fuzzy });
            fuzzy = false;
            into = &entries.back().id;
        } else if (line.starts_with("msgstr ") && !entries.empty()) {
            entries.back().text = quoted(line);
            into = &entries.back().text;
        } else if (line.starts_with("\"") && into) {
            *into += quoted(line);
        } else {
            // Any other line ends the string, so quoted text further down is not joined to it.
            into = nullptr;
        }
    }
    return entries;
}

// Gives the distinct markers in sorted order, so a translation may reorder or repeat them: "%2 vor
// %1" and "%1 before %2" both give %1, %2.
std::vector<std::string> Markers(const std::string& text)
{
    std::vector<std::string> found;
    for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1))
        if (at + 1 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9') found.push_back(text.substr(at, 2));
    std::sort(found.begin(), found.end());
    // unique drops only neighbouring duplicates, hence the sort before it.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

TEST(GermanCatalogue, EveryMessageIsTranslatedWithItsMarkers)
{
    const std::vector<Entry> entries = ReadCatalogue(fs::path(ROLLOGRAPH_SOURCE_DIR) / "po" / "de.po");
    // A file that cannot be opened gives no entries, and the loop would then pass without checking
    // a message.
    ASSERT_GT(entries.size(), 1u);
    for (const Entry& e : entries) {
        if (e.id.empty()) continue;  // the header
        EXPECT_FALSE(e.text.empty()) << e.id;
        EXPECT_FALSE(e.fuzzy) << e.id;
        EXPECT_EQ(Markers(e.text), Markers(e.id)) << e.id << " -> " << e.text;
    }
}

} // namespace
