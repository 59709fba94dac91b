// Redrawing the Sheet's view from the figures' cache: a 20-item A4 sheet whose items are 20
// different 40,000-frame figures (EditN 100 with the start values, each with its own pen
// length), drawn with QPainter as the view paints them, onto a 1000 x 700 image (the view's
// size in a 1280 x 1024 window), at fit-page and at 400 % of it about the page's centre. The
// replays and their paths are made once, before the timing: one iteration is one whole
// repaint, which should stay under a 60 Hz frame (16 ms).

#include "app/sheet_figures.h"
#include "app/sheet_layers.h"
#include "app/sheet_painter.h"
#include "core/sheet/item_figure.h"
#include "core/sheet/sheet.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

namespace rollograph::bench {
namespace {

constexpr int kItems = 20;
constexpr int kViewWidth = 1000, kViewHeight = 700;

struct RedrawRig {
    Sheet sheet;
    app::SheetDrawings drawings;
    std::string why;
};

// Four columns of five rows of 60 mm figures, every other one turned and in a gradient.
const RedrawRig& Rig()
{
    static const std::unique_ptr<RedrawRig> rig = [] {
        auto made = std::make_unique<RedrawRig>();
        for (int i = 0; i < kItems; ++i) {
            SheetItem item;
            item.recipe = "rollograph-recipe 1\nEditN=100\nEditP=" + std::to_string(1.0 + 0.1 * i) + "\nSetting\nStart\n";
            item.xMm = 30 + 50 * (i % 4);
            item.yMm = 35 + 57 * (i / 4);
            item.widthMm = 60;
            item.rotationDeg = 15.0 * i;
            if (i % 2) item.pen.colours = { { 0xd6, 0x27, 0x28 }, { 0x1f, 0x5f, 0xbf } };
            const std::shared_ptr<const ItemFigure> figure = ReplayItem(item.recipe, made->why);
            if (!figure) return made;
            made->drawings.push_back({ figure, std::make_shared<const app::FigurePaths>(app::PathsOf(*figure)), false });
            made->sheet.items.push_back(item);
        }
        return made;
    }();
    return *rig;
}

void Redraw(benchmark::State& state)
{
    const RedrawRig& rig = Rig();
    if (rig.sheet.items.size() != kItems) {
        state.SkipWithError(rig.why.c_str());
        return;
    }
    const SheetPage& page = rig.sheet.page;
    const double fit = std::min((kViewWidth - 48) / page.WidthMm(), (kViewHeight - 48) / page.HeightMm());
    const double zoom = fit * static_cast<double>(state.range(0)) / 100;
    // The page's centre in the middle of the view.
    const QTransform view(zoom, 0, 0, zoom, kViewWidth / 2.0 - zoom * page.WidthMm() / 2,
                          kViewHeight / 2.0 - zoom * page.HeightMm() / 2);
    QImage image(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    // Kept: the view's repaint at a zoom it has shown, its items' pictures kept; else each
    // repaint makes every picture afresh, on the workers, as the first at a new zoom does.
    const bool kept = state.range(1) != 0;
    app::ScreenLayers layers;
    for (auto _ : state) {
        if (!kept) layers.Sweep();
        QPainter painter(&image);
        app::PaintSheetView(painter, image.rect(), view, rig.sheet, rig.drawings, &layers);
        painter.end();
        layers.Sweep();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["frames_per_item"] = static_cast<double>(rig.drawings.front().figure->frames);
    state.counters["points_per_item"] = static_cast<double>(rig.drawings.front().figure->points.size());
    state.counters["trace_px_per_item"] = rig.drawings.front().figure->traceLengthPx;
}
BENCHMARK(Redraw)
    ->Name("sheet/redraw")
    ->ArgNames({ "zoom_percent_of_fit", "kept" })
    ->ArgsProduct({ { 100, 400 }, { 1, 0 } })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace rollograph::bench
