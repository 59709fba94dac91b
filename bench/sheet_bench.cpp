// The sheet as pixels, as a PDF and as an SVG: twenty items on an A4 page, a grid of figures 45 mm wide,
// each turned, five figures four times each (the start values, their 100 turns, an ellipse,
// two other settings), pens 0.3 to 0.8 mm, some translucent, some of three colours. Drawn at
// 300 dpi (2480 x 3508 pixels) into rows and thrown away, written as a PNG at 300 and 600 dpi,
// written as a PDF and as an SVG; the output is counted.

#include "core/sheet/item_figure.h"
#include "core/sheet/sheet_pdf.h"
#include "core/sheet/sheet_png.h"
#include "core/sheet/sheet_raster.h"
#include "core/sheet/sheet_svg.h"
#include "rig.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace rollograph::bench {
namespace {

struct TwentyItems {
    Sheet sheet;
    std::vector<std::shared_ptr<const ItemFigure>> figures;
    std::size_t points = 0;

    TwentyItems()
    {
        const char* recipes[] = {
            "rollograph-recipe 1\nSetting\nStart\n",
            "rollograph-recipe 1\nEditN=100\nSetting\nStart\n",
            "rollograph-recipe 1\nEditY2=60\nEditR0=20\nEditR1=7.5\nEditR2=2.5\nEditP=1.4\nEditN=2\nSetting\nStart\n",
            "rollograph-recipe 1\nEditP=3\nEditN=4\nSetting\nStart\n",
            "rollograph-recipe 1\nEditR1=3.3\nEditN=7\nSetting\nStart\n",
        };
        std::vector<std::shared_ptr<const ItemFigure>> made;
        for (const char* recipe : recipes) {
            std::string why;
            made.push_back(ReplayItem(recipe, why));
            if (!made.back()) throw std::runtime_error("the bench's recipe does not run: " + why);
        }
        for (int i = 0; i < 20; ++i) {
            SheetItem item;
            item.recipe = recipes[i % 5];
            item.widthMm = 45;
            item.xMm = 30 + 50 * (i % 4);
            item.yMm = 30 + 58 * (i / 4);
            item.rotationDeg = 9 * i;
            item.pen.widthMm = 0.3 + 0.1 * (i % 6);
            if (i % 3 == 1) item.pen.opacity = 0.6;
            if (i % 4 == 2) item.pen.colours = { Colour { 220, 30, 30 }, Colour { 30, 160, 30 }, Colour { 30, 30, 220 } };
            item.parts = static_cast<uint8_t>(i % 5 == 0 ? kItemTrace | kItemCourse | kItemCircles : kItemTrace);
            sheet.items.push_back(item);
            figures.push_back(made[static_cast<std::size_t>(i % 5)]);
            points += figures.back()->points.size();
        }
    }
};

const TwentyItems& Items()
{
    static const TwentyItems items;
    return items;
}

void Raster300(benchmark::State& state)
{
    const TwentyItems& t = Items();
    std::vector<uint8_t> rows;
    for (auto _ : state) {
        SheetRaster raster(t.sheet, t.figures, 300);
        const RasterSize size = raster.Size();
        rows.resize(static_cast<std::size_t>(size.width) * 3 * 64);
        for (int top = 0; top < size.height; top += 64) raster.DrawRows(top, std::min(64, size.height - top), rows);
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["points"] = static_cast<double>(t.points);
}

void Png(benchmark::State& state)
{
    const TwentyItems& t = Items();
    const auto dpi = static_cast<int>(state.range(0));
    std::streamsize bytes = 0;
    for (auto _ : state) {
        CountingBuffer buffer;
        std::ostream out(&buffer);
        WriteSheetPng(out, t.sheet, t.figures, dpi);
        bytes = buffer.bytes;
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void Pdf(benchmark::State& state)
{
    const TwentyItems& t = Items();
    std::streamsize bytes = 0;
    for (auto _ : state) {
        CountingBuffer buffer;
        std::ostream out(&buffer);
        WriteSheetPdf(out, t.sheet, t.figures);
        bytes = buffer.bytes;
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void Svg(benchmark::State& state)
{
    const TwentyItems& t = Items();
    std::streamsize bytes = 0;
    for (auto _ : state) {
        CountingBuffer buffer;
        std::ostream out(&buffer);
        WriteSheetSvg(out, t.sheet, t.figures);
        bytes = buffer.bytes;
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["points"] = static_cast<double>(t.points);
}

} // namespace

BENCHMARK(Raster300)->Name("sheet/raster_20_items_a4_300dpi")->Unit(benchmark::kMillisecond);
BENCHMARK(Png)->Name("sheet/png_20_items_a4")->ArgName("dpi")->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(Pdf)->Name("sheet/pdf_20_items_a4")->Unit(benchmark::kMillisecond);
BENCHMARK(Svg)->Name("sheet/svg_20_items_a4")->Unit(benchmark::kMillisecond);

} // namespace rollograph::bench
