// A sheet of 20 items on A4 written as SVG: five figures of 10 turns (4,001 frames each), each
// held by four items on a grid of 40-mm boxes, turned by item, in four pens, one of them a
// gradient. The figures are replayed once, before the clock runs, as the twin and the Sheet
// window keep them; the output is counted and thrown away, so the time is the writer's own.

#include "core/sheet/item_figure.h"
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

    TwentyItems()
    {
        const char* variants[] = { "", "EditR2=2\n", "EditP=1\n", "SetUvnitrR1\n", "EditR1=5\n" };
        std::vector<std::string> recipes;
        std::vector<std::shared_ptr<const ItemFigure>> replayed;
        for (const char* variant : variants) {
            std::string why;
            recipes.push_back(std::string("rollograph-recipe 1\nEditN=10\n") + variant + "Setting\nStart\n");
            replayed.push_back(ReplayItem(recipes.back(), why));
            if (!replayed.back()) throw std::runtime_error(why);
        }
        Pen pens[4];
        pens[1].colours = { Colour { 0xd6, 0x27, 0x28 } };
        pens[2].colours = { Colour { 0x1f, 0x5f, 0xbf } };
        pens[3].colours = { Colour { 0xd6, 0x27, 0x28 }, Colour { 0x1f, 0x5f, 0xbf } };
        for (int i = 0; i < 20; ++i) {
            SheetItem item;
            item.name = "Item " + std::to_string(i + 1);
            item.recipe = recipes[static_cast<std::size_t>(i % 5)];
            item.pen = pens[i % 4];
            item.xMm = 30 + 50 * (i % 4);
            item.yMm = 35 + 55 * (i / 4);
            item.rotationDeg = 18 * i;
            item.widthMm = 40;
            sheet.items.push_back(item);
            figures.push_back(replayed[static_cast<std::size_t>(i % 5)]);
        }
    }
};

void SheetSvg(benchmark::State& state)
{
    const TwentyItems twenty;
    std::streamsize bytes = 0;
    for (auto _ : state) {
        CountingBuffer buffer;
        std::ostream out(&buffer);
        WriteSheetSvg(out, twenty.sheet, twenty.figures);
        bytes = buffer.bytes;
        benchmark::DoNotOptimize(bytes);
    }
    std::size_t points = 0;
    for (const auto& figure : twenty.figures) points += figure->points.size();
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["points"] = static_cast<double>(points);
}

} // namespace

BENCHMARK(SheetSvg)->Name("sheet/svg_20_items")->Unit(benchmark::kMillisecond);

} // namespace rollograph::bench
