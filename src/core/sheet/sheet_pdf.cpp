/*
 * Writes a sheet as numbered PDF objects. WriteSheetPdf first gathers the drawn items and their
 * pens, then gives out all the object numbers, because the catalog and the page refer to layers
 * and forms that are written after them. DrawItem turns one item into path operators, either
 * straight into the page's content or into a form of its own when the pen is translucent. The
 * page's resources and its content share the names /ocN, /gsN and /fmN, so both places must change
 * together.
 */
#include "core/sheet/sheet_pdf.h"

#include "core/figures/pdf_document.h"
#include "core/figures/pdf_picture.h"
#include "core/figures/picture_geometry.h"
#include "core/figures/picture_text.h"
#include "core/sheet/item_figure.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rollograph {

namespace {

// Object numbers: these, then a layer per pen, then a form and its length per translucent item.
enum : int { kCatalog = 1, kPages, kPage, kContents, kContentsLength, kInfo, kFirstLayer };

constexpr double kPointsPerMm = 72 / kMmPerInch;
constexpr std::size_t kPointsPerLine = 8;

const std::string kTitle = "Rollograph sheet";
// Goes into the info object between parentheses without PdfString, so it must hold no backslash or
// unbalanced parenthesis.
const std::string kCreator = std::string("Rollograph ") + ROLLOGRAPH_VERSION;

// A page side in points, rounded down to a ten-thousandth as the figure's PDF rounds it.
double SidePoints(double mm) { return std::floor(mm * kPointsPerMm * 1e4 + 1e-6) / 1e4; }

// Text as a PDF literal string: backslashes and parentheses escaped.
std::string PdfString(std::string_view text)
{
    std::string s = "(";
    for (const char c : text) {
        if (c == '\\' || c == '(' || c == ')') s += '\\';
        s += c;
    }
    return s + ")";
}

// PDF wants channels from 0 to 1: 255 gives 1 and 128 gives 0.502.
std::string ColourOperands(Colour c)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.4g %.4g %.4g", c.r / 255.0, c.g / 255.0, c.b / 255.0);
    return text;
}

struct DrawnItem {
    const SheetItem* item = nullptr;
    const ItemFigure* figure = nullptr;
    int pen = 0;    // the layer's index, from 0
    int form = 0;   // the transparency group's object, 0 for an opaque pen
};

// One item's strokes in its plane's pixels, under the transform to the page in points.
void DrawItem(PictureSink& sink, const SheetItem& item, const ItemFigure& figure, double pageHeightPt)
{
    // `t` takes plane pixels to millimetres with y down from the page's top, while PDF has y up
    // from its foot. So x is k(a·px + c·py + e) and y is the page height less k(b·px + d·py + f),
    // which is why b, d and f are negated in the matrix.
    const ItemTransform t = TransformOf(item, figure.planeWidth, figure.planeHeight);
    const double k = kPointsPerMm;
    sink << "q ";
    sink.Decimal(k * t.a, 6) << " ";
    sink.Decimal(-k * t.b, 6) << " ";
    sink.Decimal(k * t.c, 6) << " ";
    sink.Decimal(-k * t.d, 6) << " ";
    sink.Decimal(k * t.e, 4) << " ";
    sink.Decimal(pageHeightPt - k * t.f, 4) << " cm\n";
    // The matrix scales the line width as well, so the width is given in plane pixels: 0.3 mm at
    // 0.1 mm a pixel is written as 3.
    sink.Decimal(item.pen.widthMm / t.Scale(), 6) << " w 1 J 1 j\n";

    const Pen& pen = item.pen;
    // A trace of no length counts as plain, which keeps the division by `traceLengthPx` below from
    // being by zero.
    const bool gradient = pen.colours.size() > 1 && figure.traceLengthPx > 0;
    std::optional<Colour> current;
    std::size_t inPath = 0;
    const auto point = [&](PixelPoint p, const char* op) {
        sink << (inPath % kPointsPerLine == 0 ? "\n" : " ");
        sink.Decimal(p.x, 3) << " ";
        sink.Decimal(p.y, 3) << " " << op;
        ++inPath;
        sink.Spill();
    };
    // Strokes the open path, if there is one; `inPath` back at 0 makes the next segment begin with
    // a new "m".
    const auto end = [&] {
        if (inPath) sink << " S\n";
        inPath = 0;
    };
    // PDF allows no colour operator inside a path under construction, so the open path is stroked
    // first. `current` starts empty, so the first segment always sets its colour.
    const auto colour = [&](Colour c) {
        if (current == c) return;
        end();
        sink << ColourOperands(c) << " RG";
        current = c;
    };
    for (const ItemStroke& stroke : figure.strokes) {
        if (!(item.parts & stroke.part) || stroke.end - stroke.begin < 2) continue;
        for (std::size_t i = stroke.begin; i + 1 < stroke.end; ++i) {
            const bool along = gradient && stroke.part == kItemTrace && i + 1 < figure.along.size();
            // A segment takes the colour at its middle: ends at 20 and 30 along a trace of 100
            // give 0.25. Parts other than the trace stay at 0.
            const double middle = along ? (figure.along[i] + figure.along[i + 1]) / 2 / figure.traceLengthPx : 0;
            colour(PenColourAt(pen, middle));
            // A path goes on in the next from where it ended, past a colour or its length.
            if (inPath >= kMaxPathPoints) end();
            if (inPath == 0) point(figure.points[i], "m");
            point(figure.points[i + 1], "l");
        }
        end();
    }
    sink << "Q\n";
}

} // namespace

void WriteSheetPdf(std::ostream& out, const Sheet& sheet, SheetFigures figures)
{
    const double widthMm = sheet.page.WidthMm(), heightMm = sheet.page.HeightMm();
    // Checked before the PdfWriter is made, so a refused page leaves the stream untouched.
    if (!(std::max(widthMm, heightMm) <= kMaxPdfPageMm))
        throw std::invalid_argument("the page, " + DecimalText(widthMm, 2) + " x " + DecimalText(heightMm, 2)
                                    + " mm, is larger than a PDF page can be (5080 mm, 200 inches, a side)");
    const double widthPt = SidePoints(widthMm), heightPt = SidePoints(heightMm);

    // The pens in order of first use, and the items drawn.
    std::vector<Pen> pens;
    // Holds pointers into `sheet` and `figures`, which outlast the writing. An item without a
    // figure is skipped before the pen search, so it brings no layer.
    std::vector<DrawnItem> drawn;
    for (std::size_t i = 0; i < sheet.items.size() && i < figures.size(); ++i) {
        const SheetItem& item = sheet.items[i];
        if (!item.visible || !figures[i]) continue;
        std::size_t pen = 0;
        while (pen < pens.size() && !(pens[pen] == item.pen)) ++pen;
        if (pen == pens.size()) pens.push_back(item.pen);
        drawn.push_back({ &item, figures[i].get(), static_cast<int>(pen), 0 });
    }
    // The next free object number. With two pens the layers are 7 and 8, the first translucent
    // item gets form 9 and length 10, the next 11 and 12.
    int objects = kFirstLayer + static_cast<int>(pens.size());
    for (DrawnItem& d : drawn) {
        if (d.item->pen.opacity >= 1) continue;
        d.form = objects;
        objects += 2;
    }

    PdfWriter pdf(out, objects);
    // The comment's bytes above 127 mark the file as binary for transfer programs.
    pdf.Sink() << "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    std::string layers = "[";
    for (std::size_t p = 0; p < pens.size(); ++p) layers += (p ? " " : "") + PdfRef(kFirstLayer + static_cast<int>(p));
    layers += "]";
    // Listing the layers under both /Order and /ON shows them in the viewer's panel in pen order,
    // all switched on at first.
    pdf.Object(kCatalog, "<< /Type /Catalog /Pages " + PdfRef(kPages) + "\n/OCProperties << /OCGs " + layers
                             + " /D << /Order " + layers + " /ON " + layers + " >> >> >>");
    pdf.Object(kPages, "<< /Type /Pages /Kids [" + PdfRef(kPage) + "] /Count 1 >>");
    std::string properties, states, forms;
    for (std::size_t p = 0; p < pens.size(); ++p)
        properties += " /oc" + std::to_string(p + 1) + " " + PdfRef(kFirstLayer + static_cast<int>(p));
    // Names are made from the form's object number, so two items of the same pen still have
    // entries of their own.
    for (const DrawnItem& d : drawn) {
        if (!d.form) continue;
        const std::string alpha = DecimalText(d.item->pen.opacity, 4);
        states += " /gs" + std::to_string(d.form) + " << /CA " + alpha + " /ca " + alpha + " >>";
        forms += " /fm" + std::to_string(d.form) + " " + PdfRef(d.form);
    }
    const std::string box = "[0 0 " + DecimalText(widthPt, 4) + " " + DecimalText(heightPt, 4) + "]";
    pdf.Object(kPage, "<< /Type /Page /Parent " + PdfRef(kPages) + " /MediaBox " + box
                          + "\n/Resources << /Properties <<" + properties + " >> /ExtGState <<" + states
                          + " >> /XObject <<" + forms + " >> >>\n/Contents " + PdfRef(kContents) + " >>");
    // The length is an object of its own because the compressed size is known only after the data.
    pdf.DeflatedStream(kContents, kContentsLength, "", [&](PictureSink& content) {
        for (const DrawnItem& d : drawn) {
            content << "/OC /oc" << std::to_string(d.pen + 1) << " BDC\n";
            if (d.form) {
                // The q and Q keep this item's opacity from carrying over to the items after it.
                content << "q /gs" << std::to_string(d.form) << " gs /fm" << std::to_string(d.form) << " Do Q\n";
            } else {
                DrawItem(content, *d.item, *d.figure, heightPt);
            }
            content << "EMC\n";
        }
    });
    pdf.Object(kInfo, "<< /Title (" + kTitle + ") /Creator (" + kCreator + ") /Producer (" + kCreator + ") >>");
    for (std::size_t p = 0; p < pens.size(); ++p) {
        const std::string name = std::to_string(p + 1) + " " + pens[p].Label();
        pdf.Object(kFirstLayer + static_cast<int>(p), "<< /Type /OCG /Name " + PdfString(name) + " >>");
    }
    // A translucent item: a group whose strokes are laid opaque, then on the page at once.
    for (const DrawnItem& d : drawn) {
        if (!d.form) continue;
        // The form's box is the whole page and the page draws it without a matrix of its own, so
        // DrawItem can use the same page coordinates as for an opaque item. Inside a transparency
        // group opacity starts again at 1; the pen's is applied once, to the finished group.
        pdf.DeflatedStream(d.form, d.form + 1,
                           "/Type /XObject /Subtype /Form /BBox " + box + " /Group << /S /Transparency >>",
                           [&](PictureSink& content) { DrawItem(content, *d.item, *d.figure, heightPt); });
    }
    pdf.End(kInfo);
}

} // namespace rollograph
