#pragma once
// The drawing plane's window: shows the plane's bitmap pixel for pixel at the client origin on
// a white background. The plane itself (bitmap, mapping, primitives) is the core's Plane; this
// window only puts it on screen, repainting the region that drawing changed whenever events
// are processed.

#include "core/plane.h"

#include <QWidget>

class QCloseEvent;
class QEvent;
class QPaintEvent;

class TDraw2D : public QWidget {
    Q_OBJECT
public:
    // A window onto `plane`, at its design place and size and not yet shown; the plane must
    // outlive the window.
    explicit TDraw2D(rollograph::Plane& plane, QWidget* parent = nullptr);
    ~TDraw2D() override;

    // Sizes the plane's bitmap to W x H (new pixels white) and shows the window. The window's
    // own size is left alone.
    void SetPlaneSize(int W, int H);

    rollograph::Plane& Plane() { return plane_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The plane is the main window: closing it asks the program to end, and it stays on screen
    // until the program does.
    void closeEvent(QCloseEvent* event) override;
    // Minimising the plane takes the control panel along; restoring it brings the panel back.
    void changeEvent(QEvent* event) override;

private:
    rollograph::Plane& plane_;
    bool panelMinimisedWithMe_ = false;
};

// The one drawing plane, created by the control panel's start-up.
extern TDraw2D* Draw2D;
