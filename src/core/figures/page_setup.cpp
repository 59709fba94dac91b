// Papers, their names, and the figure laid out on them.

#include "core/figures/page_setup.h"

#include "core/figures/plain_number.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace rollograph {

namespace {

// One row of the paper table. A zero width means the row has no size of its own, and PaperSize
// tests only the width for that.
struct PaperInfo {
    Paper paper;
    std::string_view name;
    double width, height;  // portrait; 0 for none
};

// The rows must stand in the order of Paper's enumerators, since PaperName and PaperSize index the
// table by the enumerator's value: Paper::A4 is 2 and finds the third row.
constexpr std::array<PaperInfo, 7> kPapers { {
    { Paper::Figure, "figure", 0, 0 },
    { Paper::A5, "A5", 148, 210 },
    { Paper::A4, "A4", 210, 297 },
    { Paper::A3, "A3", 297, 420 },
    { Paper::Letter, "Letter", 215.9, 279.4 },
    { Paper::Legal, "Legal", 215.9, 355.6 },
    { Paper::Custom, "custom", 0, 0 },
} };

// Shared by ReadPaper and LayOutPage, so that a size accepted when typed is not refused for its
// range when laid out.
constexpr double kMinPaperMm = 10, kMaxPaperMm = 10000;

bool SameWord(std::string_view a, std::string_view b)
{
    // The sizes are compared first because this form of std::equal reads as many characters from
    // `b` as `a` has. Only A to Z are folded, whatever the locale.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// "180", "0.3", "297.5": as few decimals as show the value to a hundredth of a millimetre, or
// to `decimals`.
std::string Mm(double value, int decimals = 2)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    // The trimming needs a decimal point in the text: "180.00" becomes "180." and then "180", but
    // with no decimals "180" would lose its own zero. The callers here ask for two or more.
    std::string s = text;
    while (s.ends_with('0')) s.pop_back();
    if (s.ends_with('.')) s.pop_back();
    return s;
}

// Why `value` is no `what` within [min, max], or nothing.
std::optional<std::string> OutOfRange(std::string_view what, double value, double min, double max)
{
    // Both ends of the range are accepted; NaN and the infinities are not.
    if (std::isfinite(value) && value >= min && value <= max) return std::nullopt;
    return std::string(what) + " must be from " + Mm(min) + " to " + Mm(max);
}

} // namespace

std::string_view PaperName(Paper paper) { return kPapers[static_cast<std::size_t>(paper)].name; }

std::optional<std::pair<double, double>> PaperSize(Paper paper)
{
    const PaperInfo& info = kPapers[static_cast<std::size_t>(paper)];
    if (info.width == 0) return std::nullopt;
    return std::pair { info.width, info.height };
}

std::optional<double> ReadMillimetres(std::string_view text)
{
    // Only one lower-case "mm" is taken off, and whatever is left must be a plain number by
    // itself.
    if (text.ends_with("mm")) text.remove_suffix(2);
    return ReadPlainNumber(text);
}

bool ReadPaper(std::string_view text, PageSetup& setup, std::string& why)
{
    for (const PaperInfo& info : kPapers) {
        // The word "custom" is passed over because it brings no size. It then fails below as well,
        // having no 'x' to split at.
        if (info.paper != Paper::Custom && SameWord(text, info.name)) {
            setup.paper = info.paper;
            return true;
        }
    }
    // The first 'x' splits the text, so "210x297mm" gives "210" and "297mm"; the unit is taken off
    // the second part only. Without an 'x' the width stays empty, which is enough for the refusal.
    const std::size_t x = text.find('x');
    const std::string_view height = x == std::string_view::npos ? std::string_view() : text.substr(x + 1);
    const std::optional<double> w = x == std::string_view::npos ? std::nullopt : ReadPlainNumber(text.substr(0, x));
    const std::optional<double> h = ReadMillimetres(height);
    if (!w || !h) {
        why = "the paper is one of figure, A5, A4, A3, Letter, Legal, or a size WxHmm";
        return false;
    }
    for (const double side : { *w, *h }) {
        if (const auto bad = OutOfRange("each side of the paper", side, kMinPaperMm, kMaxPaperMm)) {
            why = *bad + " mm";
            return false;
        }
    }
    // Assigned only after both sides have passed, which is what leaves `setup` untouched on
    // failure.
    setup.paper = Paper::Custom;
    setup.paperWidthMm = *w;
    setup.paperHeightMm = *h;
    return true;
}

std::optional<PageLayout> LayOutPage(const PageSetup& setup, int planeWidth, int planeHeight, std::string& why)
{
    // Comes before the scale is worked out, which divides by the plane's width.
    if (planeWidth <= 0 || planeHeight <= 0) {
        why = "the plane has no pixels to make a page of";
        return std::nullopt;
    }
    // The rows are tested in order and the first bad value is the one reported. The loop knows the
    // two paper rows by the words "the paper" at the start of `what`, so a new wording must keep
    // them there and no other row may begin that way.
    const struct {
        std::string_view what;
        double value, min, max;
        std::string_view unit;
    } checks[] = {
        { "the figure's width", setup.figureWidthMm, 1, 5000, "mm" },
        { "the margin", setup.marginMm, 0, 1000, "mm" },
        { "the pen's width", setup.penMm, 0.01, 20, "mm" },
        { "the tolerance", setup.toleranceMm, 0, 10, "mm" },
        { "the plotting speed", setup.speedMmPerS, 0.1, 10000, "mm/s" },
        { "the paper's width", setup.paperWidthMm, kMinPaperMm, kMaxPaperMm, "mm" },
        { "the paper's height", setup.paperHeightMm, kMinPaperMm, kMaxPaperMm, "mm" },
    };
    for (const auto& c : checks) {
        // A preset's own size holds; the custom one is the user's.
        if (c.what.starts_with("the paper") && setup.paper != Paper::Custom) continue;
        if (const auto bad = OutOfRange(c.what, c.value, c.min, c.max)) {
            why = *bad + " " + std::string(c.unit);
            return std::nullopt;
        }
    }

    PageLayout layout;
    layout.planeWidth = planeWidth;
    layout.planeHeight = planeHeight;
    // One scale serves both directions, and it must be set before the figure's size is asked for.
    // A plane of 500 x 300 pixels drawn 180 mm wide gets 0.36 mm per pixel and is 108 mm high.
    layout.mmPerPixel = setup.figureWidthMm / planeWidth;
    const double figureW = layout.FigureWidthMm(), figureH = layout.FigureHeightMm();
    const double margin = setup.marginMm;
    // Here the page is built around the figure, so there is nothing to fit and landscape plays no
    // part: 180 x 108 mm with a margin of 10 makes a page of 200 x 128 mm.
    if (setup.paper == Paper::Figure) {
        layout.pageWidthMm = figureW + 2 * margin;
        layout.pageHeightMm = figureH + 2 * margin;
    } else {
        const std::optional<std::pair<double, double>> preset = PaperSize(setup.paper);
        double w = preset ? preset->first : setup.paperWidthMm;
        double h = preset ? preset->second : setup.paperHeightMm;
        // Turns a custom size as well as a preset, and comes before the fit is tested, so the room
        // is that of the sheet as laid.
        if (setup.landscape) std::swap(w, h);
        layout.pageWidthMm = w;
        layout.pageHeightMm = h;
        // A hair of slack, so that a figure typed to fill the space exactly is not refused
        // for the rounding of its height.
        const double slack = 1e-9;
        // A4 portrait with margins of 10 mm leaves 190 mm across. Margins wider than the sheet
        // leave negative room, which refuses every figure.
        const bool wide = figureW > w - 2 * margin + slack;
        if (wide || figureH > h - 2 * margin + slack) {
            // Enough decimals to show the figure larger than the room it is refused for.
            const double size = wide ? figureW : figureH, room = wide ? w - 2 * margin : h - 2 * margin;
            // Decimals are added until the two rounded numbers differ: 190.004 against 190 looks
            // equal at two and is told apart at three. The limit of 12 ends the search when the
            // difference is smaller still.
            int d = 2;
            while (d < 12 && !(std::round(size * std::pow(10, d)) > std::round(room * std::pow(10, d)))) ++d;
            why = "the figure, " + Mm(figureW, d) + " x " + Mm(figureH, d) + " mm, does not fit on "
                  + std::string(PaperName(setup.paper)) + (setup.landscape ? " landscape" : "") + " (" + Mm(w, d)
                  + " x " + Mm(h, d) + " mm) inside margins of " + Mm(margin, d) + " mm";
            return std::nullopt;
        }
    }
    // The margins are equal on opposite sides, so centring on the page also centres between them.
    // For Paper::Figure the result is the margin itself: (200 - 180) / 2 = 10.
    layout.figureLeftMm = (layout.pageWidthMm - figureW) / 2;
    layout.figureTopMm = (layout.pageHeightMm - figureH) / 2;
    return layout;
}

std::string DescribePage(const PageSetup& setup, const PageLayout& layout)
{
    // Taken from the layout, not the setup, so landscape is already applied: a custom 200 x 300
    // sheet, turned, reads "300 x 200 mm landscape".
    const std::string size = Mm(layout.pageWidthMm) + " x " + Mm(layout.pageHeightMm) + " mm";
    std::string page;
    if (setup.paper == Paper::Figure) {
        page = "page " + size;
    } else {
        page = setup.paper == Paper::Custom ? size : std::string(PaperName(setup.paper));
        page += setup.landscape ? " landscape" : " portrait";
    }
    return page + ", figure " + Mm(layout.FigureWidthMm()) + " x " + Mm(layout.FigureHeightMm()) + " mm";
}

} // namespace rollograph
