// The sheet's SVG read back with an XML parser: the page in millimetres, a layer per pen named
// for AxiDraw in the pens' order, each item's group with its transform, name and strokes, a
// gradient's pieces, and the sheet file in the metadata.

#include "core/figures/picture_geometry.h"
#include "core/sheet/item_figure.h"
#include "core/sheet/sheet_file.h"
#include "core/sheet/sheet_svg.h"

#include "sheet/sheet_fixtures.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <map>
#include <set>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace rollograph {
namespace {

using namespace sheet_fixtures;

// Writes sheets to SVG in memory and checks the result as an XML reader would see it, not by
// comparing text. Most tests build a Sheet with one figure per item, pass both through Svg, and
// hand the string to Parse, which flattens the document into Elements in document order. Numbers
// then turns transform and path attributes into plain values to compare with the sheet's own. The
// order of the elements matters: an item belongs to the layer group that was opened last before
// it.
struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
    int depth = 0;
    std::string text;  // character data directly inside
};

// Every element of the document in order, with its depth.
std::vector<Element> Parse(const std::string& svg)
{
    // The open elements are kept as indices into the list, since pointers would dangle when the
    // vector grows.
    struct State {
        std::vector<Element> elements;
        std::vector<std::size_t> open;
    } state;
    // A parser without namespace handling leaves prefixes in the names, so the tests can look up
    // "rollograph:sheet" and "xmlns:rollograph" as they are written.
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            auto& s = *static_cast<State*>(data);
            // The depth is taken before the element itself is pushed, so the root has 0 and its
            // direct children 1.
            Element e { name, { }, static_cast<int>(s.open.size()), { } };
            // Expat passes names and values alternately in one array that ends with a null
            // pointer.
            for (int i = 0; attributes[i]; i += 2) e.attributes[attributes[i]] = attributes[i + 1];
            s.open.push_back(s.elements.size());
            s.elements.push_back(std::move(e));
        },
        [](void* data, const XML_Char*) { static_cast<State*>(data)->open.pop_back(); });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
        auto& s = *static_cast<State*>(data);
        // Expat may deliver one run of text in several pieces, so each is appended to the
        // innermost open element.
        if (!s.open.empty()) s.elements[s.open.back()].text.append(text, static_cast<std::size_t>(length));
    });
    const bool parsed = XML_Parse(parser, svg.data(), static_cast<int>(svg.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    // An ASSERT can't be used in a function that returns a value, so after a parse error the
    // elements read up to there are still returned.
    EXPECT_TRUE(parsed);
    return state.elements;
}

// Blanks out letters, brackets and commas and reads what is left, so "matrix(1,0,0,1,5,6)" gives
// six numbers and "M10 20L30 40" gives 10, 20, 30, 40. Exponents must not occur: 1e-5 would read
// as 1 and -5.
std::vector<double> Numbers(std::string text)
{
    for (char& c : text)
        if (c == '(' || c == ')' || c == ',' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) c = ' ';
    std::istringstream in(text);
    std::vector<double> numbers;
    for (double v; in >> v;) numbers.push_back(v);
    return numbers;
}

std::string Svg(const Sheet& sheet, const std::vector<std::shared_ptr<const ItemFigure>>& figures)
{
    std::ostringstream out;
    WriteSheetSvg(out, sheet, figures);
    return out.str();
}

TEST(SheetSvg, LayersPerPenInOrderOfFirstUseEachItemWithItsTransform)
{
    Sheet sheet;
    sheet.page.landscape = true;
    // The first and last items share the default pen with a red one between them, and the hidden
    // item alone uses blue. The first name holds characters that XML must escape.
    sheet.items = { Item("Rose <1> & \"friends\"", Pen { }, 60, 0), Item("Hidden", PenOf({ kBlue }, 1), 80, 0, false),
                    Item("Red star", PenOf({ kRed }, 0.5), 150, 30), Item("Rose", Pen { }, 240, -90) };
    const std::vector<std::shared_ptr<const ItemFigure>> figures(sheet.items.size(), Figure());
    const std::vector<Element> elements = Parse(Svg(sheet, figures));
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ(elements[0].attributes.at("width"), "297mm");
    EXPECT_EQ(elements[0].attributes.at("height"), "210mm");
    // The viewBox repeats the page's millimetres, so one user unit is one millimetre.
    EXPECT_EQ(elements[0].attributes.at("viewBox"), "0 0 297 210");

    std::vector<std::string> layers;
    std::vector<std::pair<std::string, std::string>> items;  // (layer, item label)
    for (const Element& e : elements) {
        if (e.name != "g") continue;
        if (e.attributes.contains("inkscape:groupmode")) {
            EXPECT_EQ(e.attributes.at("inkscape:groupmode"), "layer");
            EXPECT_EQ(e.depth, 1);
            layers.push_back(e.attributes.at("inkscape:label"));
            continue;
        }
        const std::string label = e.attributes.at("inkscape:label");
        // This relies on the layer's group coming before its items' groups; with no layer read
        // yet, back() would be undefined.
        items.emplace_back(layers.back(), label);
        const SheetItem& item = label == "Rose" ? sheet.items[3] : label == "Red star" ? sheet.items[2] : sheet.items[0];
        const ItemTransform t = TransformOf(item, 100, 100);
        const std::vector<double> m = Numbers(e.attributes.at("transform"));
        ASSERT_EQ(m.size(), 6u) << label;
        const double expected[] = { t.a, t.b, t.c, t.d, t.e, t.f };
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(m[static_cast<std::size_t>(i)], expected[i], 1e-6) << label;
        // The group's transform scales its strokes too, so the width is divided by the scale
        // beforehand: a 0.3 mm pen at scale 0.5 is written as 0.6 and drawn as 0.3.
        EXPECT_NEAR(std::stod(e.attributes.at("stroke-width")), item.pen.widthMm / t.Scale(), 1e-5) << label;
        EXPECT_EQ(e.attributes.at("stroke-linecap"), "round");
        EXPECT_EQ(e.attributes.at("stroke-linejoin"), "round");
        EXPECT_EQ(e.attributes.at("stroke"), ColourHex(item.pen.colours.front()));
    }
    // The hidden item's blue pen gets no layer and takes no number. AxiDraw reads a leading "!" as
    // a pause before the layer.
    EXPECT_EQ(layers, (std::vector<std::string> { "1 black 0.3 mm", "!2 red 0.5 mm" }));
    // Items are grouped by layer, so the second "Rose" comes before the red star although it
    // follows it in the sheet.
    EXPECT_EQ(items, (std::vector<std::pair<std::string, std::string>> { { "1 black 0.3 mm", "Rose <1> & \"friends\"" },
                                                                         { "1 black 0.3 mm", "Rose" },
                                                                         { "!2 red 0.5 mm", "Red star" } }));

    // The sheet itself rides along, and reads back whole.
    const auto metadata = std::find_if(elements.begin(), elements.end(), [](const Element& e) {
        return e.name == "rollograph:sheet";
    });
    ASSERT_NE(metadata, elements.end());
    EXPECT_EQ(metadata->attributes.at("xmlns:rollograph"), "urn:rollograph:sheet");
    std::string why;
    const std::optional<Sheet> again = ReadSheet(metadata->text, why);
    ASSERT_TRUE(again) << why;
    // The comparison covers the hidden item as well, which is drawn nowhere but must survive in
    // the metadata.
    EXPECT_EQ(*again, sheet);
}

TEST(SheetSvg, AGradientRunsInPiecesThatMeetAndChangeByAtMostTwo)
{
    Sheet sheet;
    Pen pen = PenOf({ kRed, kBlue, Colour { 255, 255, 255 } }, 0.3);
    pen.opacity = 0.5;
    sheet.items = { Item("Gradient", pen, 105, 0) };
    const std::vector<std::shared_ptr<const ItemFigure>> figures = { Figure(40) };
    const std::vector<Element> elements = Parse(Svg(sheet, figures));
    std::vector<const Element*> pieces;
    for (const Element& e : elements) {
        // The opacity belongs on the group, which SVG blends as a whole; set on each piece, it
        // would darken the spots where round ends overlap.
        if (e.name == "g" && e.attributes.contains("transform")) EXPECT_EQ(e.attributes.at("opacity"), "0.5");
        if (e.name == "path" && e.attributes.contains("stroke")) pieces.push_back(&e);
    }
    ASSERT_GT(pieces.size(), 100u);
    const auto colour = [](const Element* e) {
        return std::strtol(e->attributes.at("stroke").c_str() + 1, nullptr, 16);
    };
    // Compares channel by channel, because packed values mislead: 0x010000 and 0x00ffff differ by
    // 1 as numbers but by 255 in green and blue.
    const auto near = [](long a, long b, long most) {
        for (const int shift : { 16, 8, 0 })
            if (std::abs(((a >> shift) & 255) - ((b >> shift) & 255)) > most) return false;
        return true;
    };
    EXPECT_TRUE(near(colour(pieces.front()), 0xd62728, 1)) << pieces.front()->attributes.at("stroke");
    EXPECT_TRUE(near(colour(pieces.back()), 0xffffff, 1)) << pieces.back()->attributes.at("stroke");
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        EXPECT_TRUE(near(colour(pieces[i - 1]), colour(pieces[i]), 2)) << i;
        // Each piece starts where the one before ended.
        const std::vector<double> before = Numbers(pieces[i - 1]->attributes.at("d"));
        const std::vector<double> after = Numbers(pieces[i]->attributes.at("d"));
        // A path's coordinates alternate x and y, so its last two numbers are its end point and
        // its first two its start.
        EXPECT_NEAR(after[0], before[before.size() - 2], 1e-3) << i;
        EXPECT_NEAR(after[1], before.back(), 1e-3) << i;
    }
    // From the trace's first point to its last.
    EXPECT_EQ(Numbers(pieces.front()->attributes.at("d"))[0], 10);
    EXPECT_EQ(Numbers(pieces.back()->attributes.at("d")).end()[-2], 90);
}

TEST(SheetSvg, ALongStrokeGoesOnInTheNextPathFromWhereTheLastEnded)
{
    Sheet sheet;
    sheet.items = { Item("Long", Pen { }, 105, 0) };
    // Only the trace is drawn, so every path counted below belongs to the one long stroke.
    sheet.items[0].parts = kItemTrace;
    const std::vector<std::shared_ptr<const ItemFigure>> figures = { Figure(kMaxPathPoints + 10) };
    std::vector<std::vector<double>> paths;
    for (const Element& e : Parse(Svg(sheet, figures)))
        if (e.name == "path") paths.push_back(Numbers(e.attributes.at("d")));
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].size(), 2 * kMaxPathPoints);
    EXPECT_EQ(paths[1][0], paths[0].end()[-2]);
    // The joining point stands in both paths, which adds two numbers. With a limit of 100, the
    // paths would hold 200 and 22 numbers, and 2 * 110 + 2 is 222.
    EXPECT_EQ(paths[0].size() + paths[1].size(), 2 * (kMaxPathPoints + 10) + 2);
}

TEST(SheetSvg, RefusesFiguresThatDoNotMatchTheItems)
{
    Sheet sheet;
    sheet.items = { Item("One", Pen { }, 105, 0) };
    std::ostringstream out;
    EXPECT_THROW(WriteSheetSvg(out, sheet, { }), std::invalid_argument);
    // The mismatch must be found before the first byte is written, so a refused sheet leaves no
    // partial output.
    EXPECT_TRUE(out.str().empty());
}

TEST(SheetSvg, ItemIdsAreXmlNamesOfTheirOwn)
{
    // The set is shared by all the cases and collects the ids handed out, so their order matters:
    // the second "Rosette" becomes "Rosette-2", and "pen-1" is taken from the start.
    std::set<std::string> used = { "pen-1" };
    // A run of unusable characters becomes one underscore, or nothing at either end of the name.
    // An id that could not start an XML name gets "item-" in front, and a name with nothing left
    // becomes "item", which the blank name finds already taken by the empty one.
    const std::pair<const char*, const char*> cases[] = {
        { "Rosette", "Rosette" },        { "my rose #2", "my_rose_2" }, { "3 roses", "item-3_roses" },
        { "", "item" },                  { "\xC3\xA9t\xC3\xA9", "t" },  { "Rosette", "Rosette-2" },
        { "pen-1", "pen-1-2" },          { "  ", "item-2" },            { "-x", "item--x" },
    };
    for (const auto& [name, id] : cases) EXPECT_EQ(ItemSvgId(name, used), id) << name;
}

} // namespace
} // namespace rollograph
