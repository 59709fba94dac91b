// The tables of picture and animation formats against everything that lists formats: the twin's
// options and --help, the save dialogs' filters as they always read, the README, the AppStream
// metadata, the package's description and the desktop entry's types.

#include "core/animation/animation_export.h"
#include "core/figures/picture_formats.h"
#include "tools/trace_help.h"
#include "tools/trace_outputs.h"
#include "tools/trace_words.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace rollograph {
namespace {

// Reads a file by its path below the source tree, whose root the build passes in as
// ROLLOGRAPH_SOURCE_DIR. A file that cannot be opened is reported here but does not stop the test:
// the text comes back empty, and the caller's searches in it then fail as well.
std::string Source(const std::string& path)
{
    std::ifstream in(std::string(ROLLOGRAPH_SOURCE_DIR) + "/" + path);
    EXPECT_TRUE(in) << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text between the first `open` and the `close` after it.
std::string Between(const std::string& text, const std::string& open, const std::string& close)
{
    const std::size_t from = text.find(open);
    if (from == std::string::npos) return { };
    // The search for the end starts behind the opening text. In "a<b>c</b>" with "<b>" and "</b>",
    // from is 1 and to is 5, so one character is taken from position 4: "c". With no closing text,
    // the rest of the string is returned.
    const std::size_t to = text.find(close, from + open.size());
    return text.substr(from + open.size(), to == std::string::npos ? std::string::npos : to - from - open.size());
}

TEST(FormatTable, EveryFormatHasOneRowAndTheDialogsFiltersReadAsTheyAlwaysHave)
{
    // The filters the save dialogs have always offered, the new format after them.
    const std::vector<std::string> pictures = { "PNG image (*.png)",   "SVG image (*.svg)",
                                                "PDF document (*.pdf)", "HP-GL plot (*.hpgl *.plt)",
                                                "G-code program (*.gcode *.nc)", "Theta-Rho pattern (*.thr)" };
    std::vector<std::string> filters;
    std::set<std::string> extensions, options;
    // Counts the rows that hold a vector format, and is also the enumerator expected of the next
    // one.
    int vectors = 0;
    for (const PictureFileFormat& row : PictureFileFormats()) {
        filters.push_back(row.Filter());
        if (row.vector) {
            // The n-th vector row must hold the enumerator of value n, so the table has to keep
            // the order of VectorFormat.
            EXPECT_EQ(static_cast<int>(*row.vector), vectors++) << row.kind;
            // Addresses are compared: the lookup must return the table's own row, not an equal
            // copy.
            EXPECT_EQ(&FileFormatOf(*row.vector), &row);
            EXPECT_NE(row.write, nullptr) << row.kind;
        }
        for (const std::string_view extension : row.extensions) {
            if (!extension.empty()) {
                // The insertion fails when an earlier row already claimed the extension, which
                // would leave a file name with two possible formats.
                EXPECT_TRUE(extensions.emplace(extension).second) << extension;
            }
        }
        EXPECT_TRUE(options.emplace(row.option).second) << row.option;
    }
    EXPECT_EQ(filters, pictures);
    // This holds as long as ThetaRho is the last enumerator. One added behind it has to take its
    // place here, or its own row makes the count one too high.
    EXPECT_EQ(vectors, static_cast<int>(VectorFormat::ThetaRho) + 1);

    // Only the filters start afresh. The options carry over, so an animation format cannot reuse a
    // picture format's option; extensions are not compared, since .svg belongs to both tables.
    filters.clear();
    for (const AnimationFileFormat& row : AnimationFileFormats()) {
        filters.push_back(row.Filter());
        EXPECT_EQ(&FileFormatOf(row.format), &row);
        EXPECT_TRUE(options.emplace(row.option).second) << row.option;
    }
    EXPECT_EQ(filters, (std::vector<std::string> { "GIF animation (*.gif)", "WebM video (*.webm)", "MP4 video (*.mp4)",
                                                   "SVG animation (*.svg)" }));
}

TEST(FormatTable, AFileNamesExtensionFindsItsFormatInAnyCase)
{
    // A null kind means that no picture format may be found. The names try a dot in a folder's
    // name, mixed case, a known extension that is not the last, a bare "thr" without a dot, and
    // .gif, which only the animation table holds.
    const std::pair<const char*, const char*> cases[] = {
        { "figure.png", "PNG" }, { "/a.b/Figure.PLT", "HPGL" }, { "x.hpgl", "HPGL" }, { "x.Nc", "G-code" },
        { "sand.thr", "Theta-Rho" }, { "sand.thr.txt", nullptr }, { "thr", nullptr }, { "figure.", nullptr },
        { "", nullptr }, { "figure.gif", nullptr },
    };
    for (const auto& [name, kind] : cases) {
        const PictureFileFormat* row = PictureFileFormatForName(name);
        EXPECT_EQ(row ? std::string(row->kind) : std::string("none"), kind ? kind : "none") << name;
    }
}

TEST(FormatTable, EveryFormatIsAnOptionOfTheTwinWithItsHelpAndItsKindInMessages)
{
    const std::string help(trace::HelpText());
    for (const PictureFileFormat& row : PictureFileFormats()) {
        const std::string option(row.option);
        // The spaces and FILE around the option keep it from being found as the beginning of a
        // longer one.
        EXPECT_NE(help.find("      " + option + " FILE "), std::string::npos) << option;
        std::string why;
        // The smallest command line that serves here: one output and one word of a recipe.
        const auto cl = trace::ParseCommandLine({ option, "out.file", "Setting" }, why);
        ASSERT_TRUE(cl) << why;
        const std::vector<trace::OutputTarget> targets = trace::OutputTargets(*cl);
        // Fatal, because the lines below read the first target.
        ASSERT_EQ(targets.size(), 1u) << option;
        EXPECT_EQ(targets[0].option, row.option);
        EXPECT_EQ(targets[0].kind, row.kind);
        EXPECT_EQ(targets[0].vector, row.vector);
    }
    // The help's words, filled into lines, joined again.
    std::string words;
    std::istringstream in(help);
    // Reading word by word turns each line break and its indent into one space, so a description
    // is found wherever the help wraps it. The descriptions must themselves have single spaces
    // between words.
    for (std::string word; in >> word;) words += (words.empty() ? "" : " ") + word;
    for (const AnimationFileFormat& row : AnimationFileFormats()) {
        EXPECT_NE(help.find(std::string(row.option) + " FILE"), std::string::npos) << row.option;
        EXPECT_NE(words.find(std::string(row.description)), std::string::npos) << row.option;
    }
}

TEST(FormatTable, TheReadmeTheMetadataAndThePackageNameEveryFormat)
{
    const std::string readme = Source("README.md");
    const std::string metainfo = Source("data/io.github.rollograph.metainfo.xml");
    const std::string described = Between(metainfo, "<description>", "</description>");
    // Takes the text from the variable's first mention to the next "include(", so a format named
    // behind that does not count.
    const std::string package = Between(Source("cmake/packaging.cmake"), "CPACK_PACKAGE_DESCRIPTION", "include(");
    for (const PictureFileFormat& row : PictureFileFormats()) {
        const std::string kind(row.kind), option(row.option);
        // Only the opening backtick is asked for, so the option may be followed by its argument
        // within the same code span.
        EXPECT_NE(readme.find("`" + option), std::string::npos) << option;
        EXPECT_NE(readme.find(kind), std::string::npos) << kind;
        EXPECT_NE(described.find(kind), std::string::npos) << kind;
        EXPECT_NE(package.find(kind), std::string::npos) << kind;
        for (const std::string_view extension : row.extensions) {
            if (!extension.empty()) {
                EXPECT_NE(readme.find("." + std::string(extension)), std::string::npos) << extension;
            }
        }
    }
    for (const AnimationFileFormat& row : AnimationFileFormats()) {
        const std::string kind(row.kind), option(row.option);
        EXPECT_NE(readme.find("`" + option), std::string::npos) << option;
        EXPECT_NE(described.find(kind), std::string::npos) << kind;
        EXPECT_NE(package.find(kind), std::string::npos) << kind;
    }
}

TEST(FormatTable, TheDesktopOpensTheTypesOfEveryFileThatCarriesTheRecipe)
{
    // A sheet carries the recipes of its figures.
    std::set<std::string> carrying = { "application/x-rollograph-recipe", "application/x-rollograph-sheet" };
    for (const PictureFileFormat& row : PictureFileFormats())
        if (row.carriesRecipe) carrying.emplace(row.mediaType);
    // Every animation carries its recipe.
    for (const AnimationFileFormat& row : AnimationFileFormats()) carrying.emplace(row.mediaType);

    std::set<std::string> desktop;
    // The value runs to the end of its line and is split at semicolons; empty pieces are skipped,
    // so "a;b;" gives a and b.
    std::istringstream types(Between(Source("data/rollograph.desktop"), "MimeType=", "\n"));
    for (std::string type; std::getline(types, type, ';');)
        if (!type.empty()) desktop.insert(type);
    // Equal sets fail in both directions: a type missing from the desktop entry, and one listed
    // there that no file with a recipe has.
    EXPECT_EQ(desktop, carrying);

    std::set<std::string> provided;
    const std::string metainfo = Source("data/io.github.rollograph.metainfo.xml");
    // Each step searches from one character past the last tag found, while the text handed to
    // Between still begins with that tag.
    for (std::size_t at = metainfo.find("<mediatype>"); at != std::string::npos;
         at = metainfo.find("<mediatype>", at + 1))
        provided.insert(Between(metainfo.substr(at), "<mediatype>", "</mediatype>"));
    EXPECT_EQ(provided, carrying);
}

} // namespace
} // namespace rollograph
