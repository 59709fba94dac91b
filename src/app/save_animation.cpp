#include "app/save_animation.h"

#include "app/application.h"
#include "app/error_report.h"
#include "app/replay_task.h"
#include "app/save_dialog.h"
#include "app/save_places.h"
#include "core/recipe/command.h"
#include "io/animation_file.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <memory>
#include <utility>

namespace rollograph::app {
namespace {

QString Suffix(AnimationFormat format)
{
    const std::string_view extension = FileFormatOf(format).extension;
    return QString::fromLatin1(extension.data(), qsizetype(extension.size()));
}

// The filter's format, or the default for a filter not offered.
AnimationFormat FormatOfFilter(const QString& filter)
{
    for (const AnimationFilter& f : AnimationFilters())
        if (f.filter == filter) return f.format;
    return AnimationFilters().front().format;
}

// A name typed whose extension is no animation's takes the chosen format's ("fig.jpg" becomes
// "fig.jpg.gif"): the file is what its name says.
QString AnimationNameForFilter(const QString& typed, const QString& filter)
{
    if (AnimationFormatForName(QFileInfo(typed).fileName().toStdString())) return typed;
    return typed + QLatin1Char('.') + Suffix(FormatOfFilter(filter));
}

const QString kFormatKey = QStringLiteral("Saving/animationFormat");

// The extension of the last animation saved, in this run or the last; the first filter's before.
QString& LastSuffix()
{
    static QString suffix = [] {
        const QString stored = StoredSetting(kFormatKey);
        for (const AnimationFilter& f : AnimationFilters())
            if (Suffix(f.format) == stored) return stored;
        return Suffix(AnimationFilters().front().format);
    }();
    return suffix;
}

// The standard asker: the save dialog with the Duration and Scale choices below the file's
// name; one at a time, asking again brings it up.
void AskWithDialog(Services& services, QWidget* parent, const QString& proposed, const AnimationAnswer& answer)
{
    services.OpenOnce(DialogKind::SaveAnimation, [&]() -> QDialog* {
        QStringList filters;
        for (const AnimationFilter& f : AnimationFilters()) filters << f.filter;
        QFileDialog* dialog = NewSaveDialog(parent, SaveAnimationTitle(), proposed, filters.join(QStringLiteral(";;")),
                                            AnimationNameForFilter);
        auto* duration = new QComboBox(dialog);
        for (const DurationChoice& c : DurationChoices()) duration->addItem(c.label, c.seconds);
        duration->setAccessibleName(QCoreApplication::translate("SaveAnimation", "Duration"));
        auto* scale = new QComboBox(dialog);
        for (const int times : { 1, 2 })
            scale->addItem(QCoreApplication::translate("SaveAnimation", "%1x (%2 x %2 pixels)").arg(times).arg(times * kPlaneSide), times);
        scale->setAccessibleName(QCoreApplication::translate("SaveAnimation", "Scale"));
        if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
            const int row = grid->rowCount();
            auto* durationLabel = new QLabel(QCoreApplication::translate("SaveAnimation", "&Duration:"), dialog);
            durationLabel->setBuddy(duration);
            auto* scaleLabel = new QLabel(QCoreApplication::translate("SaveAnimation", "S&cale:"), dialog);
            scaleLabel->setBuddy(scale);
            grid->addWidget(durationLabel, row, 0);
            grid->addWidget(duration, row, 1);
            grid->addWidget(scaleLabel, row + 1, 0);
            grid->addWidget(scale, row + 1, 1);
        }
        // The file name's extension chooses the format; a name typed without one takes the filter's.
        const auto formatOf = [dialog](const QString& path) {
            const std::optional<AnimationFormat> named =
                AnimationFormatForName(QFileInfo(path).fileName().toStdString());
            return named ? *named : FormatOfFilter(dialog->selectedNameFilter());
        };
        const auto follow = [dialog, scale](const QString& filter) {
            const AnimationFormat format = FormatOfFilter(filter);
            dialog->setDefaultSuffix(Suffix(format));
            // A name with another format's extension takes the chosen one's.
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                const QString typed = name->text();
                if (AnimationFormatForName(QFileInfo(typed).fileName().toStdString()).value_or(format) != format)
                    name->setText(typed.left(typed.lastIndexOf(QLatin1Char('.')) + 1) + Suffix(format));
            }
            // An animated SVG is drawn, not made of pixels: it has no scale.
            scale->setEnabled(FileFormatOf(format).scaled);
        };
        // The proposed name's format is the one chosen.
        const std::optional<AnimationFormat> proposedFormat =
            AnimationFormatForName(QFileInfo(proposed).fileName().toStdString());
        for (const AnimationFilter& f : AnimationFilters())
            if (proposedFormat == f.format) dialog->selectNameFilter(f.filter);
        follow(dialog->selectedNameFilter());
        QObject::connect(dialog, &QFileDialog::filterSelected, dialog, follow);
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [=](const QString& path) {
            AnimationRequest request { path, formatOf(path), { } };
            request.options.timing.seconds = duration->currentData().toDouble();
            request.options.scale = scale->currentData().toInt();
            answer(request);
        });
        QObject::connect(dialog, &QDialog::rejected, dialog, [answer] { answer(std::nullopt); });
        return dialog;
    });
}

// The counting replay's frames go to the task's counting pass and its count to the bar's
// total; the drawing replay's are the task's frames: one bar, each frame counted once.
struct BothReplays final : AnimationProgress {
    // An animated SVG is drawn by a single replay, with no count before it.
    BothReplays(TaskProgress& owner, AnimationFormat format) : task(owner), counted(format == AnimationFormat::Svg) { }
    void Frames(int64_t framesSoFar) override
    {
        if (counted) {
            task.Frames(framesSoFar);
        } else {
            task.Counting().Frames(framesSoFar);
        }
    }
    void Word() override { task.Word(); }
    void Counted(int64_t frames) override
    {
        counted = true;
        task.Total(frames);
    }
    TaskProgress& task;
    bool counted;
};

// How much of the bar the counting replay takes: without pixels and encoder, it is a small
// part of the time that drawing and encoding the frames take.
constexpr double kCountingShare = 0.1;

// Warns over `parent`; the text ends in a full stop.
void WarnAnimation(Services& services, QWidget* parent, const QString& text)
{
    services.Warn(parent, SaveAnimationTitle(), WithFullStop(text));
}

void SaveInBackground(Services& services, const AnimationRequest& request, std::string recipe, QWidget* parent)
{
    struct Outcome {
        QString reason;
        bool written = false;
    };
    auto outcome = std::make_shared<Outcome>();
    const auto job = [outcome, recipe = std::move(recipe), request](TaskProgress& progress) {
        BothReplays both(progress, request.format);
        std::string why;
        outcome->written = io::WriteAnimationFile(QFile::encodeName(request.path).toStdString(), recipe,
                                                  request.format, request.options, why, &both);
        outcome->reason = QString::fromStdString(why);
    };
    const QPointer<QWidget> owner(parent);
    // Closing the plane meanwhile ends the program only once the file is written.
    auto working = std::make_shared<WorkScope>();
    const QString path = request.path;
    const auto ended = [&services, outcome, path, owner, working](bool cancelled, const QString& fault) {
        RunHandler(services, [&] {
            if (outcome->written) {
                const QString folderForgotten = RememberPictureFolder(path);
                const QString forgotten = RememberAnimationFormat(path);
                services.WarnForgotten(owner, SaveAnimationTitle(), forgotten.isEmpty() ? folderForgotten : forgotten);
                return;
            }
            if (cancelled) return;
            WarnAnimation(services, owner, QCoreApplication::translate("SaveAnimation", "Could not save the animation to \"%1\": %2")
                                     .arg(QuotedPath(path), fault.isEmpty() ? outcome->reason : fault));
        });
    };
    const QString doing = QCoreApplication::translate("SaveAnimation", "Saving \"%1\"…").arg(QuotedPath(QFileInfo(path).fileName()));
    auto* task = new ReplayTask(job, SaveAnimationTitle(), doing, services.DialogParent(parent), ended);
    task->SetCountingShare(kCountingShare);
    task->SetFile(path);
    services.Started(WorkKind::SaveAnimation, task);
}

} // namespace

const std::vector<AnimationFilter>& AnimationFilters()
{
    static const std::vector<AnimationFilter> filters = [] {
        std::vector<AnimationFilter> all;
        for (const AnimationFileFormat& row : AnimationFileFormats())
            all.push_back({ QString::fromStdString(row.Filter()), row.format });
        return all;
    }();
    return filters;
}

const std::vector<DurationChoice>& DurationChoices()
{
    static const std::vector<DurationChoice> choices = {
        { QCoreApplication::translate("SaveAnimation", "As the slider paced it"), 0 },
        { QCoreApplication::translate("SaveAnimation", "At most 10 s"), 10 },
        { QCoreApplication::translate("SaveAnimation", "At most 30 s"), 30 },
        { QCoreApplication::translate("SaveAnimation", "At most 60 s"), 60 },
    };
    return choices;
}

QString RememberAnimationFormat(const QString& path)
{
    const std::optional<AnimationFormat> format = AnimationFormatForName(QFileInfo(path).fileName().toStdString());
    LastSuffix() = Suffix(format.value_or(AnimationFilters().front().format));
    return RememberSetting(kFormatKey, LastSuffix());
}

QString SaveAnimationTitle() { return QCoreApplication::translate("SaveAnimation", "Save Animation"); }

void SaveAnimation(Services& services, QWidget* parent, std::string recipe, const QString& stem)
{
    if (services.RefusedWhileRunning(WorkKind::SaveAnimation, parent)) return;
    if (recipe.empty()) {
        WarnAnimation(services, parent,
                      QCoreApplication::translate("SaveAnimation", "The figure has no recipe to draw its animation from: draw one first"));
        return;
    }
    const QPointer<QWidget> owner(parent);
    AnimationAnswer answer = [&services, recipe = std::move(recipe),
                              owner](const std::optional<AnimationRequest>& request) {
        RunHandler(services, [&] {
            if (!request || request->path.isEmpty() || services.RefusedWhileRunning(WorkKind::SaveAnimation, owner))
                return;
            SaveInBackground(services, *request, recipe, owner);
        });
    };
    QWidget* over = services.DialogParent(parent);
    const QString proposed = FreeName(PictureFolder(), stem, LastSuffix());
    if (services.dialogs.animation)
        services.dialogs.animation(over, proposed, std::move(answer));
    else
        AskWithDialog(services, over, proposed, answer);
}

} // namespace rollograph::app
