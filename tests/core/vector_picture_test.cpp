// The SVG and PDF writers and the XML escaping they share: structure, escaping, refusals, and
// the PDF's cross-reference table checked against the bytes it indexes.

#include "core/mechanism_rig.h"
#include "core/figures/pdf_picture.h"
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
    std::string Svg(std::string_view recipe = "rollograph-recipe 1\nSetting\nStart\n") const
    {
        std::ostringstream out;
        WriteSvg(out, figures, recipe);
        return out.str();
    }
    std::string Pdf(std::string_view recipe = "rollograph-recipe 1\nSetting\nStart\n") const
    {
        std::ostringstream out;
        WritePdf(out, figures, recipe);
        return out.str();
    }
};

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(SvgPicture, LayersInOrderWithTheirFigures)
{
    const Drawn d;
    const std::string svg = d.Svg();
    const std::size_t course = svg.find("<g id=\"course\" inkscape:groupmode=\"layer\" inkscape:label=\"Course\"");
    const std::size_t wheel1 = svg.find("<g id=\"circle-1\" inkscape:groupmode=\"layer\" inkscape:label=\"Circle 1\"");
    const std::size_t wheel2 = svg.find("<g id=\"circle-2\" inkscape:groupmode=\"layer\" inkscape:label=\"Circle 2\"");
    const std::size_t trace = svg.find("<g id=\"trace\" inkscape:groupmode=\"layer\" inkscape:label=\"Trace\"");
    ASSERT_NE(trace, std::string::npos);
    EXPECT_LT(svg.find("<rect"), course);
    EXPECT_LT(course, wheel1);
    EXPECT_LT(wheel1, wheel2);
    EXPECT_LT(wheel2, trace);
    EXPECT_NE(svg.find("width=\"500\" height=\"500\" viewBox=\"0 0 500 500\""), std::string::npos);
    EXPECT_NE(svg.find("<circle cx=\"250.00\" cy=\"250.00\" r=\"100.00\"/>"), std::string::npos);
    EXPECT_NE(svg.find("<circle cx=\"410.00\" cy=\"250.00\" r=\"60.00\"/>\n<path d=\"M 470.00 250.00 L 350.00 250.00"),
              std::string::npos);
    EXPECT_EQ(Count(svg, "<circle"), 3u);
    EXPECT_EQ(Count(svg, "<path"), 3u);  // two wheels' lines and one run of trace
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
    WriteSvg(out, figures, "");
    EXPECT_NE(out.str().find("<ellipse cx=\"250.00\" cy=\"375.00\" rx=\"100.00\" ry=\"50.00\"/>"), std::string::npos);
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

TEST(VectorPictures, RefuseARecipeXmlCannotCarryAndAPlaneWithoutPixels)
{
    const Drawn d(false);
    std::ostringstream svg, pdf;
    EXPECT_THROW(WriteSvg(svg, d.figures, "bad \x01"), std::invalid_argument);
    EXPECT_THROW(WritePdf(pdf, d.figures, "bad \xFF"), std::invalid_argument);
    EXPECT_TRUE(svg.str().empty());
    EXPECT_TRUE(pdf.str().empty());

    Mechanism unsized;
    PlaneFigures none(unsized.Draw2D);
    EXPECT_THROW(WriteSvg(svg, none, ""), std::invalid_argument);
    EXPECT_THROW(WritePdf(pdf, none, ""), std::invalid_argument);
    EXPECT_TRUE(svg.str().empty());
    EXPECT_TRUE(pdf.str().empty());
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
        const std::string entry = pdf.substr(entries + 20 * i, 20);
        ASSERT_EQ(entry.substr(10), " 00000 n \n") << i;
        const std::size_t offset = std::stoull(entry.substr(0, 10));
        EXPECT_EQ(pdf.compare(offset, std::to_string(i).size() + 7, std::to_string(i) + " 0 obj\n"), 0) << i;
    }
    EXPECT_NE(pdf.find("trailer\n<< /Size " + std::to_string(count) + " "), std::string::npos);

    const std::size_t lengthRef = pdf.find("<< /Length 5 0 R >>\nstream\n");
    ASSERT_NE(lengthRef, std::string::npos);
    const std::size_t data = lengthRef + 27;
    const std::size_t end = pdf.find("\nendstream", data);
    const std::size_t lengthObject = pdf.find("\n5 0 obj\n") + 9;
    EXPECT_EQ(std::stoull(pdf.substr(lengthObject, 20)), end - data);
    EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
}

TEST(PdfPicture, CrossReferenceAndLengthsMatchTheBytes)
{
    ExpectConsistentPdf(Drawn().Pdf());
    ExpectConsistentPdf(Drawn(false).Pdf(""));
    // A content stream many chunks long.
    Drawn many(false);
    for (int i = 0; i < 20000; ++i) many.figures.TraceSegment({ i * 1e-3, 0, 1 }, { i * 1e-3 + 5e-4, 1, 1 }, PenMode::NotXor);
    ExpectConsistentPdf(many.Pdf());
}

TEST(PdfPicture, LayersPageAndMetadata)
{
    const std::string pdf = Drawn().Pdf("rollograph-recipe 1\nEditP=a<b&c\n");
    for (const char* name : { "Course", "Circle 1", "Circle 2", "Trace" }) {
        EXPECT_NE(pdf.find(std::string("<< /Type /OCG /Name (") + name + ") >>"), std::string::npos) << name;
    }
    EXPECT_NE(pdf.find("/MediaBox [0 0 500 500]"), std::string::npos);
    EXPECT_NE(pdf.find("1 0 0 -1 0 500 cm\n"), std::string::npos);
    for (const char* layer : { "/OC /oc1 BDC", "/OC /oc2 BDC", "/OC /oc3 BDC", "/OC /oc4 BDC" }) {
        EXPECT_EQ(Count(pdf, layer), 1u) << layer;
    }
    EXPECT_EQ(Count(pdf, "EMC\n"), 4u);
    EXPECT_NE(pdf.find("<rollograph:recipe xmlns:rollograph=\"urn:rollograph:recipe\">"
                       "rollograph-recipe 1\nEditP=a&lt;b&amp;c\n</rollograph:recipe>"),
              std::string::npos);
    EXPECT_NE(pdf.find("<xmp:CreatorTool>Rollograph " ROLLOGRAPH_VERSION "</xmp:CreatorTool>"), std::string::npos);
    EXPECT_EQ(Drawn(false).Pdf("").find("rollograph:recipe"), std::string::npos);
}

} // namespace
} // namespace rollograph
