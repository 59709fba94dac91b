#include "app/open_figure.h"

#include "app/dialog_parent.h"
#include "app/error_report.h"
#include "core/figures/figure_file.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <memory>
#include <string>
#include <utility>

namespace rollograph::app {
namespace {

// How often the replay reports its frames, and so how soon Cancel takes effect.
constexpr int64_t kReportEveryFrames = 256;

OpenFileAsker& Asker()
{
    static OpenFileAsker asker;
    return asker;
}

// The standard asker: one open dialog at a time; asking again while it is open brings it up.
void AskWithDialog(QWidget* parent, const QString& caption, const QString& filter, SaveAnswer answer)
{
    static QPointer<QFileDialog> open;
    if (open) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* dialog = new QFileDialog(parent, caption, PictureFolder(), filter);
    open = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [answer](const QString& path) { answer(path); });
    QObject::connect(dialog, &QDialog::rejected, dialog, [answer] { answer(QString()); });
    dialog->open();
}

} // namespace

QString OpenFigureTitle() { return QStringLiteral("Open Figure"); }

QString FigureFilter() { return QStringLiteral("Figures (*.png *.svg *.pdf *.txt *.rollograph);;All files (*)"); }

void SetOpenFileAsker(OpenFileAsker asker) { Asker() = std::move(asker); }

void AskForFigure(QWidget* parent, SaveAnswer answer)
{
    const OpenFileAsker ask = Asker() ? Asker() : OpenFileAsker(AskWithDialog);
    ask(DialogParent(parent), OpenFigureTitle(), FigureFilter(), std::move(answer));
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

std::optional<Recipe> ReadFigureFile(const QString& path, QString& why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
        return std::nullopt;
    }
    // One byte past the limit tells a file that is too large, whatever its size claims.
    const QByteArray bytes = file.read(qint64(kMaxFigureFileBytes) + 1);
    if (file.error() != QFileDevice::NoError) {
        why = file.errorString();
        return std::nullopt;
    }
    if (std::size_t(bytes.size()) > kMaxFigureFileBytes) {
        why = QStringLiteral("the file is larger than %1 MiB").arg(kMaxFigureFileBytes >> 20);
        return std::nullopt;
    }
    std::string reason;
    std::optional<Recipe> recipe =
        ReadFigureRecipe(std::string_view(bytes.constData(), std::size_t(bytes.size())), reason);
    if (!recipe) why = QString::fromStdString(reason);
    return recipe;
}

QString OpenFailure(const QString& path, const QString& why)
{
    return WithFullStop(QStringLiteral("Could not open \"%1\": %2").arg(QDir::toNativeSeparators(path), why));
}

ReplayTask* ReplayFigure(Recipe recipe, const QString& path, QWidget* parent, FigureDone done, FigureFailed failed)
{
    // The worker fills the state; the task hands it over once the thread has ended.
    struct State {
        Recipe recipe;
        Session session;
        bool ran = false;
        std::string why;
    };
    auto state = std::make_shared<State>();
    state->recipe = std::move(recipe);
    const auto job = [state](ReplayProgress& progress) {
        state->session.SetProgress(&progress, kReportEveryFrames);
        state->ran = RunRecipe(state->session, state->recipe, state->why);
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
            done(state->session, state->recipe);
        }
    };
    const QString doing = QStringLiteral("Opening \"%1\"\u2026").arg(QFileInfo(path).fileName());
    return new ReplayTask(job, OpenFigureTitle(), doing, parent, ended);
}

} // namespace rollograph::app
