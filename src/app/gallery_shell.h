#pragma once
// The gallery within the program: takes the plane's "Examples…" (app/window_actions.h, also in
// the Sheet's Help menu) and brings the gallery's window up, made once and kept, with its
// thumbnails, until the shell goes. An example asked for on the plane replays there as Open
// Figure does, one step to undo ("Open Example"); one asked for on the Sheet becomes its top
// item, as "Add Plane's Figure" places one, and the Sheet comes up.

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class TControl_Panel;

namespace rollograph::app {

class GalleryWindow;
class Services;
class SheetShell;

class GalleryShell : public QObject {
    Q_OBJECT
public:
    // The examples come from `folder` (ExamplesFolder() when empty). The panel and the sheet
    // must outlive the shell.
    GalleryShell(Services& services, TControl_Panel& panel, SheetShell& sheet, QString folder = QString());
    ~GalleryShell() override;

    // The window, made when first asked for, shown, raised and active.
    GalleryWindow& Show();
    // The window once made, else null.
    GalleryWindow* Window() const;

    void OpenOnPlane(int index);
    void AddToSheet(int index);

private:
    Services& services_;
    QPointer<TControl_Panel> panel_;
    SheetShell& sheet_;
    QString folder_;
    QPointer<GalleryWindow> window_;
};

} // namespace rollograph::app
