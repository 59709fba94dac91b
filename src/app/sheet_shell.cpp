/*
 * Ties one sheet document, its figure cache and at most one sheet window together, and brings the
 * window up on requests from the plane window. The document and the window are made on demand,
 * while the cache lasts as long as the shell. The window works on references to the document and
 * the cache, so both must outlive it, which decides the order of teardown in the destructor and on
 * closing.
 */
#include "app/sheet_shell.h"

#include "app/ControlPanel.h"
#include "app/Graph2d_2006.h"
#include "app/services.h"
#include "app/sheet_document.h"
#include "app/sheet_figures.h"
#include "app/sheet_window.h"
#include "app/variations_window.h"

#include <QTimer>

namespace rollograph::app {

SheetShell::SheetShell(Services& services, TControl_Panel& panel, std::optional<QString> keptPath)
    : services_(services), panel_(&panel), keptPath_(keptPath.value_or(KeptSheetPath())),
      figures_(std::make_unique<SheetFigures>())
{
    // Without a plane window there are no requests to take, and the shell still works through
    // Show().
    if (Draw2D) {
        // The sheet window comes up first, since it is what adds the figure; it also serves as the
        // parent when the request names none.
        connect(Draw2D, &TDraw2D::addToSheetRequested, this, [this](QWidget* over) {
            RunHandler(services_, [&] {
                SheetWindow& window = Show();
                window.AddPlaneFigure(over ? over : &window);
            });
        });
        connect(Draw2D, &TDraw2D::showSheetRequested, this, [this] { RunHandler(services_, [this] { Show(); }); });
        connect(Draw2D, &TDraw2D::variationsRequested, this, [this](QWidget* over) {
            RunHandler(services_, [&] {
                if (panel_) VariationsWindow::Show(services_, *panel_, *this, over);
            });
        });
    }
    // A sheet left by a run that did not end cleanly is shown once the windows are up.
    if (Document().Modified())
        QTimer::singleShot(0, this, [this] { RunHandler(services_, [this] { Show(); }); });
}

// Members are destroyed only after this body, so deleting the window here lets it go while the
// document and the cache it refers to still exist. Deleting null does nothing.
SheetShell::~SheetShell()
{
    delete window_.data();
}

SheetWindow* SheetShell::Window() const { return window_; }

SheetDocument& SheetShell::Document()
{
    if (!document_) document_ = std::make_unique<SheetDocument>(services_, keptPath_);
    return *document_;
}

// Reuses the open window if there is one. A new one deletes itself on close, and its `closed`
// signal makes the shell forget it.
SheetWindow& SheetShell::Show()
{
    if (!window_) {
        window_ = new SheetWindow(services_, Document(), *figures_, panel_);
        window_->setAttribute(Qt::WA_DeleteOnClose);
        connect(window_, &SheetWindow::closed, this, &SheetShell::Closed);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    return *window_;
}

void SheetShell::Closed()
{
    // The window goes with its close, and its document with it; the next window shows a fresh
    // sheet.
    SheetWindow* closing = window_;
    // Cleared at once, so that a Show() before the window is really deleted makes a new one.
    window_.clear();
    // The closing window still refers to the document. As its child, the document is deleted by
    // the window's QObject base, after the window's own destructor has run.
    if (closing && document_)
        document_.release()->setParent(closing);
    else
        document_.reset();
}

} // namespace rollograph::app
