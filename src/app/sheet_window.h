#pragma once
// The Sheet: a main window of its own, "Sheet — NAME" with Qt's modified mark, showing the
// document (app/sheet_document.h) as a page (app/sheet_view.h) beside its items and their
// properties (app/sheet_items_panel.h), with a menu bar, a toolbar and a status bar. Its menus
// hold every command of the program: the sheet's own (File, Edit, View, Item) and, in the
// Figure menu, the panel's and the plane's (app/window_actions.h), so that the whole program
// can be used from here by keyboard. Every change of the sheet is one edit of the document.

#include <QMainWindow>
#include <QPointer>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class TControl_Panel;

namespace rollograph::app {

class Services;
class SheetDocument;
class SheetFigures;
class SheetItemsPanel;
class SheetView;

class SheetWindow : public QMainWindow {
    Q_OBJECT
public:
    // Shows `document` with the figures of `figures`; the Figure menu and the plane's commands
    // act on `panel` and its plane (none in a window of its own). All must outlive the window.
    SheetWindow(Services& services, SheetDocument& document, SheetFigures& figures, TControl_Panel* panel,
                QWidget* parent = nullptr);

    SheetView& View() const { return *view_; }
    SheetItemsPanel& Items() const { return *items_; }
    // The menu bar's entry with this text (its '&' left out), searched through every menu.
    QAction* FindAction(const QString& text) const;

    // "Add Plane's Figure" (Ctrl+D): the plane's figure, by its recipe, at the page's centre
    // with the default pen, selected. A plane with no figure is warned of over `over`.
    void AddPlaneFigure(QWidget* over);

signals:
    // The window may close: the document's edits were saved or let go.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildFileMenu();
    void BuildEditMenu();
    void BuildViewMenu();
    void BuildItemMenu();
    void BuildFigureMenu();
    void BuildHelpMenu();
    void BuildToolBar();
    void BuildContextMenu();
    QAction* AddAction(QMenu* menu, const QString& text, const QList<QKeySequence>& keys,
                       const std::function<void()>& run);
    void ShowTitle();
    void ShowState();
    void ShowStatus();
    // Runs `edit` on the selection, which then becomes what it returns; nothing while none is
    // selected.
    void EditSelection(const std::function<std::vector<std::size_t>()>& edit);
    void AskRosette();
    void EditInPanel();
    void UpdateFromPlane();
    std::string PlaneRecipe() const;

    Services& services_;
    SheetDocument& document_;
    SheetFigures& figures_;
    QPointer<TControl_Panel> panel_;
    SheetView* view_ = nullptr;
    SheetItemsPanel* items_ = nullptr;
    QMenu* recent_ = nullptr;
    QMenu* itemMenu_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* addPlane_ = nullptr;
    std::vector<QAction*> needSelection_;  // enabled while an item is selected
    std::vector<QAction*> needOne_;        // while one item alone is
    std::vector<QAction*> needPanel_;      // while there is a panel
    QLabel* zoomLabel_ = nullptr;
    QLabel* stateLabel_ = nullptr;
    bool mayClose_ = false;
};

} // namespace rollograph::app
