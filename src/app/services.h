#pragma once
// The shell's services: what the windows, and the work they start, need of the program around
// them, in one object that the application creates and hands to both windows. The questions
// put to the user (real dialogs by default; tests hand in their own answers), warnings and
// error reports over the right window, one dialog of a kind open at a time, one task of a kind
// running at a time, and the clock that paces the animation. Nothing of it is global: each object serves the
// windows it was handed to.

#include "app/pacing_clock.h"
#include "app/replay_task.h"

#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

namespace rollograph::app {

struct AnimationRequest;

// Receives the file chosen in a save or open dialog; an empty string means the user cancelled.
using SaveAnswer = std::function<void(const QString& path)>;
// Asks for the file to save to, starting at `proposed`, with `filter` the name filters separated
// by ";;", and calls `answer` exactly once, now or later, unless `parent` is destroyed first.
using SaveFileAsker = std::function<void(QWidget* parent, const QString& caption, const QString& proposed,
                                         const QString& filter, SaveAnswer answer)>;
// Asks for a file to open, as SaveFileAsker does, proposing none.
using OpenFileAsker = std::function<void(QWidget* parent, const QString& caption, const QString& filter,
                                         SaveAnswer answer)>;
// Receives Save Animation's answer (app/save_animation.h): nothing when the user cancelled.
using AnimationAnswer = std::function<void(const std::optional<AnimationRequest>& request)>;
// Asks over `parent`, starting at the file `proposed`, and calls `answer` once, now or later,
// unless `parent` goes first.
using AnimationAsker = std::function<void(QWidget* parent, const QString& proposed, AnimationAnswer answer)>;
// Asks `text` under `title` over `parent` and calls `answer` once, now or later, with whether
// to go on (app/large_file.h).
using LargeFileAsker =
    std::function<void(QWidget* parent, const QString& title, const QString& text, std::function<void(bool)> answer)>;
// Asks whether and where to print: calls `answer(true)` once `printer` is set to print, or
// `answer(false)` (app/print_figure.h).
using PrintAsker = std::function<void(QWidget* parent, QPrinter& printer, std::function<void(bool)> answer)>;
// Tells the user that something failed, over `parent`.
using Warner = std::function<void(QWidget* parent, const QString& title, const QString& text)>;
// Shows an error report (title, text).
using ErrorReporter = std::function<void(const QString& title, const QString& text)>;

// The questions put to the user, and where warnings and error reports go. An empty function is
// the standard one: a dialog opened over the window asked for, returning at once (the error
// box alone runs modal).
struct Dialogs {
    SaveFileAsker saveFile;    // Save Picture's file: the save dialog with Page Setup… (app/picture.h)
    OpenFileAsker openFile;    // Open Figure's file (app/open_figure.h)
    AnimationAsker animation;  // Save Animation's file, duration and scale (app/save_animation.h)
    LargeFileAsker largeFile;  // a large file's Save or Cancel (app/large_file.h)
    PrintAsker print;          // the print dialog (app/print_figure.h)
    Warner warn;               // a warning box; a replaced one is told instead
    ErrorReporter report;      // the error box (app/error_report.h)
};

// The dialogs of which one of a kind is open at a time.
enum class DialogKind { SavePicture, SaveAnimation, OpenFigure, PageSetup, About };
inline constexpr int kDialogKinds = 5;

// The tasks of which one of a kind runs at a time; one of another kind may run beside it.
enum class WorkKind { SavePicture, SaveAnimation, OpenFigure };
inline constexpr int kWorkKinds = 3;

class Services {
public:
    // The standard services, on `clock` (real time when null).
    explicit Services(std::unique_ptr<PacingClock> clock = nullptr);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    Dialogs dialogs;

    // The program's two windows, the control panel and the plane, once they exist.
    void SetWindows(QWidget* panel, QWidget* plane);
    // The window that a dialog, a progress or a warning comes over: `from`'s window while it is
    // shown and not minimised; else the other of the two windows while that one is; else
    // `from`'s window. Null gives null.
    QWidget* DialogParent(QWidget* from) const;

    // A warning over DialogParent(parent), through dialogs.warn. The standard one is a
    // QMessageBox warning, opened, not run, its text plain; `closed` runs once the user has
    // closed it. A replaced warner is told and ends it there: `closed` never runs.
    void Warn(QWidget* parent, const QString& title, const QString& text, std::function<void()> closed = { });
    // Tells the user, once for these services, that a file saved has its folder and format
    // forgotten at the end, `why` being the reason; nothing when `why` is empty.
    void WarnForgotten(QWidget* parent, const QString& title, const QString& why);
    // Reports an error message (as an exception's what() gives it), ended with a full stop and
    // titled after the program, through dialogs.report: the standard error box comes over the
    // active window, else the control panel.
    void ReportError(const QString& message);
    // Reports the exception being handled; call only inside a catch block.
    void ReportCurrentException() noexcept;

    // One dialog of each kind at a time: opens the dialog `make` returns (it deletes itself on
    // close), or, while one of `kind` is open, brings that one up instead and makes none.
    void OpenOnce(DialogKind kind, const std::function<QDialog*()>& make);

    // The task of `kind` under way, or null.
    ReplayTask* Running(WorkKind kind) const;
    // `task`, started now, is the one of its kind under way until it ends.
    void Started(WorkKind kind, ReplayTask* task);
    // While a task of `kind` runs, another is refused with a warning over `parent` naming the
    // file still being saved or opened; whether it was.
    bool RefusedWhileRunning(WorkKind kind, QWidget* parent);

    // The clock that drives the pacing timer.
    PacingClock& Clock() { return *clock_; }

private:
    std::unique_ptr<PacingClock> clock_;
    QPointer<QWidget> panel_, plane_;
    std::array<QPointer<QDialog>, kDialogKinds> open_;
    std::array<QPointer<ReplayTask>, kWorkKinds> running_;
    bool forgottenTold_ = false;
};

// "STEM.SUFFIX" in `folder`, or "STEM-N.SUFFIX" with the smallest N from 2 on whose file does
// not exist yet; the whole path. The name a save proposes, picture or animation.
QString FreeName(const QString& folder, const QString& stem, const QString& suffix);

// Runs one event handler: an exception that escapes it ends it and is reported through
// `services`, and goes no further, so none ever unwinds through the event loop.
template <class Handler>
void RunHandler(Services& services, Handler&& handler) noexcept
{
    try {
        handler();
    } catch (...) {
        services.ReportCurrentException();
    }
}

} // namespace rollograph::app
