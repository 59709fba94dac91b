#include "app/open_figure.h"

#include "app/error_report.h"
#include "core/figure_file.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <string>
#include <utility>

namespace rollograph::app {
namespace {

// How often the replay reports its frames, and so how soon Cancel takes effect.
constexpr int64_t kReportEveryFrames = 256;
// The progress dialog waits this long before it shows, and then shows the count this often.
constexpr int kProgressDelayMs = 500;
constexpr int kProgressUpdateMs = 100;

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

// Thrown out of the replay's progress report when Cancel was pressed.
struct Cancelled { };

} // namespace

QString OpenFigureTitle() { return QStringLiteral("Open Figure"); }

QString FigureFilter() { return QStringLiteral("Figures (*.png *.svg *.pdf *.txt *.rollograph);;All files (*)"); }

void SetOpenFileAsker(OpenFileAsker asker) { Asker() = std::move(asker); }

void AskForFigure(QWidget* parent, SaveAnswer answer)
{
    const OpenFileAsker ask = Asker() ? Asker() : OpenFileAsker(AskWithDialog);
    ask(parent, OpenFigureTitle(), FigureFilter(), std::move(answer));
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
    const std::optional<std::string> text =
        FindRecipeText(std::string_view(bytes.constData(), std::size_t(bytes.size())), reason);
    std::optional<Recipe> recipe = text ? ReadRecipe(*text, reason) : std::nullopt;
    if (!recipe) why = QString::fromStdString(reason);
    return recipe;
}

QString OpenFailure(const QString& path, const QString& why)
{
    return WithFullStop(QStringLiteral("Could not open \"%1\": %2").arg(QDir::toNativeSeparators(path), why));
}

// What the worker thread owns while it runs; the UI thread reads it once the thread has ended,
// except the two atomics, which both sides use throughout.
struct FigureReplay::Job final : ReplayProgress {
    Recipe recipe;
    Session session;
    std::atomic<int64_t> frames { 0 };
    std::atomic<bool> cancel { false };
    std::optional<RunError> error;
    std::string fault;  // an exception other than the arithmetic ones the session reports itself
    bool cancelled = false;

    void Frames(int64_t framesSoFar) override
    {
        frames.store(framesSoFar, std::memory_order_relaxed);
        if (cancel.load(std::memory_order_relaxed)) throw Cancelled { };
    }

    void Run()
    {
        session.SetProgress(this, kReportEveryFrames);
        try {
            error = session.Run(recipe.commands);
        } catch (const Cancelled&) {
            cancelled = true;
        } catch (const std::exception& e) {
            fault = e.what();
        } catch (...) {
            fault = "the replay failed";
        }
        frames.store(session.Frames(), std::memory_order_relaxed);
    }
};

FigureReplay::FigureReplay(Recipe recipe, const QString& path, QWidget* parent, Done done, Failed failed)
    : QObject(parent), job_(std::make_shared<Job>()), name_(QFileInfo(path).fileName()), done_(std::move(done)),
      failed_(std::move(failed))
{
    job_->recipe = std::move(recipe);

    progress_ = new QProgressDialog(QStringLiteral("Opening \"%1\"\u2026").arg(name_), QStringLiteral("Cancel"), 0, 0,
                                    parent);
    progress_->setWindowTitle(OpenFigureTitle());
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setMinimumDuration(kProgressDelayMs);
    progress_->setValue(0);
    connect(progress_, &QProgressDialog::canceled, this, &FigureReplay::Cancel);
    ticker_ = new QTimer(this);
    connect(ticker_, &QTimer::timeout, this, &FigureReplay::ShowProgress);
    ticker_->start(kProgressUpdateMs);

    thread_ = QThread::create([job = job_] { job->Run(); });
    connect(thread_, &QThread::finished, this, &FigureReplay::Finish, Qt::QueuedConnection);
    thread_->start();
}

FigureReplay::~FigureReplay()
{
    job_->cancel = true;
    thread_->wait();
    delete thread_;
    delete progress_;
}

void FigureReplay::Cancel() { job_->cancel = true; }

int64_t FigureReplay::Frames() const { return job_->frames.load(std::memory_order_relaxed); }

void FigureReplay::ShowProgress()
{
    if (progress_)
        progress_->setLabelText(QStringLiteral("Opening \"%1\"\u2026\n%2 frames replayed").arg(name_).arg(Frames()));
}

void FigureReplay::Finish()
{
    finished_ = true;
    ticker_->stop();
    thread_->wait();
    delete progress_;
    deleteLater();
    Job& job = *job_;
    // Cancel pressed after the last report still discards the session.
    if (job.cancelled || job.cancel) return;
    if (!job.fault.empty()) {
        failed_(QString::fromStdString(job.fault));
    } else if (job.error) {
        failed_(QStringLiteral("line %1: %2")
                    .arg(job.recipe.lines[job.error->index])
                    .arg(QString::fromStdString(job.error->reason)));
    } else {
        done_(job.session, job.recipe);
    }
}

} // namespace rollograph::app
