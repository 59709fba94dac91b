/*
 * Measures a recipe's plot in a background task and reports the result in a message box. The
 * function returns once the task is created; the job fills a shared outcome, and the closing
 * callback reads it to choose between a warning and the statistics. A cancelled run shows nothing.
 */
#include "app/figure_statistics.h"

#include "app/services.h"
#include "app/error_report.h"
#include "app/picture.h"
#include "app/replay_task.h"
#include "core/figures/figure_export.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>

#include <memory>
#include <optional>

namespace rollograph::app {

QString FigureStatisticsTitle() { return QCoreApplication::translate("FigureStatistics", "Figure Statistics"); }

void ShowFigureStatistics(Services& services, QWidget* parent, std::string recipe, const PageSettings& settings)
{
    if (recipe.empty()) {
        services.Warn(parent, FigureStatisticsTitle(), QCoreApplication::translate("FigureStatistics", "The picture has no recipe to measure it from."));
        return;
    }
    struct Outcome {
        std::optional<PlotStatistics> stats;
        std::string why;
    };
    // Both callbacks hold this pointer, so the outcome outlives this function's return, whichever
    // of them is released last.
    auto outcome = std::make_shared<Outcome>();
    const PageSetup setup = settings.setup;
    // The recipe and page setup are captured by value, since the job may run after the caller's
    // arguments are gone.
    const auto job = [outcome, setup, recipe = std::move(recipe)](ReplayProgress& progress) {
        outcome->stats = MeasureFigure(recipe, setup, outcome->why, &progress);
    };
    // Becomes null if the window is destroyed during the measuring, where a plain pointer would
    // dangle.
    const QPointer<QWidget> owner(parent);
    // `services` is captured by reference and so must outlive the task.
    const auto ended = [&services, outcome, setup, owner](bool cancelled, const QString& fault) {
        RunHandler(services, [&] {
            if (cancelled) return;
            // A fault reported by the task takes precedence over the reason left by MeasureFigure;
            // missing statistics count as failure even without a fault.
            if (!fault.isEmpty() || !outcome->stats) {
                const QString reason = fault.isEmpty() ? QString::fromStdString(outcome->why) : fault;
                services.Warn(owner, FigureStatisticsTitle(),
                     WithFullStop(QCoreApplication::translate("FigureStatistics", "Could not measure the figure: %1").arg(reason)));
                return;
            }
            std::string why;
            // The layout serves the heading alone: if it fails, the statistics are still shown,
            // without the line that describes the page.
            const std::optional<PageLayout> layout = LayOutPage(setup, Session::kPlaneSize, Session::kPlaneSize, why);
            // The figures' own words come from the core, in English.
            const QString text = (layout ? QCoreApplication::translate("FigureStatistics", "The trace on %1:")
                                                   .arg(QString::fromStdString(DescribePage(setup, *layout)))
                                               + QStringLiteral("\n\n")
                                         : QString())
                                 + QString::fromStdString(StatisticsText(*outcome->stats));
            // On the heap because open() returns at once; WA_DeleteOnClose then frees the box when
            // the user closes it.
            auto* box = new QMessageBox(QMessageBox::Information, FigureStatisticsTitle(),
                                        text.trimmed(), QMessageBox::Ok,
                                        services.DialogParent(owner));
            box->setObjectName(FigureStatisticsTitle());
            box->setTextFormat(Qt::PlainText);
            box->setTextInteractionFlags(Qt::TextSelectableByMouse);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        });
    };
    new ReplayTask(job, FigureStatisticsTitle(), QCoreApplication::translate("FigureStatistics", "Measuring the figure…"),
                   services.DialogParent(parent), ended);
}

} // namespace rollograph::app
