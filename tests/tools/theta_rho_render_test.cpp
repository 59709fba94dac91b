// The Theta-Rho patterns of the gallery's four figures drawn back as a sand table draws them
// (theta and rho both linear between the lines), against the SVG's trace drawn by rsvg-convert:
// the same pixels, within the tolerance and the smoothing of the two renderers.

#include "core/figures/figure_export.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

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

struct Gallery {
    const char* name;
    const char* recipe;
};

// README's gallery, in the twin's words.
const Gallery kGallery[] = {
    { "OutsideOutside", "SetUvnitrR2\nEditR0=8\nEditR1=4\nEditR2=2\nEditP=1.8\nEditV2=2\nSetting\nStart\n" },
    { "OutsideInside", "Setting\nStart\n" },
    { "InsideOutside", "SetUvnitrR1\nSetUvnitrR2\nEditR0=15\nEditR1=5\nEditR2=2\nEditP=2\nEditV2=4\nSetting\nStart\n" },
    { "InsideInside", "SetUvnitrR1\nEditR0=20\nEditR1=7.5\nEditR2=2.5\nEditP=1.4\nEditV2=3\nEditN=3\nSetting\nStart\n" },
};

// The plane's 500 pixels at 96 per inch: the default page, a pixel of the picture each.
constexpr int kSide = 500;

std::string Export(const Gallery& g, VectorFormat format)
{
    PageSetup setup;
    setup.layers = LayerBit(PictureLayer::Trace);
    std::ostringstream out;
    const ExportResult written = ExportFigure(std::string("rollograph-recipe 1\n") + g.recipe, format, setup, out);
    EXPECT_TRUE(written) << written.why;
    return out.str();
}

// A table's path: the spiral between each line's point and the next, finely, in pixels (rho 1
// is the inscribed circle of the 500-pixel box).
QPainterPath TablePath(const std::string& pattern)
{
    QPainterPath path;
    std::istringstream in(pattern);
    double lastTheta = 0, lastRho = 0;
    bool first = true;
    const auto pixel = [](double theta, double rho) {
        return QPointF(kSide / 2.0 + kSide / 2.0 * rho * std::cos(theta), kSide / 2.0 - kSide / 2.0 * rho * std::sin(theta));
    };
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with('#')) continue;
        double theta = 0, rho = 0;
        std::istringstream(line) >> theta >> rho;
        if (first) {
            path.moveTo(pixel(theta, rho));
            first = false;
        } else {
            for (int k = 1; k <= 8; ++k) {
                const double t = k / 8.0;
                path.lineTo(pixel(lastTheta + t * (theta - lastTheta), lastRho + t * (rho - lastRho)));
            }
        }
        lastTheta = theta;
        lastRho = rho;
    }
    return path;
}

using Mask = std::vector<bool>;

// Pixels with some channel below 160: ink, whatever its colour.
Mask Ink(const QImage& image)
{
    Mask mask(static_cast<std::size_t>(kSide * kSide));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const QRgb p = image.pixel(x, y);
            mask[static_cast<std::size_t>(y * kSide + x)] = std::min({ qRed(p), qGreen(p), qBlue(p) }) < 160;
        }
    return mask;
}

// Pixels of `a` with none of `b` within `band` pixels, and how many `a` has.
std::pair<int, int> Strays(const Mask& a, const Mask& b, int band)
{
    int strays = 0, count = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            if (!a[static_cast<std::size_t>(y * kSide + x)]) continue;
            ++count;
            bool near = false;
            for (int v = std::max(0, y - band); v <= std::min(kSide - 1, y + band) && !near; ++v)
                for (int u = std::max(0, x - band); u <= std::min(kSide - 1, x + band) && !near; ++u)
                    near = b[static_cast<std::size_t>(v * kSide + u)];
            strays += !near;
        }
    return { strays, count };
}

class ThetaRhoRender : public testing::TestWithParam<Gallery> {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("rsvg-convert").isEmpty())
            GTEST_SKIP() << "rsvg-convert is not installed (librsvg2-bin; ./dev installs it)";
        ASSERT_TRUE(dir_.isValid());
    }
    QImage Rsvg(const std::string& svg)
    {
        const std::string in = dir_.filePath("in.svg").toStdString(), out = dir_.filePath("out.png").toStdString();
        std::ofstream(in, std::ios::binary) << svg;
        const std::string command = "rsvg-convert -b white -d 96 -p 96 -o '" + out + "' '" + in + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB32);
    }
    QTemporaryDir dir_;
};

TEST_P(ThetaRhoRender, TheTablesPathDrawsTheSvgsTrace)
{
    const QImage svg = Rsvg(Export(GetParam(), VectorFormat::Svg));
    ASSERT_EQ(svg.size(), QSize(kSide, kSide));
    QImage table(kSide, kSide, QImage::Format_RGB32);
    table.fill(Qt::white);
    {
        QPainter painter(&table);
        painter.setRenderHint(QPainter::Antialiasing);
        // The SVG's pen: 0.3 mm at 96 pixels per inch.
        painter.setPen(QPen(Qt::black, 0.3 / 25.4 * 96, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(TablePath(Export(GetParam(), VectorFormat::ThetaRho)));
    }
    const Mask drawn = Ink(table), expected = Ink(svg);
    // Within a pixel either way, but for a few smoothed pixels where lines cross at a slant.
    const auto [extra, drawnCount] = Strays(drawn, expected, 1);
    const auto [missing, expectedCount] = Strays(expected, drawn, 1);
    ASSERT_GT(expectedCount, 1000);
    EXPECT_LE(extra, drawnCount / 1000) << extra << " of " << drawnCount << " drawn by the table stray";
    EXPECT_LE(missing, expectedCount / 1000) << missing << " of " << expectedCount << " of the SVG's missing";
}

INSTANTIATE_TEST_SUITE_P(Gallery, ThetaRhoRender, testing::ValuesIn(kGallery),
                         [](const ::testing::TestParamInfo<Gallery>& test) { return std::string(test.param.name); });

} // namespace
} // namespace rollograph
