// Colours, pens and the page of a sheet, and the check of a sheet's values.

#include "core/sheet/sheet.h"

#include "core/numbers/utf8.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

namespace rollograph {

namespace {

// Pens a drawing set or a plotter user keeps at hand; names as the file and the twin read them.
constexpr std::array<NamedColour, 12> kPalette { {
    { "black", { 0x00, 0x00, 0x00 } },
    { "red", { 0xd6, 0x27, 0x28 } },
    { "blue", { 0x1f, 0x5f, 0xbf } },
    { "green", { 0x2c, 0xa0, 0x2c } },
    { "orange", { 0xff, 0x7f, 0x0e } },
    { "purple", { 0x8e, 0x44, 0xad } },
    { "brown", { 0x8c, 0x56, 0x4b } },
    { "pink", { 0xe3, 0x77, 0xc2 } },
    { "grey", { 0x7f, 0x7f, 0x7f } },
    { "teal", { 0x17, 0xa2, 0xb8 } },
    { "gold", { 0xd4, 0xa0, 0x17 } },
    { "navy", { 0x1a, 0x23, 0x7e } },
} };

// Folds ASCII capitals only and ignores the locale, so bytes of a multi-byte character pass
// through unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Takes either case and gives -1 for a character that is no hex digit, which ReadColour tests
// before it combines two digits.
int HexDigit(char c)
{
    c = Lower(c);
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Both bounds belong to the range; NaN and the infinities fall outside it whatever the bounds.
bool InRange(double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; }

} // namespace

std::string ColourHex(Colour colour)
{
    // Exactly '#', six digits and the terminating null.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
    return text;
}

std::span<const NamedColour> PenPalette() { return kPalette; }

// Accepts "#rrggbb" or a palette name, in either case, and nothing else: no surrounding spaces and
// no three-digit form.
std::optional<Colour> ReadColour(std::string_view text)
{
    if (text.size() == 7 && text[0] == '#') {
        uint8_t channels[3];
        for (int i = 0; i < 3; ++i) {
            // Channel i has its digits at 1 + 2i and 2 + 2i: in "#1f5fbf", i = 1 reads '5' and
            // 'f', giving 5 * 16 + 15 = 95.
            const int high = HexDigit(text[static_cast<std::size_t>(1 + 2 * i)]);
            const int low = HexDigit(text[static_cast<std::size_t>(2 + 2 * i)]);
            if (high < 0 || low < 0) return std::nullopt;
            channels[i] = static_cast<uint8_t>(high * 16 + low);
        }
        return Colour { channels[0], channels[1], channels[2] };
    }
    // Only the caller's text is lowered, so a palette name must itself be lower case to be found.
    // Comparing sizes first keeps std::equal from running past the name's end.
    for (const NamedColour& named : kPalette)
        if (named.name.size() == text.size()
            && std::equal(text.begin(), text.end(), named.name.begin(), [](char a, char b) { return Lower(a) == b; }))
            return named.colour;
    return std::nullopt;
}

// A name needs all three channels equal; any other colour gives its hex form. ReadColour reads
// both forms back to the same colour.
std::string ColourName(Colour colour)
{
    for (const NamedColour& named : kPalette)
        if (named.colour == colour) return std::string(named.name);
    return ColourHex(colour);
}

// Black and red at 0.5 mm give "black-red 0.5 mm"; %g drops trailing zeros.
std::string Pen::Label() const
{
    std::string label;
    for (const Colour& colour : colours) {
        if (!label.empty()) label += '-';
        label += ColourName(colour);
    }
    char width[32];
    std::snprintf(width, sizeof width, " %g mm", widthMm);
    return label + width;
}

// The colours stand evenly spaced over 0 to 1, blended linearly between neighbours. With three
// colours, 0.75 gives at = 1.5, so i = 1 and t = 0.5: halfway from the second to the third.
Colour PenColourAt(const Pen& pen, double fraction)
{
    const std::size_t n = pen.colours.size();
    if (n == 0) return { };
    // Written as a negation so that NaN also takes the first colour and never reaches the
    // conversion to an index below.
    if (n == 1 || !(fraction > 0)) return pen.colours.front();
    if (fraction >= 1) return pen.colours.back();
    const double at = fraction * static_cast<double>(n - 1);
    // For a fraction just under 1 the product can round up to n - 1; the cap keeps i + 1 inside
    // the vector, and t = 1 then gives the last colour.
    const std::size_t i = std::min(static_cast<std::size_t>(at), n - 2);
    const double t = at - static_cast<double>(i);
    const Colour& from = pen.colours[i];
    const Colour& to = pen.colours[i + 1];
    const auto mix = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::lround(static_cast<double>(x) + (static_cast<double>(y) - x) * t));
    };
    return { mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b) };
}

// Landscape swaps the sides, for a preset and a custom size alike: custom paper of 100 by 200 is
// then 200 wide. HeightMm must mirror this choice.
double SheetPage::WidthMm() const
{
    const std::optional<std::pair<double, double>> preset = PaperSize(paper);
    return landscape ? (preset ? preset->second : paperHeightMm) : (preset ? preset->first : paperWidthMm);
}

double SheetPage::HeightMm() const
{
    const std::optional<std::pair<double, double>> preset = PaperSize(paper);
    return landscape ? (preset ? preset->first : paperWidthMm) : (preset ? preset->second : paperHeightMm);
}

// Stops at the first fault and describes it in `why`, which stays untouched when the sheet passes.
bool CheckSheet(const Sheet& sheet, std::string& why)
{
    const SheetPage& page = sheet.page;
    if (page.paper == Paper::Figure) {
        why = "a sheet's paper is a preset or a size of its own";
        return false;
    }
    if (page.paper == Paper::Custom
        && !(InRange(page.paperWidthMm, 10, 10000) && InRange(page.paperHeightMm, 10, 10000))) {
        why = "the paper's sides are 10 to 10000 mm";
        return false;
    }
    // The margin is taken from both edges, so twice its size must stay below the shorter side: 100
    // mm of paper allows 49 but not 50.
    if (!InRange(page.marginMm, 0, 1000) || 2 * page.marginMm >= std::min(page.WidthMm(), page.HeightMm())) {
        why = "the margin leaves no room on the paper";
        return false;
    }
    if (sheet.items.size() > kMaxSheetItems) {
        why = "more than " + std::to_string(kMaxSheetItems) + " items";
        return false;
    }
    // Summed over the items, so a recipe held by two items counts twice.
    std::size_t recipeBytes = 0;
    for (std::size_t i = 0; i < sheet.items.size(); ++i) {
        const SheetItem& item = sheet.items[i];
        const std::string at = "item " + std::to_string(i + 1) + ": ";
        // The first failing test decides the message. Name length counts bytes, not characters,
        // and a null character needs its own test because it is valid UTF-8. Parts need at least
        // one bit set and none beyond the three known ones.
        const char* fault = nullptr;
        if (item.name.size() > kMaxItemNameBytes || item.name.find_first_of("\r\n") != std::string::npos)
            fault = "the name is longer than a line of 200 bytes";
        else if (!IsValidUtf8(item.name) || item.name.find('\0') != std::string::npos)
            fault = "the name is not UTF-8 text";
        else if (item.pen.colours.empty() || item.pen.colours.size() > kMaxPenColours)
            fault = "a pen has 1 to 16 colours";
        else if (!InRange(item.pen.widthMm, kMinPenWidthMm, kMaxPenWidthMm))
            fault = "the pen's width is 0.01 to 20 mm";
        else if (!InRange(item.pen.opacity, 0, 1))
            fault = "the pen's opacity is 0 to 1";
        else if (item.parts == 0 || (item.parts & ~(kItemTrace | kItemCourse | kItemCircles)) != 0)
            fault = "it draws none of its parts";
        else if (!InRange(item.xMm, -100000, 100000) || !InRange(item.yMm, -100000, 100000))
            fault = "its place is beyond 100 m from the page";
        else if (!InRange(item.rotationDeg, -360, 360))
            fault = "its rotation is -360 to 360 degrees";
        else if (!InRange(item.widthMm, kMinItemWidthMm, kMaxItemWidthMm))
            fault = "its width is 1 to 5000 mm";
        if (fault) {
            why = at + fault;
            return false;
        }
        recipeBytes += item.recipe.size();
        if (recipeBytes > kMaxSheetRecipeBytes) {
            why = "the recipes hold more than 16 MB in all";
            return false;
        }
    }
    return true;
}

} // namespace rollograph
