/*
 * Writes the sheet as an SVG of nested groups: one layer for each pen, and in it a group for each
 * visible item with that pen, whose matrix takes the figure's plane pixels to page millimetres.
 * Strokes of one colour go point by point through SheetPaths. The trace of a pen with several
 * colours is first divided by GradientOf into pieces of constant colour, and DrawGradientTrace
 * starts a new path at each boundary. All ids come from one set, filled with the layers' ids
 * before any item is named.
 */
#include "core/sheet/sheet_svg.h"

#include "core/figures/picture_geometry.h"
#include "core/figures/picture_text.h"
#include "core/figures/xml_text.h"
#include "core/recipe/quote.h"
#include "core/sheet/item_figure.h"
#include "core/sheet/sheet_file.h"
#include "core/sheet/sheet_formats.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <vector>

namespace rollograph {

namespace {

// Path data gets a line break every few points, so that no line of the file grows huge.
constexpr std::size_t kPointsPerLine = 8;
// Plane pixels to three decimals: a thousandth of a pixel is a micrometre on a 500 mm item.
constexpr int kPixelDecimals = 3;

// Text for an attribute or element: as it is where XML can carry it, else quoted as a message
// quotes it (ASCII escapes), which XML always can.
void AppendText(std::string& out, std::string_view text)
{
    AppendXmlEscaped(out, IsXmlText(text) ? std::string(text) : Quote(text));
}

// The trace's pieces of a gradient pen: their bounds as fractions of the trace's length, from 0
// to 1, and the colour of each.
struct Gradient {
    // Piece k runs from bounds[k] to bounds[k + 1], so there is one bound more than there are
    // colours.
    std::vector<double> bounds;
    std::vector<Colour> colours;
};

// Needs at least two colours, since it divides by the number of spans between them.
Gradient GradientOf(const Pen& pen)
{
    Gradient g;
    g.bounds.push_back(0);
    const std::size_t spans = pen.colours.size() - 1;
    for (std::size_t i = 0; i < spans; ++i) {
        const Colour a = pen.colours[i], b = pen.colours[i + 1];
        // Each span gets as many pieces as its largest channel difference, so a change of 10
        // levels makes 10 pieces. The minimum of 1 keeps a span between equal colours as one piece
        // and the divisor above zero.
        const int widest = std::max({ std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), 1 });
        for (int j = 1; j <= widest; ++j) {
            // With two spans, step 5 of 10 in the second gives (1 + 0.5) / 2 = 0.75.
            g.bounds.push_back((static_cast<double>(i) + static_cast<double>(j) / widest) / static_cast<double>(spans));
        }
    }
    // Set exactly, so that rounding cannot leave the last piece short of the trace's end.
    g.bounds.back() = 1;
    for (std::size_t k = 0; k + 1 < g.bounds.size(); ++k)
        g.colours.push_back(PenColourAt(pen, (g.bounds[k] + g.bounds[k + 1]) / 2));
    return g;
}

// Writes polylines as path elements of at most kMaxPathPoints points.
class SheetPaths {
public:
    explicit SheetPaths(PictureSink& sink) : sink_(sink) { }

    // A new path, stroked in `colour` when given (else the group's).
    void Begin(PixelPoint p, const Colour* colour)
    {
        colour_ = colour ? std::optional<Colour>(*colour) : std::nullopt;
        Open(p);
    }
    void To(PixelPoint p)
    {
        // A full path is closed and the next starts at the last point written, in the same colour,
        // so the line goes on without a gap.
        if (points_ == kMaxPathPoints) {
            Close();
            Open(last_);
        }
        sink_ << (points_ % kPointsPerLine == 0 ? "\n" : " ");
        Point(p);
        ++points_;
        last_ = p;
        sink_.Spill();
    }
    void End() { Close(); }

private:
    void Open(PixelPoint p)
    {
        sink_ << "<path";
        if (colour_) sink_ << " stroke=\"" << ColourHex(*colour_) << "\"";
        sink_ << " d=\"M ";
        Point(p);
        sink_ << " L";
        points_ = 1;
        last_ = p;
    }
    void Close() { sink_ << "\"/>\n"; }
    void Point(PixelPoint p)
    {
        sink_.Decimal(p.x, kPixelDecimals) << " ";
        sink_.Decimal(p.y, kPixelDecimals);
    }

    PictureSink& sink_;
    std::optional<Colour> colour_;
    std::size_t points_ = 0;
    PixelPoint last_;
};

// The trace of a gradient pen, cut where its length passes from one piece to the next.
void DrawGradientTrace(const ItemFigure& figure, const Gradient& gradient, SheetPaths& paths)
{
    // The clamp keeps rounding in the lengths from giving a fraction outside the gradient; a trace
    // of no length stays in the first piece.
    const auto fraction = [&](std::size_t i) {
        return figure.traceLengthPx > 0 ? std::clamp(figure.along[i] / figure.traceLengthPx, 0.0, 1.0) : 0.0;
    };
    const auto pieceOf = [&](double f) {
        // Only the inner bounds are searched, so the result is always a valid piece and 1 falls in
        // the last. With bounds 0, 0.5 and 1, the fraction 0.2 gives piece 0, while 0.5 and 1 give
        // piece 1.
        const auto at = std::upper_bound(gradient.bounds.begin() + 1, gradient.bounds.end() - 1, f);
        return static_cast<std::size_t>(at - gradient.bounds.begin()) - 1;
    };
    for (const ItemStroke& s : figure.strokes) {
        if (s.part != kItemTrace) continue;
        std::size_t piece = pieceOf(fraction(s.begin));
        paths.Begin(figure.points[s.begin], &gradient.colours[piece]);
        for (std::size_t i = s.begin + 1; i < s.end; ++i) {
            const PixelPoint a = figure.points[i - 1], b = figure.points[i];
            const double fa = fraction(i - 1), fb = fraction(i);
            // One segment may cross several bounds, each making a cut. From 0.2 to 0.6 with bounds
            // at 0.25 and 0.5, the cuts lie at t = 0.125 and 0.75. The first test stops at the
            // last piece, which has no successor.
            while (piece + 2 < gradient.bounds.size() && fb > gradient.bounds[piece + 1]) {
                const double t = fb > fa ? (gradient.bounds[piece + 1] - fa) / (fb - fa) : 0;
                const PixelPoint cut { a.x + t * (b.x - a.x), a.y + t * (b.y - a.y) };
                // The cut point ends one path and begins the next, so the two colours meet without
                // a gap.
                paths.To(cut);
                paths.End();
                ++piece;
                paths.Begin(cut, &gradient.colours[piece]);
            }
            paths.To(b);
        }
        paths.End();
    }
}

} // namespace

// Keeps ASCII letters, digits, '-' and '_', and turns each run of other bytes between kept ones
// into a single '_': "Top rod #2" becomes "Top_rod_2". Runs at either end vanish. "3 laps" becomes
// "item-3_laps", and a name with nothing kept becomes "item".
std::string ItemSvgId(std::string_view name, std::set<std::string>& used)
{
    std::string id;
    bool gap = false;
    for (const char c : name) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_';
        if (kept) {
            if (gap && !id.empty()) id += '_';
            id += c;
        }
        gap = !kept;
    }
    // An XML name starts with a letter or '_'.
    if (id.empty() || !((id[0] >= 'a' && id[0] <= 'z') || (id[0] >= 'A' && id[0] <= 'Z') || id[0] == '_'))
        id = "item" + std::string(id.empty() ? "" : "-") + id;
    std::string unique = id;
    // A taken id gets the first free number from 2 on, so a second "rotor" becomes "rotor-2".
    for (int n = 2; used.contains(unique); ++n) unique = id + "-" + std::to_string(n);
    used.insert(unique);
    return unique;
}

void WriteSheetSvg(std::ostream& out, const Sheet& sheet, SheetFigures figures)
{
    // Checked before anything is written, because the figures are indexed by item below.
    if (figures.size() != sheet.items.size())
        throw std::invalid_argument("the sheet's figures do not match its items");
    std::string metadata;
    const std::string file = WriteSheet(sheet);
    // A sheet file that XML cannot carry is left out rather than quoted, since the quoted text
    // would no longer be the same file. The picture is still written.
    if (IsXmlText(file)) AppendXmlEscaped(metadata, file);

    PictureSink sink(out);
    const double width = sheet.page.WidthMm(), height = sheet.page.HeightMm();
    sink << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" "
            "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" version=\"1.1\" width=\"";
    // The size in millimetres and a viewBox of the same numbers make one user unit one millimetre,
    // which the item matrices and stroke widths rely on.
    sink.Decimal(width, 4) << "mm\" height=\"";
    sink.Decimal(height, 4) << "mm\" viewBox=\"0 0 ";
    sink.Decimal(width, 4) << " ";
    sink.Decimal(height, 4) << "\">\n<title>Rollograph sheet</title>\n";
    if (!metadata.empty()) {
        sink << "<metadata><rollograph:" << kSheetSvgElement << " xmlns:rollograph=\"" << kSheetSvgNamespace << "\">"
             << metadata << "</rollograph:" << kSheetSvgElement << "></metadata>\n";
    }

    const std::vector<Pen> pens = SheetPens(sheet);
    std::set<std::string> ids;
    // Reserved before the items are named, so an item called "pen-1" gets "pen-1-2" and cannot
    // collide with a layer.
    for (std::size_t number = 1; number <= pens.size(); ++number) ids.insert("pen-" + std::to_string(number));
    SheetPaths paths(sink);
    for (std::size_t number = 1; number <= pens.size(); ++number) {
        const Pen& pen = pens[number - 1];
        sink << "<g id=\"pen-" << std::to_string(number) << "\" inkscape:groupmode=\"layer\" inkscape:label=\""
             << (number > 1 ? "!" : "") << std::to_string(number) << " ";
        AppendText(sink.Text(), pen.Label());
        sink << "\">\n";
        const std::optional<Gradient> gradient =
            pen.colours.size() > 1 ? std::optional<Gradient>(GradientOf(pen)) : std::nullopt;
        // The items are walked again for each pen, so the file's order is by pen first and by the
        // sheet's order only within a pen.
        for (std::size_t i = 0; i < sheet.items.size(); ++i) {
            const SheetItem& item = sheet.items[i];
            const ItemFigure* figure = figures[i].get();
            if (!item.visible || !figure || !(item.pen == pen)) continue;
            const ItemTransform t = TransformOf(item, figure->planeWidth, figure->planeHeight);
            sink << "<g id=\"" << ItemSvgId(item.name, ids) << "\" inkscape:label=\"";
            AppendText(sink.Text(), item.name);
            sink << "\" transform=\"matrix(";
            // The linear terms multiply coordinates, which enlarges their rounding error, so they
            // get more decimals than the offsets.
            for (const double v : { t.a, t.b, t.c, t.d }) sink.Decimal(v, 10) << " ";
            sink.Decimal(t.e, 6) << " ";
            sink.Decimal(t.f, 6) << ")\"";
            // Opacity on the group applies to the finished item as a whole, so crossing strokes
            // and the joints between split paths do not darken each other.
            if (pen.opacity < 1) {
                sink << " opacity=\"";
                sink.Decimal(pen.opacity, 4) << "\"";
            }
            sink << " fill=\"none\" stroke=\"" << ColourHex(pen.colours.front()) << "\" stroke-width=\"";
            // The matrix scales the stroke's width too, so it is divided out first: a 0.5 mm pen
            // at scale 0.25 is written as 2 and drawn as 0.5 mm.
            sink.Decimal(pen.widthMm / t.Scale(), 6) << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
            // A gradient pen's trace is taken out of the plain parts, or it would be drawn twice;
            // the other parts use the group's first colour.
            const uint8_t plain = gradient ? static_cast<uint8_t>(item.parts & ~kItemTrace) : item.parts;
            figure->ForEachStroke(plain, [&](const ItemStroke&, std::span<const PixelPoint> points) {
                paths.Begin(points.front(), nullptr);
                for (std::size_t k = 1; k < points.size(); ++k) paths.To(points[k]);
                paths.End();
            });
            // Drawn after the plain parts, so the trace lies on top of them.
            if (gradient && (item.parts & kItemTrace)) DrawGradientTrace(*figure, *gradient, paths);
            sink << "</g>\n";
            sink.Spill();
        }
        sink << "</g>\n";
    }
    sink << "</svg>\n";
    sink.Flush();
}

} // namespace rollograph
