// The SVG and PDF writers and the XML escaping they share: structure, escaping, refusals, the
// page at its size on paper, hidden layers, long runs in parts, and the PDF's cross-reference
// table checked against the bytes it indexes.

#include "core/mechanism_rig.h"
#include "core/picture_testing.h"
#include "core/figures/pdf_picture.h"
#include "core/figures/picture_geometry.h"
#include "core/figures/plane_figures.h"
#include "core/figures/svg_picture.h"
#include "core/figures/xml_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

namespace rollograph {
namespace {

using namespace testing_rig;
using namespace testing_picture;

TEST(XmlText, EscapesMarkupAndCarriageReturnKeepsTheRest)
{
    struct Case {
        std::string text, escaped;
    };
    const Case cases[] = {
        { "", "" },
        { "a & b < c > d \"e\" 'f'", "a &amp; b &lt; c &gt; d &quot;e&quot; 'f'" },
        { "]]> &amp;", "]]&gt; &amp;amp;" },
        { "line\nline\ttab\r\n", "line\nline\ttab&#13;\n" },
        { "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xA8 \x7F", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xA8 \x7F" },
    };
    for (const Case& c : cases) {
        std::string out = "<";
        AppendXmlEscaped(out, c.text);
        EXPECT_EQ(out, "<" + c.escaped) << c.text;
    }
}

TEST(XmlText, RefusesWhatXmlCannotCarry)
{
    const std::string refused[] = {
        std::string("nul\0", 4), "bell\x07", "esc\x1B",
        "\xC3",              // truncated
        "\xC0\xAF",          // overlong '/'
        "\xE0\x80\xAF",      // overlong, three bytes
        "\xED\xA0\x80",      // a surrogate
        "\xEF\xBF\xBE",      // U+FFFE
        "\xEF\xBF\xBF",      // U+FFFF
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "\x80", "\xFF",
    };
    for (const std::string& text : refused) {
        EXPECT_FALSE(IsXmlText(text)) << testing::PrintToString(text);
        std::string out = "kept";
        EXPECT_THROW(AppendXmlEscaped(out, text), std::invalid_argument);
        EXPECT_EQ(out, "kept");
    }
    EXPECT_TRUE(IsXmlText("\xEF\xBF\xBD \xF4\x8F\xBF\xBF \xEE\x80\x80"));  // U+FFFD, U+10FFFF, U+E000
}

struct Drawn : Rig {
    PlaneFigures figures { m.Draw2D };
    explicit Drawn(bool roll = true)
    {
        m.SetDrawingObserver(&figures);
        m.CircleDraw(fields);
        if (roll) {
            TickingHost host;
            m.Roll(host);
        }
    }
    std::string Svg(std::string_view recipe = "rollograph-recipe 1\nSetting\nStart\n", const PageSetup& setup = { }) const
    {
        std::ostringstream out;
        WriteSvg(out, figures, setup, recipe);
        return out.str();
    }
    std::string Pdf(std::string_view recipe = "rollograph-recipe 1\nSetting\nStart\n", const PageSetup& setup = { }) const
    {
        std::ostringstream out;
        WritePdf(out, figures, setup, recipe);
        return out.str();
    }
};

TEST(SvgPicture, LayersInOrderWithTheirFigures)
{
    const Drawn d;
    const std::string svg = d.Svg();
    std::vector<std::size_t> at;
    for (const char* layer : { "background\" inkscape:groupmode=\"layer\" inkscape:label=\"Background\"",
                               "course\" inkscape:groupmode=\"layer\" inkscape:label=\"Course\"",
                               "circle-1\" inkscape:groupmode=\"layer\" inkscape:label=\"Circle 1\"",
                               "circle-2\" inkscape:groupmode=\"layer\" inkscape:label=\"Circle 2\"",
                               "trace\" inkscape:groupmode=\"layer\" inkscape:label=\"Trace\"" }) {
        at.push_back(svg.find(std::string("<g id=\"") + layer));
        ASSERT_NE(at.back(), std::string::npos) << layer;
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
    // The white background lies inside its layer, and nothing is drawn before it.
    EXPECT_LT(at[0], svg.find("<rect x=\"0\" y=\"0\" width=\"500\" height=\"500\" fill=\"#ffffff\"/>"));
    EXPECT_EQ(Count(svg, "fill=\"#ffffff\""), 1u);
    // 500 pixels at 96 per inch, rounded down so that renderers make 500 of them.
    EXPECT_NE(svg.find("width=\"132.2916mm\" height=\"132.2916mm\" viewBox=\"0 0 132.2916 132.2916\""), std::string::npos);
    // Circles inside their pixel rectangle: the stroke's centre a pixel in; lines on their
    // two-pixel footprint.
    EXPECT_NE(svg.find("<circle cx=\"250.00\" cy=\"250.00\" r=\"99.00\"/>"), std::string::npos);
    EXPECT_NE(svg.find("<circle cx=\"410.00\" cy=\"250.00\" r=\"59.00\"/>\n<path d=\"M 470.50 251.00 L 350.50 251.00\"/>\n"
                       "<path d=\"M 411.00 190.50 L 411.00 310.50\"/>"),
              std::string::npos);
    EXPECT_EQ(Count(svg, "<circle"), 3u);
    EXPECT_EQ(Count(svg, "<path"), 5u);  // two lines of each wheel and one run of trace
    EXPECT_EQ(Count(svg, "clip-path=\"url(#plane)\""), 4u);
    EXPECT_EQ(Count(svg, "display:none"), 0u);
    EXPECT_EQ(Count(svg, "<g "), Count(svg, "</g>"));
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(SvgPicture, UnequalScalesGiveEllipses)
{
    Rig r;
    PlaneFigures figures(r.m.Draw2D);
    r.m.SetDrawingObserver(&figures);
    r.fields[Field::EditY2] = "75";
    r.m.CircleDraw(r.fields);
    std::ostringstream out;
    WriteSvg(out, figures, PageSetup(), "");
    EXPECT_NE(out.str().find("<ellipse cx=\"250.00\" cy=\"375.00\" rx=\"99.00\" ry=\"49.00\"/>"), std::string::npos);
    EXPECT_EQ(Count(out.str(), "<circle"), 0u);
}

TEST(SvgPicture, RecipeGoesIntoMetadataEscapedAndAnEmptyOneLeavesNone)
{
    const Drawn d(false);
    const std::string svg = d.Svg("rollograph-recipe 1\nEditR0=<8> & \"9\"\n");
    EXPECT_NE(svg.find("<metadata><rollograph:recipe xmlns:rollograph=\"urn:rollograph:recipe\">"
                       "rollograph-recipe 1\nEditR0=&lt;8&gt; &amp; &quot;9&quot;\n</rollograph:recipe></metadata>"),
              std::string::npos);
    EXPECT_EQ(d.Svg("").find("metadata"), std::string::npos);
    EXPECT_NE(d.Svg("").find("<title>Rollograph figure</title>"), std::string::npos);
}

TEST(VectorPictures, RefuseARecipeXmlCannotCarryAPlaneWithoutPixelsAndABadPage)
{
    const Drawn d(false);
    std::ostringstream svg, pdf;
    EXPECT_THROW(WriteSvg(svg, d.figures, PageSetup(), "bad \x01"), std::invalid_argument);
    EXPECT_THROW(WritePdf(pdf, d.figures, PageSetup(), "bad \xFF"), std::invalid_argument);
    EXPECT_TRUE(svg.str().empty());
    EXPECT_TRUE(pdf.str().empty());

    Mechanism unsized;
    PlaneFigures none(unsized.Draw2D);
    EXPECT_THROW(WriteSvg(svg, none, PageSetup(), ""), std::invalid_argument);
    EXPECT_THROW(WritePdf(pdf, none, PageSetup(), ""), std::invalid_argument);

    PageSetup tooBig;
    tooBig.paper = Paper::A5;
    tooBig.figureWidthMm = 200;
    EXPECT_THROW(WriteSvg(svg, d.figures, tooBig, ""), std::invalid_argument);
    EXPECT_THROW(WritePdf(pdf, d.figures, tooBig, ""), std::invalid_argument);
    // PDF's pages end at 14,400 units, 200 inches: 5080 mm fits, a hair more does not.
    PageSetup largest = PaperSetup(Paper::Figure, 5000, 40);
    std::ostringstream fits;
    WritePdf(fits, d.figures, largest, "");
    EXPECT_NE(fits.str().find("/MediaBox [0 0 14400 14400]"), std::string::npos);
    largest.marginMm = 40.001;
    EXPECT_THROW(WritePdf(pdf, d.figures, largest, ""), std::invalid_argument);
    std::string why;
    EXPECT_FALSE(FitsPdfPage(*LayOutPage(largest, 500, 500, why), why));
    EXPECT_EQ(why, "the page, 5080.002 x 5080.002 mm, is larger than a PDF page can be (5080 mm, 200 inches, a side)");
    EXPECT_TRUE(svg.str().empty());
    EXPECT_TRUE(pdf.str().empty());
}

// The page in millimetres and the plane's pixels on it: the SVG's size and viewBox and the
// transform of its layers, the PDF's MediaBox in points and the matrix that puts the plane's
// pixels there.
TEST(VectorPictures, ThePageAndTheFigureAtTheirSizeOnPaper)
{
    struct Case {
        const char* name;
        PageSetup setup;
        const char* svgSize;
        const char* svgLayer;
        const char* mediaBox;
        const char* matrix;
    };
    const Case cases[] = {
        { "default", PageSetup(), "width=\"132.2916mm\" height=\"132.2916mm\" viewBox=\"0 0 132.2916 132.2916\"",
          "transform=\"matrix(0.26458333 0 0 0.26458333 0 0)\"", "/MediaBox [0 0 375 375]", "0.75 0 0 -0.75 0 375 cm" },
        // 180 mm on A4: 15 mm on either side, 58.5 mm above and below; 2.777... pixels a mm.
        { "A4", PaperSetup(Paper::A4, 180, 10),
          "width=\"210mm\" height=\"297mm\" viewBox=\"0 0 210 297\"", "transform=\"matrix(0.36 0 0 0.36 15 58.5)\"",
          "/MediaBox [0 0 595.2755 841.8897]", "1.020472 0 0 -1.020472 42.5197 676.063 cm" },
        { "A4 landscape", PaperSetup(Paper::A4, 180, 10, true),
          "width=\"297mm\" height=\"210mm\" viewBox=\"0 0 297 210\"", "transform=\"matrix(0.36 0 0 0.36 58.5 15)\"",
          "/MediaBox [0 0 841.8897 595.2755]", "1.020472 0 0 -1.020472 165.8268 552.7559 cm" },
        // Rounded down, as the SVG's size is: 141.73228... points make 500 pixels at 254 dpi,
        // where 141.7323 would make a renderer's 501.
        { "50 mm", PaperSetup(Paper::Figure, 50), "width=\"50mm\" height=\"50mm\" viewBox=\"0 0 50 50\"",
          "transform=\"matrix(0.1 0 0 0.1 0 0)\"", "/MediaBox [0 0 141.7322 141.7322]", "0.283465 0 0 -0.283465 0 141.7323 cm" },
        { "figure with margins", PaperSetup(Paper::Figure, 100, 5, true),
          "width=\"110mm\" height=\"110mm\" viewBox=\"0 0 110 110\"", "transform=\"matrix(0.2 0 0 0.2 5 5)\"",
          "/MediaBox [0 0 311.811 311.811]", "0.566929 0 0 -0.566929 14.1732 297.6378 cm" },
    };
    const Drawn d(false);
    for (const Case& c : cases) {
        const std::string svg = d.Svg("", c.setup);
        EXPECT_NE(svg.find(c.svgSize), std::string::npos) << c.name << "\n" << svg.substr(0, 400);
        EXPECT_EQ(Count(svg, c.svgLayer), static_cast<std::size_t>(kPictureLayerCount)) << c.name;
        const std::string pdf = d.Pdf("", c.setup);
        EXPECT_NE(pdf.find(c.mediaBox), std::string::npos) << c.name;
        const std::string content = PdfContent(pdf);
        EXPECT_EQ(content.rfind(std::string(c.matrix) + "\n0 0 500 500 re W n\n", 0), 0u) << c.name << "\n" << content.substr(0, 100);
    }
}

// The trace's stroke is the pen's width on paper, in the plane's pixels.
TEST(VectorPictures, TheTraceIsThePensWidth)
{
    const Drawn d;
    PageSetup setup = PaperSetup(Paper::A4, 180);
    setup.penMm = 0.5;
    EXPECT_NE(d.Svg("", setup).find("stroke=\"#000000\" stroke-width=\"1.3889\" stroke-linejoin=\"round\""), std::string::npos);
    EXPECT_NE(PdfContent(d.Pdf("", setup)).find("0 0 0 RG 1.3889 w 1 J 1 j\n"), std::string::npos);
}

TEST(VectorPictures, LayersThePageSetupHidesAreThereButHidden)
{
    const Drawn d;
    PageSetup setup;
    setup.layers = LayerBit(PictureLayer::Course) | kTraceLayer;
    const std::string svg = d.Svg("", setup);
    for (const char* hidden : { "background", "circle-1", "circle-2" }) {
        const std::size_t at = svg.find(std::string("<g id=\"") + hidden + "\"");
        EXPECT_NE(svg.substr(at, svg.find('>', at) - at).find("style=\"display:none\""), std::string::npos) << hidden;
    }
    EXPECT_EQ(Count(svg, "display:none"), 3u);
    EXPECT_EQ(Count(svg, "<circle"), 3u);  // still all there
    // PDF: layers 1 (Background), 3 and 4 (the wheels) start off; objects 8 to 12.
    EXPECT_NE(d.Pdf("", setup).find("/ON [9 0 R 12 0 R] /OFF [8 0 R 10 0 R 11 0 R]"), std::string::npos);
    EXPECT_NE(d.Pdf().find("/ON [8 0 R 9 0 R 10 0 R 11 0 R 12 0 R] /OFF []"), std::string::npos);
}

// A run longer than a path may hold goes on in the next path from where the last one ended;
// no point is lost or added.
TEST(VectorPictures, ALongRunIsSplitIntoPathsThatMeet)
{
    Drawn d(false);
    d.figures.Cleared();
    constexpr int kPoints = 2 * static_cast<int>(kMaxPathPoints) + 100;
    for (int i = 0; i + 1 < kPoints; ++i) {
        d.figures.TraceSegment({ -20 + i * 1e-3, 0.25 * (i % 2), 1 }, { -20 + (i + 1) * 1e-3, 0.25 * ((i + 1) % 2), 1 },
                               PenMode::NotXor);
    }
    const std::vector<std::string> paths = LayerPaths(d.Svg(""), "trace");
    ASSERT_EQ(paths.size(), 3u);
    std::vector<std::pair<double, double>> all;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const auto points = PathPoints(paths[i]);
        EXPECT_LE(points.size(), kMaxPathPoints);
        if (i > 0) {
            ASSERT_EQ(points.front(), all.back()) << "path " << i;
            all.pop_back();
        }
        all.insert(all.end(), points.begin(), points.end());
    }
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kPoints));
    for (int i = 0; i < kPoints; ++i) {
        const auto at = static_cast<std::size_t>(i);
        ASSERT_NEAR(all[at].first, 50.5 + i * 1e-2, 0.006) << i;
        ASSERT_EQ(all[at].second, i % 2 ? 248.0 : 250.5) << i;
    }
    // The PDF strokes it in as many parts.
    const std::string content = PdfContent(d.Pdf(""));
    const std::size_t trace = content.find("/OC /oc5 BDC");
    EXPECT_EQ(Count(content.substr(trace), " m"), 3u);
    EXPECT_EQ(Count(content.substr(trace), " S\n"), 3u);
}

// Every xref entry must point at its object's header, startxref at the table, and the content
// stream's length object must give the bytes between "stream\n" and "\nendstream".
void ExpectConsistentPdf(const std::string& pdf)
{
    ASSERT_EQ(pdf.rfind("%PDF-1.5\n", 0), 0u);
    const std::size_t startxref = pdf.rfind("startxref\n");
    ASSERT_NE(startxref, std::string::npos);
    const std::size_t xref = std::strtoull(pdf.c_str() + startxref + 10, nullptr, 10);
    ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
    std::istringstream table(pdf.substr(xref + 5));
    int first = -1, count = 0;
    table >> first >> count;
    ASSERT_EQ(first, 0);
    ASSERT_GT(count, 1);
    const std::size_t entries = pdf.find('\n', xref + 5) + 1;
    EXPECT_EQ(pdf.substr(entries, 20), "0000000000 65535 f \n");
    for (int i = 1; i < count; ++i) {
        const std::string entry = pdf.substr(entries + 20 * static_cast<std::size_t>(i), 20);
        ASSERT_EQ(entry.substr(10), " 00000 n \n") << i;
        const std::size_t offset = std::stoull(entry.substr(0, 10));
        EXPECT_EQ(pdf.compare(offset, std::to_string(i).size() + 7, std::to_string(i) + " 0 obj\n"), 0) << i;
    }
    EXPECT_NE(pdf.find("trailer\n<< /Size " + std::to_string(count) + " "), std::string::npos);

    const std::string header = "<< /Length 5 0 R /Filter /FlateDecode >>\nstream\n";
    const std::size_t lengthRef = pdf.find(header);
    ASSERT_NE(lengthRef, std::string::npos);
    const std::size_t data = lengthRef + header.size();
    const std::size_t lengthObject = pdf.find("\n5 0 obj\n") + 9;
    const std::size_t length = std::stoull(pdf.substr(lengthObject, 20));
    EXPECT_EQ(pdf.compare(data + length, 10, "\nendstream"), 0);
    EXPECT_EQ(Inflate(pdf.substr(data, length)).rfind("0.75 0 0 -0.75 0 375 cm\n", 0), 0u);
    EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
}

TEST(PdfPicture, CrossReferenceAndLengthsMatchTheBytes)
{
    ExpectConsistentPdf(Drawn().Pdf());
    ExpectConsistentPdf(Drawn(false).Pdf(""));
    // A content stream many chunks long, compressed and not.
    Drawn many(false);
    for (int i = 0; i < 20000; ++i) many.figures.TraceSegment({ i * 1e-3, 0, 1 }, { i * 1e-3 + 5e-4, 1, 1 }, PenMode::NotXor);
    ExpectConsistentPdf(many.Pdf());
}

TEST(PdfPicture, LayersPageAndMetadata)
{
    const std::string pdf = Drawn().Pdf("rollograph-recipe 1\nEditP=a<b&c\n");
    for (const char* name : { "Background", "Course", "Circle 1", "Circle 2", "Trace" }) {
        EXPECT_NE(pdf.find(std::string("<< /Type /OCG /Name (") + name + ") >>"), std::string::npos) << name;
    }
    const std::string content = PdfContent(pdf);
    for (const char* layer : { "/OC /oc1 BDC\n1 g 0 0 500 500 re f\nEMC\n", "/OC /oc2 BDC", "/OC /oc3 BDC", "/OC /oc4 BDC",
                               "/OC /oc5 BDC" }) {
        EXPECT_EQ(Count(content, layer), 1u) << layer;
    }
    EXPECT_EQ(Count(content, "EMC\n"), 5u);
    // Nothing is drawn outside a layer: the matrix and the clip come first, then the layers.
    EXPECT_EQ(content.rfind("0.75 0 0 -0.75 0 375 cm\n0 0 500 500 re W n\n/OC /oc1 BDC\n", 0), 0u);
    EXPECT_NE(pdf.find("<rollograph:recipe xmlns:rollograph=\"urn:rollograph:recipe\">"
                       "rollograph-recipe 1\nEditP=a&lt;b&amp;c\n</rollograph:recipe>"),
              std::string::npos);
    EXPECT_NE(pdf.find("<xmp:CreatorTool>Rollograph " ROLLOGRAPH_VERSION "</xmp:CreatorTool>"), std::string::npos);
    EXPECT_EQ(Drawn(false).Pdf("").find("rollograph:recipe"), std::string::npos);
}

} // namespace
} // namespace rollograph
