#include "core/figures/pdf_picture.h"

#include "core/figures/picture_geometry.h"
#include "core/figures/picture_text.h"
#include "core/figures/xml_text.h"
#include "core/recipe/recipe_format.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <streambuf>
#include <string>

namespace rollograph {

namespace {

// Object numbers.
enum : int {
    kCatalog = 1,
    kPages,
    kPage,
    kContents,
    kContentsLength,
    kMetadata,
    kInfo,
    kFirstLayer,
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

const std::string kTitle = "Rollograph figure";
const std::string kCreator = std::string("Rollograph ") + ROLLOGRAPH_VERSION;

// The stroking colour operands of a layer: "0 0.7843 0".
std::string RgOperands(TColor c)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.4g %.4g %.4g", c.R / 255.0, c.G / 255.0, c.B / 255.0);
    return text;
}

std::string Ref(int object) { return std::to_string(object) + " 0 R"; }

// The layers in `set`, as an array of references.
std::string LayerRefs(LayerSet set)
{
    std::string refs = "[";
    for (int i = 0; i < kPictureLayerCount; ++i) {
        if (!Contains(set, static_cast<PictureLayer>(i))) continue;
        if (refs.size() > 1) refs += ' ';
        refs += Ref(kFirstLayer + i);
    }
    refs += ']';
    return refs;
}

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

// Deflates everything written to it (zlib's format, PDF's FlateDecode) into `out`.
class DeflateBuffer final : public std::streambuf {
public:
    explicit DeflateBuffer(PictureSink& out) : out_(out)
    {
        if (deflateInit(&z_, Z_DEFAULT_COMPRESSION) != Z_OK) throw std::bad_alloc();
    }
    ~DeflateBuffer() override { deflateEnd(&z_); }
    DeflateBuffer(const DeflateBuffer&) = delete;
    DeflateBuffer& operator=(const DeflateBuffer&) = delete;

    // Ends the compressed stream; nothing may be written after.
    void Finish() { Deflate(nullptr, 0, Z_FINISH); }

protected:
    std::streamsize xsputn(const char* text, std::streamsize n) override
    {
        Deflate(text, static_cast<std::size_t>(n), Z_NO_FLUSH);
        return n;
    }
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        Deflate(&byte, 1, Z_NO_FLUSH);
        return c;
    }

private:
    void Deflate(const char* text, std::size_t n, int flush)
    {
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text));
        z_.avail_in = static_cast<uInt>(n);
        int status = Z_OK;
        do {
            z_.next_out = chunk_.data();
            z_.avail_out = static_cast<uInt>(chunk_.size());
            status = deflate(&z_, flush);
            out_ << std::string_view(reinterpret_cast<const char*>(chunk_.data()), chunk_.size() - z_.avail_out);
            out_.Spill();
        } while (z_.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    }

    PictureSink& out_;
    z_stream z_ { };
    std::array<Bytef, 1 << 16> chunk_;
};

class PdfWriter {
public:
    explicit PdfWriter(std::ostream& out) : sink_(out) { }

    PictureSink& Sink() { return sink_; }
    void Begin(int object)
    {
        offsets_[static_cast<std::size_t>(object)] = sink_.Offset();
        sink_ << std::to_string(object) << " 0 obj\n";
    }
    void Object(int object, const std::string& body)
    {
        Begin(object);
        sink_ << body << "\nendobj\n";
    }
    void End(int info)
    {
        const uint64_t xref = sink_.Offset();
        sink_ << "xref\n0 " << std::to_string(kObjectCount) << "\n0000000000 65535 f \n";
        char entry[32];
        for (int i = 1; i < kObjectCount; ++i) {
            std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offsets_[static_cast<std::size_t>(i)]));
            sink_ << entry;
        }
        sink_ << "trailer\n<< /Size " << std::to_string(kObjectCount) << " /Root " << Ref(kCatalog)
              << " /Info " << Ref(info) << " >>\nstartxref\n" << std::to_string(xref) << "\n%%EOF\n";
        sink_.Flush();
    }

private:
    PictureSink sink_;
    std::array<uint64_t, kObjectCount> offsets_ { };
};

// Strokes as path operators in the content stream.
class PdfStrokes final : public PathWriter {
public:
    explicit PdfStrokes(PictureSink& sink) : sink_(sink) { }

    void StartPath(PixelPoint p) override { Point(p, "m"); }
    void PathPoint(PixelPoint p, std::size_t index) override
    {
        sink_ << (index % kPointsPerLine == 0 ? "\n" : " ");
        Point(p, "l");
        sink_.Spill();
    }
    void EndPath() override { sink_ << " S\n"; }
    void Ellipse(const EllipseArc& arc, bool whole) override
    {
        const int pieces = BezierPieces(arc, kCurveTolerance);
        Point(arc.At(arc.from), "m");
        for (int i = 0; i < pieces; ++i) {
            const CubicBezier c = BezierPiece(arc, i, pieces);
            sink_ << "\n";
            Point(c.c1, "");
            Point(c.c2, "");
            Point(c.p3, "c");
        }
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
    sink.Decimal(s, 6) << " 0 0 ";
    sink.Decimal(-s, 6) << " ";
    sink.Decimal(page.figureLeftMm * kPointsPerMm, 4) << " ";
    sink.Decimal((page.pageHeightMm - page.figureTopMm) * kPointsPerMm, 4) << " cm\n0 0 " << w << " " << h
                                                                             << " re W n\n";
    PdfStrokes strokes(sink);
    for (int i = 0; i < kPictureLayerCount; ++i) {
        const auto layer = static_cast<PictureLayer>(i);
        sink << "/OC /oc" << std::to_string(i + 1) << " BDC\n";
        if (layer == PictureLayer::Background) {
            sink << "1 g 0 0 " << w << " " << h << " re f\nEMC\n";
            continue;
        }
        const FigureStyle& style = Style(static_cast<FigureKind>(i - 1));
        sink << RgOperands(style.colour) << " RG ";
        if (layer == PictureLayer::Trace) {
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
    const double side = std::max(layout.pageWidthMm, layout.pageHeightMm);
    if (side <= kMaxPdfPageMm) return true;
    // Enough decimals to show the page larger than the limit.
    int d = 2;
    while (d < 9 && std::round(side * std::pow(10, d)) <= std::round(kMaxPdfPageMm * std::pow(10, d))) ++d;
    why = "the page, " + DecimalText(layout.pageWidthMm, d) + " x " + DecimalText(layout.pageHeightMm, d)
          + " mm, is larger than a PDF page can be (5080 mm, 200 inches, a side)";
    return false;
}

void WritePdf(std::ostream& out, const PlaneFigures& figures, const PageSetup& setup, std::string_view recipe)
{
    const PageLayout page = LayOutFigures(figures, setup);
    if (std::string why; !FitsPdfPage(page, why)) throw std::invalid_argument(why);
    std::string recipeXml;
    AppendXmlEscaped(recipeXml, recipe);
    const std::string xmp = XmpPacket(recipeXml, !recipe.empty());
    const LayerSet shown = setup.layers.value_or(kAllLayers);

    PdfWriter pdf(out);
    // The comment's bytes above 127 mark the file as binary for transfer programs.
    pdf.Sink() << "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    pdf.Object(kCatalog, "<< /Type /Catalog /Pages " + Ref(kPages) + " /Metadata " + Ref(kMetadata)
                             + "\n/OCProperties << /OCGs " + LayerRefs(kAllLayers) + " /D << /Order "
                             + LayerRefs(kAllLayers) + " /ON " + LayerRefs(shown) + " /OFF "
                             + LayerRefs(kAllLayers & ~shown) + " >> >> >>");
    pdf.Object(kPages, "<< /Type /Pages /Kids [" + Ref(kPage) + "] /Count 1 >>");
    std::string properties;
    for (int i = 0; i < kPictureLayerCount; ++i) properties += " /oc" + std::to_string(i + 1) + " " + Ref(kFirstLayer + i);
    pdf.Object(kPage, "<< /Type /Page /Parent " + Ref(kPages) + " /MediaBox [0 0 "
                          + DecimalText(SidePoints(page.pageWidthMm), 4) + " "
                          + DecimalText(SidePoints(page.pageHeightMm), 4) + "]\n/Resources << /Properties <<"
                          + properties + " >> >>\n/Contents " + Ref(kContents) + " >>");

    // The content's length is known only once it is written: an object of its own, after it.
    pdf.Begin(kContents);
    pdf.Sink() << "<< /Length " << Ref(kContentsLength) << " /Filter /FlateDecode >>\nstream\n";
    const uint64_t start = pdf.Sink().Offset();
    {
        DeflateBuffer deflated(pdf.Sink());
        std::ostream text(&deflated);
        PictureSink content(text);
        Content(content, figures, setup, page);
        content.Flush();
        deflated.Finish();
    }
    const uint64_t length = pdf.Sink().Offset() - start;
    pdf.Sink() << "\nendstream\nendobj\n";
    pdf.Object(kContentsLength, std::to_string(length));

    pdf.Object(kMetadata, "<< /Type /Metadata /Subtype /XML /Length " + std::to_string(xmp.size())
                              + " >>\nstream\n" + xmp + "\nendstream");
    pdf.Object(kInfo, "<< /Title (" + kTitle + ") /Creator (" + kCreator + ") /Producer (" + kCreator + ") >>");
    for (int i = 0; i < kPictureLayerCount; ++i) {
        pdf.Object(kFirstLayer + i, "<< /Type /OCG /Name (" + std::string(LayerLabel(static_cast<PictureLayer>(i))) + ") >>");
    }
    pdf.End(kInfo);
}

} // namespace rollograph
