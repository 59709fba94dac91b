/*
 * Puts dialogs, warnings and error reports over a suitable window, and keeps track of the open
 * dialog and the running task of each kind. Warnings and reports go to a replacement in `dialogs`
 * when one is set, else to a standard box. Open dialogs and tasks are held by QPointer, which
 * becomes null when its object is deleted, so nothing has to be signed off here. A caller asks
 * RefusedWhileRunning before it starts a task and calls Started afterwards, or the next request
 * would not be refused.
 */
#include "app/services.h"

#include "app/error_report.h"
#include "app/open_figure.h"
#include "app/picture.h"
#include "app/save_animation.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include <exception>
#include <utility>

namespace rollograph::app {
namespace {

bool OnScreen(const QWidget* window) { return window && window->isVisible() && !window->isMinimized(); }

// How a refusal names its kind of task: the dialog's title, what is happening to the file and
// what to do again.
struct WorkWords {
    QString (*title)();
    const char* refusal;  // the whole sentence, for the translations' grammar
};

WorkWords Words(WorkKind kind)
{
    // The macro only marks the text for the translation tools; RefusedWhileRunning looks the
    // translation up when it shows the warning.
    const WorkWords saving = { SavePictureTitle, QT_TRANSLATE_NOOP("Services", "\"%1\" is still being saved. Save again once it is done.") };
    switch (kind) {
    case WorkKind::SavePicture: return saving;
    case WorkKind::SaveAnimation: return { SaveAnimationTitle, saving.refusal };
    case WorkKind::OpenFigure:
        return { OpenFigureTitle, QT_TRANSLATE_NOOP("Services", "\"%1\" is still being opened. Open again once it is done.") };
    }
    return saving;
}

} // namespace

Services::Services(std::unique_ptr<PacingClock> clock)
    : clock_(clock ? std::move(clock) : std::make_unique<RealClock>())
{
}

Services::~Services() = default;

void Services::SetWindows(QWidget* panel, QWidget* plane)
{
    panel_ = panel;
    plane_ = plane;
}

// For example, work started from a minimised plane while the panel is showing gets its dialogs
// over the panel. With neither on screen, the plane's own window is returned.
QWidget* Services::DialogParent(QWidget* from) const
{
    if (!from) return nullptr;
    QWidget* window = from->window();
    if (OnScreen(window)) return window;
    QWidget* other = nullptr;
    if (window == plane_) other = panel_;
    if (window == panel_) other = plane_;
    return OnScreen(other) ? other : window;
}

void Services::Warn(QWidget* parent, const QString& title, const QString& text, std::function<void()> closed)
{
    QWidget* over = DialogParent(parent);
    if (dialogs.warn) {
        dialogs.warn(over, title, text);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, over);
    // Warnings quote file names and contents: never taken for markup or links.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The box is the connection's context and deletes itself on closing. If its parent is
    // destroyed first, the box goes with it and `closed` is dropped.
    if (closed)
        QObject::connect(box, &QMessageBox::finished, box,
                         [this, closed = std::move(closed)] { RunHandler(*this, closed); });
    box->open();
}

void Services::WarnForgotten(QWidget* parent, const QString& title, const QString& why)
{
    // An empty `why` returns before the flag is set, so a successful save does not use up the one
    // warning.
    if (why.isEmpty() || forgottenTold_) return;
    forgottenTold_ = true;
    Warn(parent, title, WithFullStop(QCoreApplication::translate("Services", "The file was saved, but its folder and format will be "
                                                    "forgotten when the program ends: %1").arg(why)));
}

void Services::ReportError(const QString& message)
{
    const QString title = CurrentApplicationTitle();
    const QString text = WithFullStop(message);
    if (dialogs.report) {
        dialogs.report(title, text);
        return;
    }
    // Over the window the user was working in, the one whose event ran the handler; else over
    // whichever of the program's windows is on screen.
    QWidget* from = QApplication::activeWindow();
    if (!from) from = panel_;
    ShowErrorBox(DialogParent(from), title, text);
}

// The bare `throw` raises the current exception again to learn its type; with none being handled
// it would end the program. The outer catch is needed because an exception leaving a noexcept
// function ends the program too.
void Services::ReportCurrentException() noexcept
{
    try {
        try {
            throw;
        } catch (const std::exception& e) {
            ReportError(QString::fromUtf8(e.what()));
        } catch (...) {
            ReportError(QCoreApplication::translate("Services", "Unknown error"));
        }
    } catch (...) {
        // Reporting itself failed (no memory for the box): nothing more can be said.
    }
}

void Services::OpenOnce(DialogKind kind, const std::function<QDialog*()>& make)
{
    QPointer<QDialog>& open = open_[static_cast<std::size_t>(kind)];
    if (open) {
        open->raise();
        open->activateWindow();
        return;
    }
    // When `make` throws or returns null, the slot stays empty and the next call tries again.
    open = make();
    if (open) open->open();
}

ReplayTask* Services::Running(WorkKind kind) const
{
    const QPointer<ReplayTask>& task = running_[static_cast<std::size_t>(kind)];
    // A task object may outlive its work, so the pointer alone does not show that it is still
    // running.
    return task && task->Running() ? task.data() : nullptr;
}

void Services::Started(WorkKind kind, ReplayTask* task) { running_[static_cast<std::size_t>(kind)] = task; }

bool Services::RefusedWhileRunning(WorkKind kind, QWidget* parent)
{
    const ReplayTask* task = Running(kind);
    if (!task) return false;
    const WorkWords words = Words(kind);
    Warn(parent, words.title(),
         QCoreApplication::translate("Services", words.refusal).arg(QuotedPath(QFileInfo(task->File()).fileName())));
    return true;
}

QString FreeName(const QString& folder, const QString& stem, const QString& suffix)
{
    const QDir dir(folder);
    QString path = dir.filePath(stem + QLatin1Char('.') + suffix);
    // With fig.svg and fig-2.svg in the folder, the proposal is fig-3.svg. The name is not
    // reserved: another program may take it before the save.
    for (int n = 2; QFileInfo::exists(path); ++n) path = dir.filePath(QStringLiteral("%1-%2.%3").arg(stem).arg(n).arg(suffix));
    return path;
}

} // namespace rollograph::app
