// The gallery's first paint: the Examples window made over the source tree's examples, shown,
// its files read on a worker and every thumbnail rendered on all cores, then painted once whole.
// One iteration is all of that, from the window's construction to the end of the paint: what a
// user waits from "Examples…" to a full grid. Wall clock: the work runs on the workers.

#include "app/application.h"
#include "app/figure_thumbnails.h"
#include "app/gallery_examples.h"
#include "app/gallery_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <benchmark/benchmark.h>

namespace rollograph::bench {
namespace {

void FirstPaint(benchmark::State& state)
{
    const QString folder = app::ExamplesFolder();
    std::size_t examples = 0;
    for (auto _ : state) {
        app::GalleryWindow window(folder);
        window.show();
        while (!window.Settled()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        benchmark::DoNotOptimize(window.grab());
        examples = window.Examples().size();
    }
    if (examples == 0) state.SkipWithError("no examples found");
    state.counters["examples"] = static_cast<double>(examples);
    state.counters["threads"] = QThread::idealThreadCount();
}
BENCHMARK(FirstPaint)->Name("gallery/first_paint")->Unit(benchmark::kMillisecond)->UseRealTime();

// One thumbnail alone, for the share of the shrinking: a 500 x 500 plane to 160 x 160.
void Shrink(benchmark::State& state)
{
    QImage plane(500, 500, QImage::Format_BGR888);
    plane.fill(Qt::white);
    for (int i = 0; i < 500; ++i) plane.setPixel(i, (i * 7) % 500, qRgb(0, 0, 0));
    for (auto _ : state) benchmark::DoNotOptimize(app::FigureThumbnails::Shrink(plane, app::GalleryWindow::kThumbnailSide));
}
BENCHMARK(Shrink)->Name("gallery/shrink_500_to_160")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace rollograph::bench

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    rollograph::app::UseDevicePixels();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
