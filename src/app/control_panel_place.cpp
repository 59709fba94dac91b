#include "app/ControlPanel.h"

#include <QHideEvent>
#include <QTimer>
#include <QWindow>

// Where the panel stands: its designed outer frame, and the frame it had when it was closed,
// given back when it is shown again.

namespace {

// The outer frame as designed: left, top, width, height on the screen, frame included.
constexpr int kFrameLeft = 15, kFrameTop = 41, kFrameWidth = 276, kFrameHeight = 376;

// How long a panel shown again is held at its place while the window manager maps it.
constexpr int kSettleMs = 1000;

} // namespace

void TControl_Panel::PlaceAsDesigned()
{
    move(kFrameLeft, kFrameTop);
    resize(kFrameWidth, kFrameHeight);
}

void TControl_Panel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide is the window system minimising the window, which keeps its place.
    if (event->spontaneous()) return;
    hiddenState_ = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    if (hiddenState_ == Qt::WindowNoState) {
        hiddenFrame_ = frameGeometry();
        hiddenClientSize_ = size();
    } else {
        // The frame that un-maximising gives back; the frame keeps the margins fitted last.
        const QRect normal = normalGeometry();
        hiddenFrame_ = normal.marginsAdded(fittedMargins_);
        hiddenClientSize_ = normal.size();
    }
}

void TControl_Panel::ShowAgain()
{
    // Minimised, the window system kept the window's place. Closed, it may report the unmapped
    // window anywhere, and a window manager still busy with the unmapping may place the new
    // mapping itself, even with its title bar off the screen: the frame remembered at the close
    // is set before showing, and held while the window settles.
    const bool closed = !isVisible() && hiddenFrame_.isValid();
    setWindowState(closed ? Qt::WindowNoState : windowState() & ~Qt::WindowMinimized);
    if (closed) {
        resize(hiddenClientSize_);
        move(hiddenFrame_.topLeft());
        settling_ = true;
        QTimer::singleShot(kSettleMs, this, [this] { settling_ = false; });
    }
    show();
    if (closed) {
        HoldPlace();
        if (hiddenState_ != Qt::WindowNoState) setWindowState(hiddenState_);
    }
    raise();
    activateWindow();
}
// Puts a panel shown again back at the frame it had when it was closed.
void TControl_Panel::HoldPlace()
{
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    if (frameGeometry().topLeft() != hiddenFrame_.topLeft()) move(hiddenFrame_.topLeft());
    if (size() != hiddenClientSize_) resize(hiddenClientSize_);
}
bool TControl_Panel::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        FitOuterFrame();
        if (settling_) HoldPlace();
        break;
    default:
        break;
    }
    return handled;
}
// The design gives the outer size, frame included; the frame's thickness is known only once
// the window manager has framed the window, so the client area follows when it is. Without a
// window manager there is no frame and the client area takes the whole size. Only a window in
// its normal state is fitted: resizing a maximised, minimised or full-screen window would end
// that state, and its frame may differ from the normal one (a maximised window often has no
// side borders).
void TControl_Panel::FitOuterFrame()
{
    const QWindow* window = windowHandle();
    const Qt::WindowStates special = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    if (!window || (window->windowStates() & special) || (windowState() & special)) return;
    const QMargins margins = window->frameMargins();
    if (margins == fittedMargins_) return;
    fittedMargins_ = margins;
    resize(kFrameWidth - margins.left() - margins.right(),
           kFrameHeight - margins.top() - margins.bottom());
}
