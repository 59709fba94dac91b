/*
 * Turns the plane's figures into a one-page PDF with a switchable layer for each part. WritePdf
 * lays out and checks the page and escapes the recipe before the first byte goes out, then writes
 * the objects through PdfWriter. Content draws the layers in plane pixels under a single
 * transform, with PdfStrokes turning the paths from DrawLayer into PDF operators. Layer i is named
 * /oc(i+1) in the content and is object kFirstLayer + i, and the page's /Properties tie the two
 * together.
 */
#include "core/figures/pdf_picture.h"

#include "core/figures/pdf_document.h"
#include "core/figures/picture_geometry.h"
#include "core/figures/picture_text.h"
#include "core/figures/xml_text.h"
#include "core/recipe/recipe_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace rollograph {

namespace {

// Object numbers.
enum : int {
    // Has to be 1, because PdfWriter::End names object 1 as the document's root.
    kCatalog = 1,
    kPages,
    kPage,
    kContents,
    kContentsLength,
    kMetadata,
    kInfo,
    kFirstLayer,
    // One more than the last object number, as PdfWriter expects: the layers start at 8, so five
    // of them end at 12 and the count is 13.
    kObjectCount = kFirstLayer + kPictureLayerCount,
};

constexpr std::size_t kPointsPerLine = 8;
// Curves within a hundredth of a pixel of the true ellipse.
constexpr double kCurveTolerance = 0.01;
// Points per millimetre.
constexpr double kPointsPerMm = 72 / kMmPerInch;

// A page side in points, rounded down to a ten-thousandth (the slack keeps a side that is a
// whole number of ten-thousandths from falling a step for its binary rounding).
double SidePoints(double mm) { return std::floor(mm * kPointsPerMm * 1e4 + 1e-6) / 1e4; }

// Goes unescaped into both the XMP packet and a PDF string in parentheses, as kCreator does, so
// neither may hold characters special to XML, a backslash or an unpaired parenthesis.
const std::string kTitle = "Rollograph figure";
const std::string kCreator = std::string("Rollograph ") + ROLLOGRAPH_VERSION;

// The stroking colour operands of a layer: "0 0.7843 0".
std::string RgOperands(TColor c)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.4g %.4g %.4g", c.R / 255.0, c.G / 255.0, c.B / 255.0);
    return text;
}

// The layers in `set`, as an array of references.
std::string LayerRefs(LayerSet set)
{
    std::string refs = "[";
    for (int i = 0; i < kPictureLayerCount; ++i) {
        if (!Contains(set, static_cast<PictureLayer>(i))) continue;
        // Before the first reference only the bracket is there, so a length above 1 means a space
        // is due. An empty set gives "[]".
        if (refs.size() > 1) refs += ' ';
        refs += PdfRef(kFirstLayer + i);
    }
    refs += ']';
    return refs;
}

// `recipeXml` is pasted in as it stands and must already be escaped. `withRecipe` false leaves out
// the whole recipe description, not just its text.
std::string XmpPacket(std::string_view recipeXml, bool withRecipe)
{
    std::string xmp =
        "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
        "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
        "<dc:format>application/pdf</dc:format>\n"
        "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + kTitle + "</rdf:li></rdf:Alt></dc:title>\n"
        "<xmp:CreatorTool>" + kCreator + "</xmp:CreatorTool>\n"
        "<pdf:Producer>" + kCreator + "</pdf:Producer>\n"
        "</rdf:Description>\n";
    if (withRecipe) {
        const std::string name = std::string(kRecipePrefix) + ":" + std::string(kRecipeElement);
        xmp += "<rdf:Description rdf:about=\"\">\n<" + name + " xmlns:" + std::string(kRecipePrefix) + "=\""
               + std::string(kRecipeNamespace) + "\">";
        xmp += recipeXml;
        xmp += "</" + name + ">\n</rdf:Description>\n";
    }
    xmp += "</rdf:RDF>\n"
           "</x:xmpmeta>\n"
           "<?xpacket end=\"w\"?>";
    return xmp;
}

// Strokes as path operators in the content stream.
class PdfStrokes final : public PathWriter {
public:
    explicit PdfStrokes(PictureSink& sink) : sink_(sink) { }

    void StartPath(PixelPoint p) override { Point(p, "m"); }
    void PathPoint(PixelPoint p, std::size_t index) override
    {
        // The separator is written before the point because StartPath leaves its line open; an
        // index that is a multiple of 8 starts a new line.
        sink_ << (index % kPointsPerLine == 0 ? "\n" : " ");
        Point(p, "l");
        sink_.Spill();
    }
    void EndPath() override { sink_ << " S\n"; }
    void Ellipse(const EllipseArc& arc, bool whole) override
    {
        const int pieces = BezierPieces(arc, kCurveTolerance);
        Point(arc.At(arc.from), "m");
        // A PDF curve begins at the current point, so each piece gives only its two control points
        // and its end, and the pieces must be written in order.
        for (int i = 0; i < pieces; ++i) {
            const CubicBezier c = BezierPiece(arc, i, pieces);
            sink_ << "\n";
            // With an empty operator Point still leaves a space after the y, which keeps the six
            // numbers apart.
            Point(c.c1, "");
            Point(c.c2, "");
            Point(c.p3, "c");
        }
        // Closing a whole ellipse with "h" joins its end to its start; an open arc keeps two free
        // ends.
        sink_ << (whole ? " h S\n" : " S\n");
        sink_.Spill();
    }

private:
    void Point(PixelPoint p, const char* op)
    {
        sink_.Number(p.x) << " ";
        sink_.Number(p.y) << " " << op;
    }

    PictureSink& sink_;
};

void Content(PictureSink& sink, const PlaneFigures& figures, const PageSetup& setup, const PageLayout& page)
{
    // The plane's pixel frame, y down, mapped onto the page in points; everything clipped to
    // the plane's box, as the bitmap is.
    const double s = page.mmPerPixel * kPointsPerMm;
    const std::string w = std::to_string(page.planeWidth), h = std::to_string(page.planeHeight);
    // Writes the matrix "s 0 0 -s x y cm". PDF's y runs up from the bottom of the page, so the
    // scale is negated and the origin put at the figure's top: with a page 128 mm high and the
    // figure 10 mm down, pixel row 0 lies 118 mm up. The scale gets more decimals than the offsets
    // because its rounding error is multiplied by the pixel coordinates.
    sink.Decimal(s, 6) << " 0 0 ";
    sink.Decimal(-s, 6) << " ";
    sink.Decimal(page.figureLeftMm * kPointsPerMm, 4) << " ";
    sink.Decimal((page.pageHeightMm - page.figureTopMm) * kPointsPerMm, 4) << " cm\n0 0 " << w << " " << h
                                                                             << " re W n\n";
    PdfStrokes strokes(sink);
    for (int i = 0; i < kPictureLayerCount; ++i) {
        const auto layer = static_cast<PictureLayer>(i);
        // Every layer is drawn, hidden or not, and each BDC needs its EMC, so the background
        // writes its own before it skips the rest of the loop.
        sink << "/OC /oc" << std::to_string(i + 1) << " BDC\n";
        if (layer == PictureLayer::Background) {
            sink << "1 g 0 0 " << w << " " << h << " re f\nEMC\n";
            continue;
        }
        // The background has no figure kind, so the kinds lag the layers by one: layer 1 takes
        // kind 0.
        const FigureStyle& style = Style(static_cast<FigureKind>(i - 1));
        sink << RgOperands(style.colour) << " RG ";
        if (layer == PictureLayer::Trace) {
            // Widths are in pixels under the transform, so the pen is divided by the scale: 0.3 mm
            // at 0.36 mm per pixel is written as 0.8333. "1 J 1 j" sets round caps and joins.
            sink.Decimal(setup.penMm / page.mmPerPixel, 4) << " w 1 J 1 j\n";
        } else {
            sink << std::to_string(style.strokeWidth) << " w\n";
        }
        DrawLayer(figures, layer, strokes);
        sink << "EMC\n";
    }
}

} // namespace

bool FitsPdfPage(const PageLayout& layout, std::string& why)
{
    // The longer side alone decides, so turning the page makes no difference.
    const double side = std::max(layout.pageWidthMm, layout.pageHeightMm);
    if (side <= kMaxPdfPageMm) return true;
    // Enough decimals to show the page larger than the limit.
    int d = 2;
    while (d < 9 && std::round(side * std::pow(10, d)) <= std::round(kMaxPdfPageMm * std::pow(10, d))) ++d;
    // For a side of 5080.004 mm two decimals would show the limit itself, so the loop stops at
    // three.
    why = "the page, " + DecimalText(layout.pageWidthMm, d) + " x " + DecimalText(layout.pageHeightMm, d)
          + " mm, is larger than a PDF page can be (5080 mm, 200 inches, a side)";
    return false;
}

void WritePdf(std::ostream& out, const PlaneFigures& figures, const PageSetup& setup, std::string_view recipe)
{
    const PageLayout page = LayOutFigures(figures, setup);
    if (std::string why; !FitsPdfPage(page, why)) throw std::invalid_argument(why);
    std::string recipeXml;
    // Done before the writer exists, so that a recipe XML cannot carry is refused with `out` still
    // untouched.
    AppendXmlEscaped(recipeXml, recipe);
    const std::string xmp = XmpPacket(recipeXml, !recipe.empty());
    const LayerSet shown = setup.layers.value_or(kAllLayers);

    PdfWriter pdf(out, kObjectCount);
    // The comment's bytes above 127 mark the file as binary for transfer programs.
    pdf.Sink() << "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    // All the layers are listed as groups, and /ON and /OFF split them without overlap, so a layer
    // that starts hidden is still in the file and a viewer can turn it on.
    pdf.Object(kCatalog, "<< /Type /Catalog /Pages " + PdfRef(kPages) + " /Metadata " + PdfRef(kMetadata)
                             + "\n/OCProperties << /OCGs " + LayerRefs(kAllLayers) + " /D << /Order "
                             + LayerRefs(kAllLayers) + " /ON " + LayerRefs(shown) + " /OFF "
                             + LayerRefs(kAllLayers & ~shown) + " >> >> >>");
    pdf.Object(kPages, "<< /Type /Pages /Kids [" + PdfRef(kPage) + "] /Count 1 >>");
    std::string properties;
    // These names must match the ones Content writes: layer 0 becomes "/oc1 8 0 R".
    for (int i = 0; i < kPictureLayerCount; ++i) properties += " /oc" + std::to_string(i + 1) + " " + PdfRef(kFirstLayer + i);
    // An A4 page of 210 mm is 595.27559 points and is written as 595.2755.
    pdf.Object(kPage, "<< /Type /Page /Parent " + PdfRef(kPages) + " /MediaBox [0 0 "
                          + DecimalText(SidePoints(page.pageWidthMm), 4) + " "
                          + DecimalText(SidePoints(page.pageHeightMm), 4) + "]\n/Resources << /Properties <<"
                          + properties + " >> >>\n/Contents " + PdfRef(kContents) + " >>");

    pdf.DeflatedStream(kContents, kContentsLength, "",
                       [&](PictureSink& content) { Content(content, figures, setup, page); });

    // The length counts the packet's bytes alone, without the newlines around it.
    pdf.Object(kMetadata, "<< /Type /Metadata /Subtype /XML /Length " + std::to_string(xmp.size())
                              + " >>\nstream\n" + xmp + "\nendstream");
    pdf.Object(kInfo, "<< /Title (" + kTitle + ") /Creator (" + kCreator + ") /Producer (" + kCreator + ") >>");
    for (int i = 0; i < kPictureLayerCount; ++i) {
        pdf.Object(kFirstLayer + i, "<< /Type /OCG /Name (" + std::string(LayerLabel(static_cast<PictureLayer>(i))) + ") >>");
    }
    pdf.End(kInfo);
}

} // namespace rollograph
