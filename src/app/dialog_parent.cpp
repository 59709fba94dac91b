/*
 * Chooses a dialog's parent by testing what is on screen, first the caller's top-level window,
 * then its counterpart.
 */
#include "app/dialog_parent.h"

#include "app/ControlPanel.h"
#include "app/Graph2d_2006.h"

namespace rollograph::app {
namespace {

bool OnScreen(const QWidget* window) { return window && window->isVisible() && !window->isMinimized(); }

} // namespace

QWidget* DialogParent(QWidget* from)
{
    if (!from) return nullptr;
    QWidget* window = from->window();
    if (OnScreen(window)) return window;
    QWidget* other = nullptr;
    if (window == Draw2D) other = Control_Panel;
    if (window == Control_Panel) other = Draw2D;
    // A window that is neither of the two leaves `other` null, which OnScreen rejects, so the
    // caller's own window is returned.
    return OnScreen(other) ? other : window;
}

} // namespace rollograph::app
