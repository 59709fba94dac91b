// The SVG and PDF pictures read back by other programs: Qt's XML reader and SVG renderer, and
// poppler's pdfinfo and pdftoppm. What they read must agree with the mechanism's pen points,
// with the bitmap the same figure leaves, and with each other.

#include "core/mechanism_rig.h"
#include "core/figures/pdf_picture.h"
#include "core/figures/plane_figures.h"
#include "core/figures/svg_picture.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QString>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rollograph {
namespace {

using namespace testing_rig;

const std::string kRecipe = "rollograph-recipe 1\n# a < b && c > d ]]> \"q\" 'a'\r\nEditR0=10\n\tSetting\n"
                            "Start caf\xC3\xA9 \xE2\x82\xAC\n";

// A figure drawn on the bitmap and described as figures at once, with every frame's pen point.
struct Figure {
    Rig rig;
    PlaneFigures figures { rig.m.Draw2D };
    TickingHost host;

    explicit Figure(const std::vector<std::pair<Field, const char*>>& texts, bool inside1 = false, bool inside2 = true)
    {
        rig.m.SetDrawingObserver(&figures);
        for (const auto& [field, text] : texts) rig.fields[field] = text;
        rig.m.Inside1 = inside1;
        rig.m.Inside2 = inside2;
        rig.m.CircleDraw(rig.fields);
        rig.m.Roll(host);
    }
    QByteArray Svg(const std::string& recipe = kRecipe) const
    {
        std::ostringstream out;
        WriteSvg(out, figures, recipe);
        return QByteArray::fromStdString(out.str());
    }
};

struct Case {
    const char* name;
    std::vector<std::pair<Field, const char*>> texts;
    bool inside1, inside2;
};

const Case kCases[] = {
    { "start values", { }, false, true },
    // Taller world window than wide: ellipses. Both circles inside, two turns.
    { "ellipses", { { Field::EditY2, "60" }, { Field::EditR0, "20" }, { Field::EditR1, "7.5" },
                    { Field::EditR2, "2.5" }, { Field::EditP, "1.4" }, { Field::EditN, "2" } }, true, true },
};

// What the reader saw: element names with their id and label, the recipe, each run's points.
struct ReadSvg {
    QString error;
    std::vector<std::pair<QString, QString>> layers;  // id, inkscape:label
    QString recipe;
    bool recipeInMetadata = false;
    std::vector<std::vector<PixelPoint>> runs;
};

ReadSvg Read(const QByteArray& svg)
{
    ReadSvg r;
    QXmlStreamReader xml(svg);
    const QString inkscape = "http://www.inkscape.org/namespaces/inkscape";
    QString layer;
    bool inMetadata = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"metadata") inMetadata = false;
        if (!xml.isStartElement()) continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"metadata") inMetadata = true;
        if (xml.name() == u"g") {
            layer = a.value("id").toString();
            r.layers.emplace_back(layer, a.value(inkscape, "label").toString());
        } else if (xml.name() == u"recipe" && xml.namespaceUri() == u"urn:rollograph:recipe") {
            r.recipeInMetadata = inMetadata;
            r.recipe = xml.readElementText();
        } else if (xml.name() == u"path" && layer == "trace") {
            std::istringstream d(a.value("d").toString().toStdString());
            std::vector<PixelPoint> run;
            std::string word;
            while (d >> word) {
                if (word == "M" || word == "L") continue;
                PixelPoint p;
                p.x = std::stod(word);
                d >> p.y;
                run.push_back(p);
            }
            r.runs.push_back(std::move(run));
        }
    }
    if (xml.hasError()) r.error = xml.errorString();
    return r;
}

QImage White()
{
    QImage image(500, 500, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The picture with every layer but the trace hidden, as a plotter would take it.
QByteArray TraceOnly(QByteArray svg)
{
    for (const char* id : { "course", "circle-1", "circle-2" }) {
        const QByteArray layer = QByteArray("<g id=\"") + id + "\" ";
        EXPECT_TRUE(svg.contains(layer)) << id;
        svg.replace(layer, layer + "display=\"none\" ");
    }
    return svg;
}

QImage RenderSvg(const QByteArray& svg)
{
    QImage image = White();
    QSvgRenderer renderer(svg);
    EXPECT_TRUE(renderer.isValid());
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

using Mask = std::vector<std::vector<bool>>;

template <class Pixel>
Mask MaskOf(int width, int height, Pixel&& pixelIs)
{
    Mask mask(height, std::vector<bool>(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) mask[y][x] = pixelIs(x, y);
    }
    return mask;
}

// Dark: every channel below `limit`. Ink: some channel below `limit`.
Mask Dark(const QImage& image, int limit)
{
    return MaskOf(image.width(), image.height(), [&](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return std::max({ qRed(p), qGreen(p), qBlue(p) }) < limit;
    });
}
Mask Ink(const QImage& image, int limit)
{
    return MaskOf(image.width(), image.height(), [&](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return std::min({ qRed(p), qGreen(p), qBlue(p) }) < limit;
    });
}

// Pixels set in `a` with no pixel of `b` within `band` pixels (in x and in y).
int Strays(const Mask& a, const Mask& b, int band)
{
    int strays = 0;
    const int height = static_cast<int>(a.size()), width = static_cast<int>(a[0].size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!a[y][x]) continue;
            bool near = false;
            for (int v = std::max(0, y - band); v <= std::min(height - 1, y + band) && !near; ++v) {
                for (int u = std::max(0, x - band); u <= std::min(width - 1, x + band) && !near; ++u) near = b[v][u];
            }
            strays += !near;
        }
    }
    return strays;
}

int Count(const Mask& m)
{
    int n = 0;
    for (const auto& row : m) n += static_cast<int>(std::count(row.begin(), row.end(), true));
    return n;
}

class VectorRender : public testing::TestWithParam<Case> { };

TEST_P(VectorRender, SvgIsWellFormedWithItsLayersAndTheRecipe)
{
    const Figure f(GetParam().texts, GetParam().inside1, GetParam().inside2);
    const ReadSvg svg = Read(f.Svg());
    ASSERT_TRUE(svg.error.isEmpty()) << svg.error.toStdString();
    const std::vector<std::pair<QString, QString>> layers = {
        { "course", "Course" }, { "circle-1", "Circle 1" }, { "circle-2", "Circle 2" }, { "trace", "Trace" } };
    EXPECT_EQ(svg.layers, layers);
    EXPECT_TRUE(svg.recipeInMetadata);
    EXPECT_EQ(svg.recipe.toStdString(), kRecipe);
}

TEST_P(VectorRender, SvgTraceRunsThroughThePenPoints)
{
    const Figure f(GetParam().texts, GetParam().inside1, GetParam().inside2);
    const ReadSvg svg = Read(f.Svg());
    ASSERT_EQ(svg.runs.size(), 1u);
    const std::vector<PixelPoint>& run = svg.runs[0];
    const std::vector<TPoint3>& pens = f.host.pens;
    ASSERT_GE(run.size(), pens.size());
    const std::size_t skip = run.size() - pens.size();
    EXPECT_LE(skip, 1u);
    const Plane& plane = f.rig.m.Draw2D;
    for (std::size_t i = 0; i < pens.size(); ++i) {
        const double x = static_cast<double>(plane.ScaleX * static_cast<long double>(pens[i].x) + plane.OffsetX);
        const double y = static_cast<double>(plane.OffsetY - plane.ScaleY * static_cast<long double>(pens[i].y));
        ASSERT_NEAR(run[skip + i].x, x, 0.01) << "frame " << i + 1;
        ASSERT_NEAR(run[skip + i].y, y, 0.01) << "frame " << i + 1;
    }
}

// The bitmap's black pixels are its trace where it runs over white: each must lie on the
// rendered trace layer. The vector trace is drawn whole, also where the inverting draw turned a
// crossing (or two runs close together) white, or tinted it over a coloured line; so the
// rendered trace is held against the same pen points drawn by the core in copy mode. Both
// within a band of two pixels.
TEST_P(VectorRender, RenderedSvgTraceFallsOnTheBitmapsTrace)
{
    const Figure f(GetParam().texts, GetParam().inside1, GetParam().inside2);
    const Bitmap& bitmap = f.rig.Picture();
    const Mask black = MaskOf(500, 500, [&](int x, int y) { return bitmap.Pixel(x, y) == kBlack; });

    Rig copy;
    copy.m.CircleDraw(f.rig.fields);
    copy.m.Draw2D.FillPlane(255, 255, 255);
    copy.m.Draw2D.Pen().SetPenWidth(1);
    TPoint3 from = f.host.pens.front();
    for (const TPoint3& to : f.host.pens) {
        copy.m.Draw2D.Line(from, to, 0, 0, 0);
        from = to;
    }
    const Mask trace = MaskOf(500, 500, [&](int x, int y) { return copy.Picture().Pixel(x, y) == kBlack; });

    const Mask dark = Dark(RenderSvg(TraceOnly(f.Svg())), 128);
    ASSERT_GT(Count(black), 500);
    EXPECT_EQ(Strays(black, dark, 2), 0);
    EXPECT_EQ(Strays(dark, trace, 2), 0);
}

// Runs `command`, returning its standard output; its standard error goes to `errors`.
std::string RunProgram(const std::string& command, std::string& errors, const QTemporaryDir& dir)
{
    const std::string errorFile = dir.filePath("stderr.txt").toStdString();
    std::string out;
    if (FILE* pipe = popen((command + " 2>'" + errorFile + "'").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
    }
    std::ifstream in(errorFile);
    errors.assign(std::istreambuf_iterator<char>(in), { });
    return out;
}

class PdfRender : public VectorRender {
protected:
    void SetUp() override
    {
        for (const char* program : { "pdfinfo", "pdftoppm" }) {
            if (QStandardPaths::findExecutable(program).isEmpty()) {
                GTEST_SKIP() << program << " is not installed (poppler-utils; ./dev installs it)";
            }
        }
        ASSERT_TRUE(dir_.isValid());
    }
    std::string WritePdfFile(const Figure& f)
    {
        const std::string path = dir_.filePath("figure.pdf").toStdString();
        std::ofstream out(path, std::ios::binary);
        WritePdf(out, f.figures, kRecipe);
        return path;
    }
    QTemporaryDir dir_;
};

TEST_P(PdfRender, PdfinfoReadsThePageAndTheRecipe)
{
    const Figure f(GetParam().texts, GetParam().inside1, GetParam().inside2);
    const std::string pdf = WritePdfFile(f);
    std::string errors;
    const std::string info = RunProgram("pdfinfo '" + pdf + "'", errors, dir_);
    EXPECT_EQ(errors, "");
    EXPECT_NE(info.find("Page size:       500 x 500 pts"), std::string::npos) << info;
    EXPECT_NE(info.find("Title:           Rollograph figure"), std::string::npos) << info;

    const std::string meta = RunProgram("pdfinfo -meta '" + pdf + "'", errors, dir_);
    EXPECT_EQ(errors, "");
    const std::size_t tag = meta.find("<rollograph:recipe xmlns:rollograph=\"urn:rollograph:recipe\">");
    ASSERT_NE(tag, std::string::npos) << meta;
    QXmlStreamReader xml(QByteArray::fromStdString(meta.substr(meta.find("<x:xmpmeta"))));
    QString recipe;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"recipe") recipe = xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(recipe.toStdString(), kRecipe);
}

TEST_P(PdfRender, RenderedPdfMatchesTheRenderedSvg)
{
    const Figure f(GetParam().texts, GetParam().inside1, GetParam().inside2);
    const std::string pdf = WritePdfFile(f);
    const std::string png = dir_.filePath("page").toStdString();
    std::string errors;
    RunProgram("pdftoppm -r 72 -png -singlefile '" + pdf + "' '" + png + "'", errors, dir_);
    EXPECT_EQ(errors, "");
    const QImage page(QString::fromStdString(png + ".png"));
    ASSERT_EQ(page.size(), QSize(500, 500));
    const QImage svg = RenderSvg(f.Svg());
    // Smoothing differs a little between the two renderers, and mixes colours where lines
    // meet: each clearly dark (or inked) pixel of one must be near a faintly dark (inked)
    // pixel of the other.
    ASSERT_GT(Count(Dark(svg, 64)), 500);
    EXPECT_EQ(Strays(Dark(page, 64), Dark(svg, 192), 1), 0);
    EXPECT_EQ(Strays(Dark(svg, 64), Dark(page, 192), 1), 0);
    // Every colour: the circles as Bezier arcs against the SVG's true circles and ellipses.
    EXPECT_EQ(Strays(Ink(page, 128), Ink(svg, 224), 1), 0);
    EXPECT_EQ(Strays(Ink(svg, 128), Ink(page, 224), 1), 0);
}

INSTANTIATE_TEST_SUITE_P(Figures, VectorRender, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return info.index == 0 ? std::string("StartValues") : std::string("Ellipses");
                         });
INSTANTIATE_TEST_SUITE_P(Figures, PdfRender, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return info.index == 0 ? std::string("StartValues") : std::string("Ellipses");
                         });

} // namespace
} // namespace rollograph
