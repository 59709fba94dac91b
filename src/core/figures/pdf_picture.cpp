#include "core/figures/pdf_picture.h"

#include "core/figures/picture_text.h"
#include "core/figures/xml_text.h"
#include "core/mechanism/figure_format.h"

#include <array>
#include <cstdio>
#include <stdexcept>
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
    kObjectCount = kFirstLayer + 4,
};

// A Bezier quarter arc's control points lie this fraction of the radius from its ends.
constexpr double kKappa = 0.5522847498;
constexpr std::size_t kPointsPerLine = 8;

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

std::string LayerRefs()
{
    std::string refs = "[";
    for (int i = 0; i < 4; ++i) {
        if (i) refs += ' ';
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

class PdfWriter {
public:
    explicit PdfWriter(std::ostream& out) : sink_(out) { }

    PictureSink& Sink() { return sink_; }
    void Begin(int object)
    {
        offsets_[object] = sink_.Offset();
        sink_ << std::to_string(object) << " 0 obj\n";
    }
    void Object(int object, const std::string& body)
    {
        Begin(object);
        sink_ << body << "\nendobj\n";
    }
    void Point(PixelPoint p, const char* op)
    {
        sink_.Number(p.x) << " ";
        sink_.Number(p.y) << " " << op;
    }
    void End(int info)
    {
        const uint64_t xref = sink_.Offset();
        sink_ << "xref\n0 " << std::to_string(kObjectCount) << "\n0000000000 65535 f \n";
        char entry[32];
        for (int i = 1; i < kObjectCount; ++i) {
            std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offsets_[i]));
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

void Ellipse(PdfWriter& pdf, const PixelWheel& w)
{
    const double x = w.centre.x, y = w.centre.y, rx = w.rx, ry = w.ry;
    const double kx = kKappa * rx, ky = kKappa * ry;
    pdf.Point({ x + rx, y }, "m\n");
    pdf.Point({ x + rx, y + ky }, "");
    pdf.Point({ x + kx, y + ry }, "");
    pdf.Point({ x, y + ry }, "c\n");
    pdf.Point({ x - kx, y + ry }, "");
    pdf.Point({ x - rx, y + ky }, "");
    pdf.Point({ x - rx, y }, "c\n");
    pdf.Point({ x - rx, y - ky }, "");
    pdf.Point({ x - kx, y - ry }, "");
    pdf.Point({ x, y - ry }, "c\n");
    pdf.Point({ x + kx, y - ry }, "");
    pdf.Point({ x + rx, y - ky }, "");
    pdf.Point({ x + rx, y }, "c h S\n");
}

void Content(PdfWriter& pdf, const PlaneFigures& figures, const std::string& w, const std::string& h)
{
    PictureSink& sink = pdf.Sink();
    sink << "1 0 0 -1 0 " << h << " cm\n1 g 0 0 " << w << " " << h << " re f\n1 J 1 j\n";
    const std::span<const PixelWheel> wheels[] = { figures.Courses(), figures.Wheels1(), figures.Wheels2() };
    for (int layer = 0; layer < 4; ++layer) {
        const FigureStyle& style = kFigureStyles[layer];
        sink << "/OC /oc" << std::to_string(layer + 1) << " BDC\n" << RgOperands(style.colour) << " RG "
             << std::to_string(style.strokeWidth) << " w\n";
        if (layer < 3) {
            for (const PixelWheel& wheel : wheels[layer]) {
                Ellipse(pdf, wheel);
                if (layer > 0) {
                    pdf.Point(wheel.line1From, "m ");
                    pdf.Point(wheel.line1To, "l\n");
                    pdf.Point(wheel.line2From, "m ");
                    pdf.Point(wheel.line2To, "l S\n");
                }
                sink.Spill();
            }
        } else {
            for (std::size_t r = 0; r < figures.RunCount(); ++r) {
                const std::span<const PixelPoint> run = figures.Run(r);
                pdf.Point(run[0], "m");
                for (std::size_t i = 1; i < run.size(); ++i) {
                    sink << (i % kPointsPerLine == 1 ? "\n" : " ");
                    pdf.Point(run[i], "l");
                    sink.Spill();
                }
                sink << " S\n";
            }
        }
        sink << "EMC\n";
    }
}

} // namespace

void WritePdf(std::ostream& out, const PlaneFigures& figures, std::string_view recipe)
{
    const int W = figures.Width(), H = figures.Height();
    if (W <= 0 || H <= 0) throw std::invalid_argument("the plane has no pixels to make a page of");
    std::string recipeXml;
    AppendXmlEscaped(recipeXml, recipe);
    const std::string xmp = XmpPacket(recipeXml, !recipe.empty());
    const std::string w = std::to_string(W), h = std::to_string(H);
    const std::string layers = LayerRefs();

    PdfWriter pdf(out);
    // The comment's bytes above 127 mark the file as binary for transfer programs.
    pdf.Sink() << "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    pdf.Object(kCatalog, "<< /Type /Catalog /Pages " + Ref(kPages) + " /Metadata " + Ref(kMetadata)
                             + "\n/OCProperties << /OCGs " + layers + " /D << /Order " + layers + " /ON "
                             + layers + " >> >> >>");
    pdf.Object(kPages, "<< /Type /Pages /Kids [" + Ref(kPage) + "] /Count 1 >>");
    std::string properties;
    for (int i = 0; i < 4; ++i) properties += " /oc" + std::to_string(i + 1) + " " + Ref(kFirstLayer + i);
    pdf.Object(kPage, "<< /Type /Page /Parent " + Ref(kPages) + " /MediaBox [0 0 " + w + " " + h
                          + "]\n/Resources << /Properties <<" + properties + " >> >>\n/Contents "
                          + Ref(kContents) + " >>");

    // The content's length is known only once it is written: an object of its own, after it.
    pdf.Begin(kContents);
    pdf.Sink() << "<< /Length " << Ref(kContentsLength) << " >>\nstream\n";
    const uint64_t start = pdf.Sink().Offset();
    Content(pdf, figures, w, h);
    const uint64_t length = pdf.Sink().Offset() - start;
    pdf.Sink() << "\nendstream\nendobj\n";
    pdf.Object(kContentsLength, std::to_string(length));

    pdf.Object(kMetadata, "<< /Type /Metadata /Subtype /XML /Length " + std::to_string(xmp.size())
                              + " >>\nstream\n" + xmp + "\nendstream");
    pdf.Object(kInfo, "<< /Title (" + kTitle + ") /Creator (" + kCreator + ") /Producer (" + kCreator + ") >>");
    for (int i = 0; i < 4; ++i) {
        pdf.Object(kFirstLayer + i, "<< /Type /OCG /Name (" + std::string(kFigureStyles[i].label) + ") >>");
    }
    pdf.End(kInfo);
}

} // namespace rollograph
