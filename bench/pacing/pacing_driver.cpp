// Runs the desktop program's own windows (the app library, the same code as `rollograph`
// without its main) and presses its buttons as a user would: "Setting", then "Start" with the
// slider at the top. Measures how long the animation lasts from the tick that ends its first
// frame's wait to the return of Roll, and how much CPU time the process spends meanwhile.
//
//   rollograph_pacing [SLIDER]     SLIDER: the slider position, 1 (top, the default) to 10

#include "app/ControlPanel.h"
#include "app/services.h"

#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds()
{
    rusage u { };
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

} // namespace

int main(int argc, char** argv)
{
    const int slider = argc > 1 ? std::atoi(argv[1]) : 1;
    QApplication app(argc, argv);
    rollograph::app::Services services;
    auto* panel = new TControl_Panel(services);

    bool rolling = false;
    std::vector<Clock::time_point> ticks;
    ticks.reserve(4096);
    double cpuAtFirstTick = 0;
    // Connected after the panel's own handler, so it runs once Timer1Timer has run.
    QObject::connect(panel->Timer1(), &QTimer::timeout, [&] {
        if (!rolling) return;
        ticks.push_back(Clock::now());
        if (ticks.size() == 1) cpuAtFirstTick = CpuSeconds();
    });

    int exitCode = 0;
    // Well after the first tick, which comes a second after start and sets the slider's period.
    QTimer::singleShot(1500, [&] {
        panel->TrackBar1()->setValue(slider);
        panel->Button2()->click();  // "Setting"
        // Let the new period take effect at the next tick, as the slider would.
        QTimer::singleShot(300, [&] {
            const Clock::time_point clicked = Clock::now();
            rolling = true;
            panel->Start_Button()->click();  // "Start": returns when the animation has ended
            const Clock::time_point ended = Clock::now();
            const double cpuAtEnd = CpuSeconds();
            rolling = false;

            const int frames = static_cast<int>(ticks.size());
            const double period = 0.020 * slider;
            if (frames < 2) {
                std::printf("pacing: only %d ticks during the animation\n", frames);
                exitCode = 1;
                QApplication::exit(exitCode);
                return;
            }
            const double span = Seconds(ended - ticks.front());
            // The first frame's wait (click to first tick) is not counted; the span covers the
            // remaining frames - 1 periods plus the last erase pass.
            const double length = span * frames / (frames - 1);
            const double nominal = period * frames;
            const double cpu = cpuAtEnd - cpuAtFirstTick;
            double shortest = 1e9, longest = 0;
            for (std::size_t i = 1; i < ticks.size(); ++i) {
                const double d = Seconds(ticks[i] - ticks[i - 1]);
                shortest = std::min(shortest, d);
                longest = std::max(longest, d);
            }
            std::printf("pacing: slider %d (period %.0f ms), %d frames (one tick per frame's wait)\n",
                        slider, period * 1e3, frames);
            std::printf("  click to first tick             %8.3f s (not counted)\n", Seconds(ticks.front() - clicked));
            std::printf("  first tick to end of Roll       %8.3f s (%d periods: %.3f s expected)\n", span,
                        frames - 1, period * (frames - 1));
            std::printf("  tick intervals                  %8.2f ms .. %.2f ms\n", shortest * 1e3, longest * 1e3);
            std::printf("  animation length, %d frames    %8.3f s against %.3f s: %+.2f%%   target within 1%%: %s\n",
                        frames, length, nominal, (length / nominal - 1) * 100,
                        std::fabs(length / nominal - 1) <= 0.01 ? "met" : "MISSED");
            std::printf("  CPU time (user + system)        %8.3f s over %.3f s = %.2f%% of one core   target <= 5%%: %s\n",
                        cpu, span, cpu / span * 100, cpu / span <= 0.05 ? "met" : "MISSED");
            std::fflush(stdout);
            QApplication::exit(exitCode);
        });
    });
    QApplication::exec();
    delete Control_Panel;
    return exitCode;
}
