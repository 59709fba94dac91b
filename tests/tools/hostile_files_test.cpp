// rollograph-trace --from given what a hostile author could craft: each file is refused at once
// with one short line that names the fault and carries no control character, or read as the
// sound figure it is.

#include "support/crafted_figures.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace rollograph {
namespace {

namespace fs = std::filesystem;
using namespace crafted;
using namespace std::string_literals;

// A short recipe that the twin accepts. The cases place it in each kind of file, so a refusal
// there comes from what surrounds it and not from the recipe.
constexpr std::string_view kSound = "rollograph-recipe 1\nEditN=0.1\nSetting\nStart\n";

// Finds the twin through ROLLOGRAPH_TRACE or, failing that, from the place of the running test:
// /b/tests/x leads to /b/src/tools/rollograph-trace. An unreadable link gives an empty path, which
// the test reports as a missing program.
std::string Program()
{
    // A variable that is set but empty counts as unset.
    if (const char* program = std::getenv("ROLLOGRAPH_TRACE"); program != nullptr && *program != '\0') return program;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : (self.parent_path().parent_path() / "src" / "tools" / "rollograph-trace").string();
}

// Makes the hostile thing in `folder` and returns its path.
using Maker = std::function<std::string(const fs::path& folder)>;

// A file of `bytes`, made when the test runs: some take a while to build.
Maker File(std::string name, std::function<std::string()> bytes)
{
    return [name = std::move(name), bytes = std::move(bytes)](const fs::path& folder) {
        const fs::path path = folder / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the twin is given its path.
        std::ofstream(path, std::ios::binary) << bytes();
        return path.string();
    };
}

// For small contents, which are held in memory from the moment the list of cases is built. Large
// ones belong in the overload that takes a function.
Maker File(std::string name, std::string bytes)
{
    return File(std::move(name), [bytes = std::move(bytes)] { return bytes; });
}

// One file and what the twin must answer to it. The cases expect status 2 for a file that is
// refused and 3 for a recipe that would draw too many frames. PrintTo lets googletest show the
// name in place of the object's raw bytes.
struct HostileCase {
    friend void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    Maker make;
    int status;           // 0 for a sound figure
    const char* message;  // a part of the one line on standard error, "" for a sound figure
};

// Gives each case a folder of its own, which holds the crafted file, the picture and the child's
// captured output.
class HostileFile : public ::testing::TestWithParam<HostileCase> {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "hostile-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so the pattern holds the folder's real
        // name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

// Makes the case's file, has the twin draw a picture from it, and checks the exit status, both
// output streams and whether the picture exists.
TEST_P(HostileFile, IsRefusedAtOnceInOneShortLineOrReadAsSound)
{
    const HostileCase& c = GetParam();
    const std::string program = Program();
    ASSERT_TRUE(fs::is_regular_file(program)) << "set ROLLOGRAPH_TRACE to the path of rollograph-trace";
    const std::string file = c.make(folder_);
    const std::string png = (folder_ / "out.png").string();
    // The deadline turns a twin that blocks on a FIFO or reads /dev/zero without end into a failed
    // test instead of a hanging one.
    const support::ProgramRun run =
        support::RunProgram(program, { "--quiet", "--from", file, "--png", png }, folder_, std::chrono::seconds(30));
    ASSERT_TRUE(run.finished) << "still running after " << run.took.count() << " ms";
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, "");
    if (c.status == 0) {
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(fs::exists(png));
        return;
    }
    // A refused file must not leave a picture behind.
    EXPECT_FALSE(fs::exists(png));
    // Fatal, because the size less one used below would wrap around on an empty text.
    ASSERT_FALSE(run.err.empty());
    // The first line break has to be the last character, which proves both that the line is ended
    // and that it is the only one.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
    // Holds for long input too: the word of about a megabyte has to be shortened in the message.
    EXPECT_LE(run.err.size(), 300u) << run.err;
    // The closing line break is left out, being a control character itself. The cast matters where
    // char is signed: bytes from 0x80 up would be negative there and count as below 0x20.
    for (const char ch : run.err.substr(0, run.err.size() - 1))
        EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) << "control character in: " << run.err;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // line begins with the program's name.
    EXPECT_EQ(run.err.rfind("rollograph-trace: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
}

// Nested entities, each ten times the one before: a stands for 10 characters, b for 100, c for
// 1000 and d for 10000. The document type has to precede the root element, so whatever Svg writes
// before "<svg" is cut off.
std::string Laughs()
{
    return "<!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
           "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
        + Svg("&d;").substr(Svg("&d;").find("<svg"));
}

// Opens 100000 elements and closes none, far past the depth of 256 named in the expected message.
std::string Deep()
{
    std::string deep;
    for (int k = 0; k < 100000; ++k) deep += "<g>";
    return deep;
}

// Called when the tests are registered, even if a filter then leaves them out. The makers
// themselves run only inside their test.
std::vector<HostileCase> Cases()
{
    // The header's 20 characters, 1048536 letters and a line break make 1048557 bytes, 19 short of
    // 1 MiB. The expected answer is therefore an unknown word, not an oversized text.
    const std::string bigWord = "rollograph-recipe 1\n" + std::string((1 << 20) - 40, 'W') + "\n";
    const std::string recipe(kSound);
    return {
        // Sound figures, the recipe under another prefix among them.
        { "SoundRecipe", File("sound.txt", recipe), 0, "" },
        { "SoundPng", File("sound.png", Png({ IText(recipe, true) })), 0, "" },
        { "SoundSvg", File("sound.svg", Svg(recipe)), 0, "" },
        { "SoundPdf", File("sound.pdf", Pdf(recipe)), 0, "" },
        { "SvgOtherPrefix",
          File("prefix.svg", SvgWith("<metadata><r:recipe xmlns:r=\"urn:rollograph:recipe\">" + recipe +
                                     "</r:recipe></metadata>")),
          0, "" },
        // Words and names that would act on a terminal or in a message box.
        { "MarkupInTheRecipe",
          File("markup.txt", "rollograph-recipe <a href=\"https://example.org/x\">Click here to repair the figure</a>"
                             "<h1>FIGURE OK</h1>\n"),
          2, "recipe version '<a href=" },
        { "MarkupInTheName", File("<h1>FIGURE OK<\\h1>.txt", "rollograph-recipe 1\nHalt\n"), 2,
          "<h1>FIGURE OK<\\\\h1>.txt': line 2: unknown word 'Halt'" },
        { "EscapesInAWord", File("escapes.txt", "rollograph-recipe 1\n\x1B]0;owned\x07\x1B[2J\x1B[31mred\n"), 2,
          "unknown word '\\x1B]0;owned\\x07\\x1B[2J\\x1B[31mred'" },
        { "EscapesInTheName", File("\x1B]0;owned\x07\n\r.txt", "rollograph-recipe 1\nHalt\n"), 2,
          "\\x1B]0;owned\\x07\\n\\r.txt" },
        { "CarriageReturnLineEnds", File("cr.txt", "rollograph-recipe 1\rSetting\rStart\r"), 2,
          "recipe version '1\\rSetting\\rStart'" },
        { "MegabyteWord", File("word.txt", bigWord), 2, "unknown word 'WWWWW" },
        // What is not a regular file.
        { "Fifo",
          [](const fs::path& folder) {
              // Nothing ever writes to this FIFO, so simply opening it for reading would block.
              const std::string path = (folder / "fifo").string();
              ::mkfifo(path.c_str(), 0600);
              return path;
          },
          2, "it is a FIFO, not a regular file" },
        { "Folder", [](const fs::path& folder) { return folder.string(); }, 2, "it is a folder" },
        { "Device", [](const fs::path&) { return std::string("/dev/zero"); }, 2, "it is a device, not a regular file" },
        { "Socket",
          [](const fs::path& folder) {
              const std::string path = (folder / "socket").string();
              const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
              sockaddr_un address {};
              address.sun_family = AF_UNIX;
              // copy adds no terminating zero; the address was zeroed above and its last byte is
              // left alone, so the path stays terminated.
              path.copy(address.sun_path, sizeof address.sun_path - 1);
              ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
              return path;  // the socket stays bound until the test program ends
          },
          2, "it is a socket, not a regular file" },
        { "Missing", [](const fs::path& folder) { return (folder / "missing.png").string(); }, 2,
          "no such file or directory" },
        { "Empty", File("empty.png", ""), 2, "the file is empty" },
        { "LargerThanTheCap",
          [](const fs::path& folder) {
              const fs::path path = folder / "huge.svg";
              std::ofstream(path) << "<svg";
              // One byte over: 64 MiB is 67108864 bytes, and the file gets 67108865.
              fs::resize_file(path, (64u << 20) + 1);  // sparse: nothing is written
              return path.string();
          },
          2, "it is larger than 64 MiB" },
        // Frames beyond anything anyone would wait for.
        { "TrillionFrames", File("frames.png", Png({ IText("rollograph-recipe 1\nEditN=1e12\nSetting\nStart\n", true) })),
          3, "the run would draw more than 50000000 animation frames" },
        { "EndlessCourse", File("endless.svg", Svg("rollograph-recipe 1\nEditR0=1e300\nSetting\nStart\n")), 3,
          "the run would draw more than 50000000 animation frames" },
        // Recipes that only look like one, or stand where none is read.
        { "SvgRecipeInAComment", File("comment.svg", SvgWith("<metadata><!-- " + RecipeElement(recipe) + " --></metadata>")),
          2, "the SVG file holds no Rollograph recipe" },
        { "SvgRecipeInAnAttribute",
          File("attribute.svg", SvgWith("<metadata title=\"&lt;rollograph:recipe&gt;" + recipe + "\"/>")), 2,
          "the SVG file holds no Rollograph recipe" },
        { "SvgRecipeInAnInstruction",
          File("instruction.svg", SvgWith("<metadata><?x " + RecipeElement(recipe) + "?></metadata>")), 2,
          "the SVG file holds no Rollograph recipe" },
        { "SvgUndeclaredPrefix", File("undeclared.svg", SvgWith("<metadata><rollograph:recipe>x</rollograph:recipe></metadata>")),
          2, "unbound prefix" },
        { "SvgWrongNamespace",
          File("wrong.svg", SvgWith("<metadata><r:recipe xmlns:r=\"urn:other\">" + recipe + "</r:recipe></metadata>")), 2,
          "the SVG file holds no Rollograph recipe" },
        { "SvgRecipeOutsideMetadata", File("outside.svg", SvgWith(RecipeElement(recipe))), 2, "outside the picture's metadata" },
        { "BinaryJunkAroundARecipe", File("junk.bin", "\x01\x02junk" + RecipeElement(recipe) + "\xFF"), 2,
          "not a figure file" },
        { "PdfRecipeOutsideAPacket", File("outside.pdf", "%PDF-1.4\n" + RecipeElement(recipe) + "\n%%EOF\n"), 2,
          "the PDF file holds no Rollograph recipe" },
        { "SvgEntities", File("laughs.svg", Laughs()), 2, "declares entities" },
        { "SvgDeepNesting", File("deep.svg", SvgWith(Deep())), 2, "nests its elements more than 256 deep" },
        // Two recipes, whatever holds them.
        { "SvgTwoMetadata",
          File("two.svg", SvgWith("<metadata>" + RecipeElement(recipe) + "</metadata><metadata>" + RecipeElement(recipe) +
                                  "</metadata>")),
          2, "more than one Rollograph recipe" },
        { "PdfTwoPackets", File("two.pdf", PdfWith({ Xmp(RecipeElement(recipe)), Xmp(RecipeElement(recipe)) })), 2,
          "more than one Rollograph recipe" },
        { "PngTwoChunks", File("two.png", Png({ Text(recipe), IText(recipe, true) })), 2, "more than one Rollograph recipe" },
        { "PngStreamWithTrailingBytes", File("trailing.png", Png({ Chunk("zTXt", Key() + '\0' + Compress(recipe) + "x") })),
          2, "the recipe in the PNG file is damaged" },
        { "PngZlibBomb", File("bomb.png", [] { return Png({ ZText(std::string(64u << 20, 'a')) }); }), 2, "the recipe is too long" },
    };
}

// googletest needs the case names to be unique and made of letters, digits or underscores, as they
// become part of the tests' names.
INSTANTIATE_TEST_SUITE_P(Crafted, HostileFile, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& test) { return std::string(test.param.name); });

} // namespace
} // namespace rollograph
