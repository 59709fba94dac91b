#pragma once
// The drawing plane's window: shows the plane's bitmap pixel for pixel at the client origin on
// a white background. The plane itself (bitmap, mapping, primitives) is the core's Plane; this
// window only puts it on screen, repainting the region that drawing changed whenever events
// are processed. Its context menu saves or copies the picture (with the recipe its source
// gives), asks for a figure to be opened, for the turns that close the figure, and for a closed
// companion window (the control panel) to come back; it knows that window only as a plain
// QWidget, and asks for what only the panel can do through its signals.

#include "app/window_actions.h"
#include "core/raster/plane.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QAction;
class QCloseEvent;
class QContextMenuEvent;
class QDragEnterEvent;
class QDropEvent;
class QEvent;
class QMenu;
class QPaintEvent;
class QPoint;

namespace rollograph::app {
class Services;
}

class TDraw2D : public QWidget {
    Q_OBJECT
public:
    // A window onto `plane`, at its design place and size and not yet shown; the plane and the
    // shell's services must outlive the window.
    TDraw2D(rollograph::Plane& plane, rollograph::app::Services& services, QWidget* parent = nullptr);
    ~TDraw2D() override;

    // Sizes the plane's bitmap to W x H (new pixels white) and shows the window. The window's
    // own size is left alone.
    void SetPlaneSize(int W, int H);

    rollograph::Plane& Plane() { return plane_; }

    // The window that goes along with this one: minimised and restored with it, and offered
    // back by "Show Control Panel" while it is closed or minimised. None by default.
    void SetCompanion(QWidget* companion);

    // Gives the recipe of the picture as it stands, taken with each save or copy; empty for
    // none. None by default.
    void SetRecipeSource(std::function<std::string()> source);
    // What a save needs to know of the figure: the name to propose ("rollograph-7-2-turns") and
    // the frames its recipe's replay draws (-1: unknown), asked as the save begins and as the
    // picture is taken.
    struct FigureFacts {
        QString name = QStringLiteral("rollograph");
        int64_t frames = -1;
    };
    void SetFigureSource(std::function<FigureFacts()> source);
    // Whether "Turns to Close the Figure" is offered, and, when it is not, why (its tooltip and
    // status tip).
    void SetClosingTurnsAvailable(bool available, const QString& whyNot = QString());
    // The steps that undo and redo would take now, asked as the menu opens: "Undo Start".
    struct StepNames {
        std::optional<std::string> undo, redo;
    };
    void SetStepSource(std::function<StepNames()> source);
    // The file "Reopen Last Figure" opens; offered while it exists.
    void SetLastFigure(const QString& path);
    // Whether an animation runs, asked as the menu opens: "Stop" is offered while one does.
    void SetAnimatingSource(std::function<bool()> source);
    // The companion's own entries (its switches), put in the menu before "Turns to Close the
    // Figure" and taken by their keys on this window too; the companion keeps them up to date.
    void AddCompanionActions(const QList<QAction*>& actions);
    // Pops up the context menu at `at` (screen pixels), its entries brought up to date: on a
    // right click, the Menu key or Shift+F10 on this window or the companion.
    void PopUpMenu(const QPoint& at);
    // What the window actions' enabling depends on now, as the menu asks it; the Sheet's Figure
    // menu asks it too.
    rollograph::app::MenuState CurrentMenuState() const;
    // The steps that undo and redo would take now, as the menu names them.
    StepNames CurrentSteps() const { return stepSource_ ? stepSource_() : StepNames { }; }
    // The recipe of the picture as it stands (empty for none), and the facts of its figure.
    std::string RecipeText() const { return Recipe(); }
    FigureFacts CurrentFigure() const { return figureSource_ ? figureSource_() : FigureFacts { }; }

public slots:
    // "Save Picture…" (Ctrl+S): the bitmap as it stands when the dialog over `owner` (by
    // default this window) is confirmed, to the file chosen there.
    void SavePicture(QWidget* owner = nullptr);
    // "Save Animation…" (Ctrl+Shift+S): the animation of the figure's recipe to a file chosen in
    // a dialog over `owner`, by default this window (app/save_animation.h).
    void SaveAnimation(QWidget* owner = nullptr);
    // "Copy Picture" (Ctrl+C): the bitmap, and its recipe as text, to the clipboard.
    void CopyPicture();
    // Printing and plotting, over `owner` (by default this window): "Page Setup…", "Print…"
    // (Ctrl+P), "Print Preview…" and "Figure Statistics…" (app/page_setup_dialog.h,
    // print_figure.h, figure_statistics.h), at the remembered page setup.
    void OpenPageSetup(QWidget* owner = nullptr);
    void PrintFigure(QWidget* owner = nullptr, bool preview = false);
    void ShowFigureStatistics(QWidget* owner = nullptr);
    // "Show Control Panel": asks for the companion back on screen through
    // showControlPanelRequested.
    void ShowControlPanel();
    // "About Rollograph", over `owner` (by default this window).
    void ShowAbout(QWidget* owner = nullptr);

signals:
    // The user asked for the closed or minimised control panel back.
    void showControlPanelRequested();
    // "Open Figure…" (Ctrl+O), its dialog over `over`, the window the request came from.
    void openFigureRequested(QWidget* over);
    // A single local file was dropped on the window.
    void figureDropped(const QString& path);
    // "Turns to Close the Figure".
    void closingTurnsRequested();
    // "Undo …" (Ctrl+Z), "Redo …" (Ctrl+Shift+Z, Ctrl+Y), "Reopen Last Figure", "Paste
    // Figure" (Ctrl+V), their progress and warnings over `over`.
    void undoRequested(QWidget* over);
    void redoRequested(QWidget* over);
    void reopenRequested(QWidget* over);
    void pasteRequested(QWidget* over);
    // "Stop" (Escape): the running animation is to end where it stands.
    void stopRequested();
    // "Add to Sheet" (Ctrl+D): the figure, by its recipe, is to go on the Sheet, which comes
    // up over `over`'s place; "Show Sheet": the Sheet is to come up.
    void addToSheetRequested(QWidget* over);
    void showSheetRequested();
    // "Variations…": the window of the figure's variations is to come up over `over`'s place.
    void variationsRequested(QWidget* over);
    // "Examples…": the gallery of examples is to come up.
    void examplesRequested();
    // "Exit" (Ctrl+Q): the program is to end, as the panel's Exit ends it.
    void exitRequested();

protected:
    // Hands the rectangles that drawing changed to Qt as a repaint begins.
    bool event(QEvent* event) override;
    // Draws the bitmap over the region asked for, white beyond it.
    void paintEvent(QPaintEvent* event) override;
    // The plane is the main window: closing it asks the program to end, and it stays on screen
    // until the program does.
    void closeEvent(QCloseEvent* event) override;
    // Minimising the plane takes the companion along; restoring it brings the companion back.
    void changeEvent(QEvent* event) override;
    // Pops up the menu of the window actions (app/window_actions.h), the companion's entries
    // before Turns to Close the Figure, each enabled as its entry says.
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Takes a drop of exactly one local file.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::string Recipe() const;
    void AskRepaint(const rollograph::ChangedRects& damage);

    rollograph::Plane& plane_;
    rollograph::app::Services& services_;
    // The most rectangles one repaint is handed: each costs the paint and the flush a call of
    // its own, which outweighs the pixels that more, smaller ones would leave out.
    static constexpr int kRepaintRects = 4;
    // What drawing changed since the last repaint began, and whether one has been asked for.
    rollograph::ChangedRects pending_ { kRepaintRects };
    bool repaintAsked_ = false;
    QPointer<QWidget> companion_;
    bool panelMinimisedWithMe_ = false;
    QAction* Action(rollograph::app::WindowCommand command) const
    {
        return actions_[static_cast<std::size_t>(command)];
    }

    std::array<QAction*, rollograph::app::kWindowCommands> actions_ { };
    QString lastFigure_;
    std::function<bool()> animatingSource_;
    std::function<StepNames()> stepSource_;
    std::function<std::string()> recipeSource_;
    std::function<FigureFacts()> figureSource_;
    QMenu* menu_ = nullptr;
};

// The one drawing plane, created by the control panel's start-up.
extern TDraw2D* Draw2D;
