// The vector pictures read back by the programs their users run: Qt's XML reader and SVG
// renderer, librsvg's rsvg-convert, libxml2's xmllint, poppler's pdfinfo and pdftoppm, and
// hp2xx for HP-GL. What they read must agree with the mechanism's pen points, with the bitmap
// the same figure leaves (pixel for pixel on the trace, wherever the figure reaches), with the
// size on paper, and with each other.

#include "core/mechanism_rig.h"
#include "core/picture_testing.h"
#include "core/figures/hpgl_picture.h"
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

    explicit Figure(const std::vector<std::pair<Field, const char*>>& texts, bool inside1 = false, bool inside2 = true,
                    bool roll = true)
    {
        rig.m.SetDrawingObserver(&figures);
        for (const auto& [field, text] : texts) rig.fields[field] = text;
        rig.m.Inside1 = inside1;
        rig.m.Inside2 = inside2;
        rig.m.CircleDraw(rig.fields);
        if (roll) rig.m.Roll(host);
    }
    QByteArray Svg(const std::string& recipe = kRecipe, const PageSetup& setup = { }) const
    {
        std::ostringstream out;
        WriteSvg(out, figures, setup, recipe);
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
    for (const char* id : { "background", "course", "circle-1", "circle-2" }) {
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

// The index of a pixel coordinate, which is never negative, into a mask.
std::size_t Ix(int i) { return static_cast<std::size_t>(i); }

template <class Pixel>
Mask MaskOf(int width, int height, Pixel&& pixelIs)
{
    Mask mask(Ix(height), std::vector<bool>(Ix(width)));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) mask[Ix(y)][Ix(x)] = pixelIs(x, y);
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
            if (!a[Ix(y)][Ix(x)]) continue;
            bool near = false;
            for (int v = std::max(0, y - band); v <= std::min(height - 1, y + band) && !near; ++v) {
                for (int u = std::max(0, x - band); u <= std::min(width - 1, x + band) && !near; ++u) near = b[Ix(v)][Ix(u)];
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
    const std::vector<std::pair<QString, QString>> layers = { { "background", "Background" }, { "course", "Course" },
                                                              { "circle-1", "Circle 1" }, { "circle-2", "Circle 2" },
                                                              { "trace", "Trace" } };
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
        // At the centre of the pixel the bitmap lights for it.
        const double x = static_cast<double>(plane.ScaleX * static_cast<long double>(pens[i].x) + plane.OffsetX) + 0.5;
        const double y = static_cast<double>(plane.OffsetY - plane.ScaleY * static_cast<long double>(pens[i].y)) + 0.5;
        ASSERT_NEAR(run[skip + i].x, x, 0.01) << "frame " << i + 1;
        ASSERT_NEAR(run[skip + i].y, y, 0.01) << "frame " << i + 1;
    }
}

// The pen points of a figure drawn by the core in copy mode, one pixel wide: the bitmap's
// trace without the inverting draw's white crossings.
Mask CopyModeTrace(const Figure& f)
{
    Rig copy;
    copy.m.CircleDraw(f.rig.fields);
    copy.m.Draw2D.FillPlane(255, 255, 255);
    copy.m.Draw2D.Pen().SetPenWidth(1);
    TPoint3 from = f.host.pens.front();
    for (const TPoint3& to : f.host.pens) {
        copy.m.Draw2D.Line(from, to, 0, 0, 0);
        from = to;
    }
    return MaskOf(500, 500, [&](int x, int y) { return copy.Picture().Pixel(x, y) == kBlack; });
}

// The bitmap's black pixels are its trace where it runs over white: each must lie on the
// rendered trace layer. The vector trace is drawn whole, also where the inverting draw turned a
// crossing (or two runs close together) white, or tinted it over a coloured line; so the
// rendered trace is held against the same pen points drawn by the core in copy mode. Both
// within a band of a pixel.
TEST_P(VectorRender, RenderedSvgTraceFallsOnTheBitmapsTrace)
{
    const Figure f(GetParam().texts, GetParam().inside1, GetParam().inside2);
    const Bitmap& bitmap = f.rig.Picture();
    const Mask black = MaskOf(500, 500, [&](int x, int y) { return bitmap.Pixel(x, y) == kBlack; });
    const Mask dark = Dark(RenderSvg(TraceOnly(f.Svg())), 128);
    ASSERT_GT(Count(black), 500);
    EXPECT_EQ(Strays(black, dark, 1), 0);
    EXPECT_EQ(Strays(dark, CopyModeTrace(f), 1), 0);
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
        WritePdf(out, f.figures, PageSetup(), kRecipe);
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
    // 500 pixels at 96 per inch.
    EXPECT_NE(info.find("Page size:       375 x 375 pts"), std::string::npos) << info;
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
    RunProgram("pdftoppm -r 96 -png -singlefile '" + pdf + "' '" + png + "'", errors, dir_);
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

// Whether every program in `programs` is installed; otherwise the missing one's name.
std::string Missing(std::initializer_list<const char*> programs)
{
    for (const char* program : programs) {
        if (QStandardPaths::findExecutable(program).isEmpty()) return program;
    }
    return { };
}

// Writes `bytes` to `name` in `dir`; the whole path.
std::string WriteFile(const QTemporaryDir& dir, const char* name, const std::string& bytes)
{
    const std::string path = dir.filePath(name).toStdString();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// rsvg-convert's picture of an SVG at 96 pixels per inch (or `dpi`), on white.
QImage Rsvg(const QTemporaryDir& dir, const QByteArray& svg, int dpi = 96)
{
    const std::string in = WriteFile(dir, "in.svg", svg.toStdString());
    const std::string out = dir.filePath("rsvg.png").toStdString();
    std::string errors;
    RunProgram("rsvg-convert -b white -d " + std::to_string(dpi) + " -p " + std::to_string(dpi) + " -o '" + out + "' '"
                   + in + "'",
               errors, dir);
    EXPECT_EQ(errors, "");
    return QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB32);
}

// pdftoppm's picture of a PDF at `dpi` pixels per inch.
QImage Poppler(const QTemporaryDir& dir, const std::string& pdf, int dpi = 96)
{
    const std::string in = WriteFile(dir, "in.pdf", pdf);
    const std::string out = dir.filePath("poppler").toStdString();
    std::string errors;
    RunProgram("pdftoppm -r " + std::to_string(dpi) + " -png -singlefile '" + in + "' '" + out + "'", errors, dir);
    EXPECT_EQ(errors, "");
    return QImage(QString::fromStdString(out + ".png")).convertToFormat(QImage::Format_RGB32);
}

class RsvgRender : public VectorRender {
protected:
    void SetUp() override
    {
        if (const std::string missing = Missing({ "rsvg-convert" }); !missing.empty())
            GTEST_SKIP() << missing << " is not installed (librsvg2-bin; ./dev installs it)";
        ASSERT_TRUE(dir_.isValid());
    }
    QTemporaryDir dir_;
};

// The trace as rsvg draws it against the bitmap's, pixel for pixel: the pixels the bitmap lights
// for the trace (drawn in copy mode, so that no crossing is white) and the pixels rsvg makes
// dark. The vector stands on the bitmap's pixel centres; only smoothing and the 0.3 mm pen's
// width (1.13 pixels at this size) keep the two from being the same.
TEST_P(RsvgRender, TheTraceLandsOnTheBitmapsPixels)
{
    const Figure f(GetParam().texts, GetParam().inside1, GetParam().inside2);
    const Mask trace = CopyModeTrace(f);
    const QImage image = Rsvg(dir_, TraceOnly(f.Svg()));
    ASSERT_EQ(image.size(), QSize(500, 500));
    const Mask dark = Dark(image, 128);
    int both = 0;
    for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < 500; ++x) both += trace[Ix(y)][Ix(x)] && dark[Ix(y)][Ix(x)];
    }
    const double covered = static_cast<double>(both) / Count(trace), onTrace = static_cast<double>(both) / Count(dark);
    RecordProperty("trace_pixels_dark_in_rsvg", std::to_string(covered));
    RecordProperty("rsvg_dark_pixels_on_the_trace", std::to_string(onTrace));
    EXPECT_GE(covered, 0.85);
    EXPECT_GE(onTrace, 0.6);
    EXPECT_EQ(Strays(dark, trace, 1), 0);
}

// Figures reaching far beyond the plane, to the edge of the 32-bit pixels: rsvg and poppler
// draw what the bitmap shows of them, each ink pixel of the bitmap near one of theirs, and the
// other way round but where circle 2's white inside hides circle 1's line on the bitmap (the
// vector circles are outlines only).
TEST(FarFigures, RenderAsTheBitmapShowsThem)
{
    if (const std::string missing = Missing({ "rsvg-convert", "pdftoppm" }); !missing.empty())
        GTEST_SKIP() << missing << " is not installed (./dev installs it)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Far {
        const char* name;
        std::vector<std::pair<Field, const char*>> texts;
        bool hidden;  // circle 1's line runs under circle 2 with nothing on top
    };
    const Far cases[] = {
        { "pen arm to pixel 1.25e9", { { Field::EditP, "-5e7" } }, true },
        { "course of radius 2e8 pixels",
          { { Field::EditR0, "2e7" }, { Field::EditX1, "19999975" }, { Field::EditX2, "20000025" } }, false },
        { "course of radius 1e9 pixels",
          { { Field::EditR0, "1e8" }, { Field::EditX1, "99999975" }, { Field::EditX2, "100000025" } }, false },
    };
    for (const Far& c : cases) {
        const Figure f(c.texts, false, true, false);
        const Bitmap& bitmap = f.rig.Picture();
        const Mask ink = MaskOf(500, 500, [&](int x, int y) { return bitmap.Pixel(x, y) != kWhite; });
        ASSERT_GT(Count(ink), 400) << c.name;
        std::ostringstream pdf;
        WritePdf(pdf, f.figures, PageSetup(), "");
        for (const auto& [renderer, image] : { std::pair { "rsvg", Rsvg(dir, f.Svg("")) }, { "poppler", Poppler(dir, pdf.str()) } }) {
            ASSERT_EQ(image.size(), QSize(500, 500)) << c.name << " " << renderer;
            if (!c.hidden) {
                EXPECT_EQ(Strays(Ink(image, 128), ink, 1), 0) << c.name << " " << renderer;
            }
            EXPECT_EQ(Strays(ink, Ink(image, 250), 1), 0) << c.name << " " << renderer;
        }
    }
}

// 180 mm on A4 measures 180 mm: the page's size as pdfinfo reads it, and the course, 200
// pixels across the plane, 72 mm across (outer edge of its stroke) where it should be, in
// both renderers at 10 pixels a millimetre.
TEST(RealSize, AFigureOf180MmOnA4Measures180Mm)
{
    if (const std::string missing = Missing({ "rsvg-convert", "pdftoppm", "pdfinfo" }); !missing.empty())
        GTEST_SKIP() << missing << " is not installed (./dev installs it)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Figure f({ }, false, true, false);
    const PageSetup setup = testing_picture::PaperSetup(Paper::A4, 180, 10);
    std::ostringstream pdf;
    WritePdf(pdf, f.figures, setup, "");
    std::string errors;
    const std::string info = RunProgram("pdfinfo '" + WriteFile(dir, "a4.pdf", pdf.str()) + "'", errors, dir);
    EXPECT_NE(info.find("Page size:       595.276 x 841.89 pts (A4)"), std::string::npos) << info;

    QByteArray svg = f.Svg("", setup);
    // Only the course, red on white.
    for (const char* id : { "circle-1", "circle-2" }) svg.replace(QByteArray("<g id=\"") + id + "\" ", QByteArray("<g id=\"") + id + "\" display=\"none\" ");
    constexpr int kDpi = 254;
    for (const auto& [renderer, image] : { std::pair { "rsvg", Rsvg(dir, svg, kDpi) }, { "poppler", Poppler(dir, pdf.str(), kDpi) } }) {
        // 2100 x 2970 pixels, or one more each way where a renderer rounds the points up.
        EXPECT_NEAR(image.width(), 2100, 1) << renderer;
        EXPECT_NEAR(image.height(), 2970, 1) << renderer;
        int left = image.width(), right = -1, top = image.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) < 200 || qGreen(p) > 128) continue;  // not red
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        // 15 mm + 90 mm across, 58.5 mm + 90 mm down: the centre; 36 mm either side.
        EXPECT_NEAR(right + 1 - left, 720, 2) << renderer;
        EXPECT_NEAR(bottom + 1 - top, 720, 2) << renderer;
        EXPECT_NEAR((left + right + 1) / 2.0, 1050, 1.5) << renderer;
        EXPECT_NEAR((top + bottom + 1) / 2.0, 1485, 1.5) << renderer;
    }
}

// A trace of 800,001 points, the length EditN=2000 draws: libxml2, whose readers refuse an
// attribute of more than 10,000,000 bytes, reads the SVG.
TEST(LongTrace, XmllintReadsTheSvg)
{
    if (const std::string missing = Missing({ "xmllint" }); !missing.empty())
        GTEST_SKIP() << missing << " is not installed (libxml2-utils; ./dev installs it)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Rig rig;
    rig.m.CircleDraw(rig.fields);
    PlaneFigures figures(rig.m.Draw2D);
    for (int i = 0; i < 800000; ++i) {
        const double t = i * 1e-4, u = (i + 1) * 1e-4;
        figures.TraceSegment({ 20 * std::cos(t), 20 * std::sin(7 * t), 1 }, { 20 * std::cos(u), 20 * std::sin(7 * u), 1 },
                             PenMode::NotXor);
    }
    ASSERT_EQ(figures.PointCount(), 800001u);
    std::ostringstream svg;
    WriteSvg(svg, figures, PageSetup(), kRecipe);
    ASSERT_GT(svg.str().size(), 10'000'000u);
    std::string errors;
    RunProgram("xmllint --noout '" + WriteFile(dir, "long.svg", svg.str()) + "' && echo read", errors, dir);
    EXPECT_EQ(errors, "");
}

// hp2xx draws the HP-GL as rsvg draws the SVG's trace at the same size: each dark pixel of one
// within two pixels of a dark one of the other.
TEST_P(RsvgRender, Hp2xxDrawsTheHpglAsTheSvgIsDrawn)
{
    if (const std::string missing = Missing({ "hp2xx" }); !missing.empty())
        GTEST_SKIP() << missing << " is not installed (./dev installs it)";
    const Figure f(GetParam().texts, GetParam().inside1, GetParam().inside2);
    std::ostringstream hpgl;
    WriteHpgl(hpgl, f.figures, PageSetup());
    // The page of 132.29 mm is 5291.67 plotter units; hp2xx draws the range given, at 96
    // pixels per inch, with a pixel's border all round.
    const std::string in = WriteFile(dir_, "figure.hpgl", hpgl.str()), out = dir_.filePath("hp2xx.png").toStdString();
    std::string errors;
    RunProgram("hp2xx -q -m png -d 96 -t -x 0 -X 5292 -y 0 -Y 5292 -f '" + out + "' '" + in + "'", errors, dir_);
    EXPECT_EQ(errors, "");
    QImage plotted(QString::fromStdString(out));
    ASSERT_EQ(plotted.size(), QSize(503, 503));
    QImage white(503, 503, QImage::Format_RGB32);
    white.fill(Qt::white);
    QPainter(&white).drawImage(0, 0, plotted);
    const QImage hp = white.copy(1, 1, 500, 500);
    const QImage svg = Rsvg(dir_, TraceOnly(f.Svg()));
    ASSERT_GT(Count(Dark(hp, 128)), 500);
    EXPECT_EQ(Strays(Dark(hp, 128), Dark(svg, 250), 2), 0);
    EXPECT_EQ(Strays(Dark(svg, 128), Dark(hp, 250), 2), 0);
}

INSTANTIATE_TEST_SUITE_P(Figures, VectorRender, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& test) {
                             return test.index == 0 ? std::string("StartValues") : std::string("Ellipses");
                         });
INSTANTIATE_TEST_SUITE_P(Figures, RsvgRender, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& test) {
                             return test.index == 0 ? std::string("StartValues") : std::string("Ellipses");
                         });
INSTANTIATE_TEST_SUITE_P(Figures, PdfRender, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& test) {
                             return test.index == 0 ? std::string("StartValues") : std::string("Ellipses");
                         });

} // namespace
} // namespace rollograph
