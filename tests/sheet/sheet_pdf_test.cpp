// The sheet's PDF read back by poppler (pdfinfo, pdftoppm): the page's size in points, a layer
// per pen named as the plotter files name it, the items where the raster puts them, turned
// ones included, a translucent item laid once, and a gradient's colours along its trace.

#include "core/sheet/sheet_pdf.h"
#include "core/sheet/sheet_raster.h"
#include "sheet/raster_testing.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace rollograph {
namespace {

using namespace testing_raster;

constexpr Colour kBlack { 0, 0, 0 };

std::string Pdf(const SmallSheet& s)
{
    std::ostringstream out;
    WriteSheetPdf(out, s.sheet, s.figures);
    return out.str();
}

std::optional<std::string> OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return std::nullopt;
}

// A page as pdftoppm draws it at the raster's density, anti-aliased, read from its PPM.
struct Rendered {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    Colour At(int x, int y) const
    {
        const uint8_t* p = rgb.data() + 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
        return { p[0], p[1], p[2] };
    }
};

class SheetPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* program : { "pdfinfo", "pdftoppm" }) {
            const std::optional<std::string> found = OnPath(program);
            if (!found) GTEST_SKIP() << program << " (poppler-utils) is not installed";
        }
    }

    std::string Run(const std::string& program, const std::vector<std::string>& args)
    {
        const support::ProgramRun run = support::RunProgram(*OnPath(program), args, folder_.Path());
        EXPECT_TRUE(run.finished && run.status == 0) << program << ": " << run.err;
        return run.out;
    }

    Rendered Render(const SmallSheet& s)
    {
        const std::string pdf = folder_.File("sheet.pdf", Pdf(s));
        Run("pdftoppm", { "-r", std::to_string(kDpi), "-singlefile", pdf, folder_.File("page") });
        const std::string ppm = support::ReadWholeFile(folder_.File("page.ppm"));
        Rendered page;
        int max = 0, used = 0;
        if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &page.width, &page.height, &max, &used) != 3 || max != 255)
            return page;
        page.rgb.assign(ppm.begin() + used + 1, ppm.end());
        EXPECT_EQ(page.rgb.size(), 3 * static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height));
        return page;
    }

    support::TempFolder folder_;
};

TEST_F(SheetPdf, PageInPointsAndALayerPerPen)
{
    SmallSheet s(1000, 600);  // 100 x 60 mm
    const Pen black = PenOf({ kBlack }, 0.3), gradient = PenOf({ Colour { 200, 0, 0 }, Colour { 0, 0, 200 } }, 0.5, 0.5);
    s.Add(black, { { { 100, 100 }, { 900, 100 } } });
    s.Add(gradient, { { { 100, 300 }, { 900, 300 } } });
    s.Add(black, { { { 100, 500 }, { 900, 500 } } });
    s.Add(PenOf({ kBlack }, 2), { { { 100, 500 }, { 900, 500 } } }).visible = false;
    const std::string pdf = Pdf(s);

    const std::string info = Run("pdfinfo", { folder_.File("sheet.pdf", pdf) });
    double w = 0, h = 0;
    const std::size_t at = info.find("Page size:");
    ASSERT_NE(at, std::string::npos) << info;
    ASSERT_EQ(std::sscanf(info.c_str() + at, "Page size: %lf x %lf pts", &w, &h), 2) << info;
    EXPECT_NEAR(w, 100 * 72 / 25.4, 0.001);
    EXPECT_NEAR(h, 60 * 72 / 25.4, 0.001);

    // Two pens in use (the hidden item's is not), in order of first use, each a layer shown.
    const std::string first = "1 " + black.Label(), second = "2 " + gradient.Label();
    EXPECT_EQ(first, "1 black 0.3 mm");
    EXPECT_NE(pdf.find("7 0 obj\n<< /Type /OCG /Name (" + first + ") >>"), std::string::npos);
    EXPECT_NE(pdf.find("8 0 obj\n<< /Type /OCG /Name (" + second + ") >>"), std::string::npos);
    EXPECT_NE(pdf.find("/OCGs [7 0 R 8 0 R] /D << /Order [7 0 R 8 0 R] /ON [7 0 R 8 0 R]"), std::string::npos);
    EXPECT_EQ(pdf.find("9 0 obj\n<< /Type /OCG"), std::string::npos);
    EXPECT_NE(pdf.find("/ExtGState << /gs9 << /CA 0.5 /ca 0.5 >> >>"), std::string::npos);
}

// Wherever the raster lays whole pixels of black, poppler draws dark; wherever the raster has
// nothing within two pixels, poppler draws white: the items' transforms, turned ones included,
// and the pens' widths agree.
TEST_F(SheetPdf, DrawsWhereTheRasterDraws)
{
    SmallSheet s(300, 200);
    s.Add(PenOf({ kBlack }, 0.4), { { { 20, 20 }, { 280, 40 }, { 150, 180 } }, { { 30, 150 }, { 30, 150 } } });
    SheetItem& turned = s.Add(PenOf({ kBlack }, 0.25), { { { 60, 100 }, { 240, 100 } }, { { 150, 20 }, { 150, 60 } } });
    turned.rotationDeg = 30;
    turned.widthMm = 20;
    turned.xMm = 14;
    const Rendered page = Render(s);
    RasterSize size;
    const std::vector<uint8_t> raster = RasteriseSheet(s.sheet, s.figures, kDpi, size);
    ASSERT_EQ(page.width, size.width);
    ASSERT_EQ(page.height, size.height);
    const auto ink = [&](int x, int y) { return raster[3 * (static_cast<std::size_t>(y) * 300 + static_cast<std::size_t>(x))] < 255; };
    int dark = 0, clear = 0;
    for (int y = 2; y < size.height - 2; ++y) {
        for (int x = 2; x < size.width - 2; ++x) {
            if (raster[3 * (static_cast<std::size_t>(y) * 300 + static_cast<std::size_t>(x))] == 0) {
                EXPECT_LT(page.At(x, y).r, 80) << x << ", " << y;
                ++dark;
                continue;
            }
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx) near = ink(x + dx, y + dy);
            if (near) continue;
            EXPECT_EQ(page.At(x, y), (Colour { 255, 255, 255 })) << x << ", " << y;
            ++clear;
        }
    }
    EXPECT_GT(dark, 1000);
    EXPECT_GT(clear, 40000);
}

TEST_F(SheetPdf, ATranslucentItemIsLaidOnce)
{
    SmallSheet s(200, 100);
    // There and back in one run, and a second run over it: one layer of half the ink.
    s.Add(PenOf({ kBlack }, 0.6, 0.5), { { { 20, 30 }, { 180, 30 }, { 20, 30 } }, { { 40, 30 }, { 160, 30 } } });
    // Two items over each other: two layers.
    s.Add(PenOf({ kBlack }, 0.6, 0.5), { { { 20, 70 }, { 180, 70 } } });
    s.Add(PenOf({ kBlack }, 0.6, 0.5), { { { 20, 70 }, { 180, 70 } } });
    const Rendered page = Render(s);
    ASSERT_EQ(page.width, 200);
    for (const int x : { 50, 100, 150 }) {
        EXPECT_NEAR(page.At(x, 29).r, 128, 3) << x;
        EXPECT_NEAR(page.At(x, 69).r, 64, 3) << x;
    }
}

TEST_F(SheetPdf, AGradientRunsAlongTheTrace)
{
    SmallSheet s(200, 100);
    const Pen pen = PenOf({ Colour { 255, 0, 0 }, Colour { 0, 0, 255 } }, 0.6);
    std::vector<PixelPoint> points;
    for (int x = 10; x <= 190; x += 2) points.push_back({ static_cast<double>(x), 50 });
    s.Add(pen, { points });
    const Rendered page = Render(s);
    ASSERT_EQ(page.width, 200);
    for (const int x : { 20, 60, 100, 140, 180 }) {
        const Colour want = PenColourAt(pen, (x + 0.5 - 10) / 180), got = page.At(x, 49);
        EXPECT_NEAR(got.r, want.r, 8) << x;
        EXPECT_NEAR(got.g, want.g, 8) << x;
        EXPECT_NEAR(got.b, want.b, 8) << x;
    }
}

TEST(SheetPdfLimits, RefusesAPageLargerThanPdfWritingNothing)
{
    SmallSheet s(100, 100);
    s.sheet.page.paperWidthMm = 5081;
    std::ostringstream out;
    EXPECT_THROW(WriteSheetPdf(out, s.sheet, s.figures), std::invalid_argument);
    EXPECT_EQ(out.str(), "");
    s.sheet.page.paperWidthMm = 5080;
    EXPECT_NO_THROW(WriteSheetPdf(out, s.sheet, s.figures));
}

} // namespace
} // namespace rollograph
