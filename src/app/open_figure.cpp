#include "app/open_figure.h"

#include "app/error_report.h"
#include "app/file_icons.h"
#include "io/picture_files.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace rollograph::app {
namespace {

// How often the replay reports its frames, and so how soon Cancel takes effect.
constexpr int64_t kReportEveryFrames = 256;

// The standard asker: one open dialog at a time; asking again while it is open brings it up.
void AskWithDialog(Services& services, QWidget* parent, const QString& caption, const QString& filter,
                   const SaveAnswer& answer)
{
    services.OpenOnce(DialogKind::OpenFigure, [&]() -> QDialog* {
        auto* dialog = new QFileDialog(parent, caption, PictureFolder(), filter);
        dialog->setIconProvider(FileIcons());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        SizeFileDialog(dialog);
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [answer](const QString& path) { answer(path); });
        QObject::connect(dialog, &QDialog::rejected, dialog, [answer] { answer(QString()); });
        return dialog;
    });
}

} // namespace

QString OpenFigureTitle() { return QCoreApplication::translate("OpenFigure", "Open Figure"); }

QString FigureFilter() { return QCoreApplication::translate("OpenFigure", "Figures (*.png *.svg *.pdf *.gif *.webm *.mp4 *.txt *.rollograph);;All files (*)"); }

void AskForFigure(Services& services, QWidget* parent, SaveAnswer answer)
{
    QWidget* over = services.DialogParent(parent);
    if (services.dialogs.openFile)
        services.dialogs.openFile(over, OpenFigureTitle(), FigureFilter(), std::move(answer));
    else
        AskWithDialog(services, over, OpenFigureTitle(), FigureFilter(), answer);
}

QString DroppedFigurePath(const QMimeData* data)
{
    if (!data || !data->hasUrls()) return QString();
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return QString();
    return urls.front().toLocalFile();
}

void AcceptFigureDrag(QDragEnterEvent* event)
{
    if (!DroppedFigurePath(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

QString TakeFigureDrop(QDropEvent* event)
{
    const QString path = DroppedFigurePath(event->mimeData());
    if (!path.isEmpty()) event->acceptProposedAction();
    return path;
}

QString OpenFailure(const QString& path, const QString& why)
{
    return WithFullStop(QCoreApplication::translate("OpenFigure", "Could not open \"%1\": %2").arg(QuotedPath(path), why));
}

namespace {

// The Start words among the recipe's, nested ones included: the animations to come.
int64_t Starts(const Recipe& recipe)
{
    return std::ranges::count_if(recipe.commands,
                                 [](const Command& word) { return word.kind == Command::Kind::Start; });
}

} // namespace

ReplayTask* ReplayRecipe(RecipeRead read, const QString& title, const QString& doing, QWidget* parent,
                         FigureDone done, FigureFailed failed)
{
    // The worker fills the state; the task hands it over once the thread has ended.
    struct State {
        std::optional<Recipe> recipe;
        Session session;
        bool ran = false;
        std::string why;
    };
    auto state = std::make_shared<State>();
    const auto job = [state, read = std::move(read)](TaskProgress& progress) {
        state->recipe = read(state->why);
        if (!state->recipe) return;
        // The frames to come are told as each animation starts, never counted by a replay of
        // their own, which would cost half as much again as the open's replay.
        EstimatingProgress estimating(progress, Starts(*state->recipe));
        // The session outlives the job, its progress does not.
        struct Detach {
            Session& session;
            ~Detach() { session.SetProgress(nullptr); }
        } detach { state->session };
        state->session.SetProgress(&estimating, kReportEveryFrames);
        state->ran = RunRecipe(state->session, *state->recipe, state->why);
        // The last frames since the last report: the bar ends full, at the figure's frames.
        progress.Total(state->session.Frames());
        progress.Frames(state->session.Frames());
    };
    const auto ended = [state, done = std::move(done), failed = std::move(failed)](bool cancelled,
                                                                                   const QString& fault) {
        // Cancel pressed after the last report still discards the session.
        if (cancelled) return;
        if (!fault.isEmpty()) {
            failed(fault);
        } else if (!state->ran) {
            failed(QString::fromStdString(state->why));
        } else {
            done(state->session, *state->recipe);
        }
    };
    return new ReplayTask(job, title, doing, parent, ended);
}

ReplayTask* ReplayFigure(Services& services, const QString& path, QWidget* parent, FigureDone done,
                         FigureFailed failed)
{
    const std::string file = QFile::encodeName(path).toStdString();
    const QString doing = QCoreApplication::translate("OpenFigure", "Opening \"%1\"…").arg(QuotedPath(QFileInfo(path).fileName()));
    ReplayTask* task = ReplayRecipe([file](std::string& why) { return io::ReadFigureFile(file, why); },
                                    OpenFigureTitle(), doing, parent, std::move(done), std::move(failed));
    task->SetFile(path);
    services.Started(WorkKind::OpenFigure, task);
    return task;
}

} // namespace rollograph::app
