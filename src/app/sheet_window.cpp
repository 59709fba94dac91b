/*
 * Builds the main window around a SheetView and its items panel, and ties menu entries, keys, tool
 * bar and context menu to edits of the document. Most commands run through AddAction, read the
 * view's selection, pass a changed sheet to SheetDocument::Edit and select what should be selected
 * next. The document's Changed and the view's selectionChanged lead back to ShowState, which sets
 * texts, enabling and status. The menus must be built in the constructor's order, since later
 * builders look up entries and keys of earlier ones. Closing takes two passes, the second once the
 * document has agreed.
 */
#include "app/sheet_window.h"

#include "app/ControlPanel.h"
#include "app/Graph2d_2006.h"
#include "app/picture_snapshot.h"
#include "app/services.h"
#include "app/sheet_document.h"
#include "app/sheet_export.h"
#include "app/sheet_figures.h"
#include "app/sheet_items_panel.h"
#include "app/sheet_page_dialog.h"
#include "app/sheet_print.h"
#include "app/sheet_statistics.h"
#include "app/sheet_view.h"
#include "app/window_actions.h"
#include "core/sheet/sheet_edits.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace rollograph::app {
namespace {

// The verb's own mark is kept: "&Undo" with the step "Cut & Paste" gives "&Undo Cut && Paste".
// Without a step the verb stands alone.
QString StepText(const QString& verb, const QString& step)
{
    // An ampersand in a step's name shows as itself, not as a key's mark.
    return step.isEmpty() ? verb : verb + QLatin1Char(' ') + QString(step).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

SheetWindow::SheetWindow(Services& services, SheetDocument& document, SheetFigures& figures, TControl_Panel* panel,
                         QWidget* parent)
    : QMainWindow(parent), services_(services), document_(document), figures_(figures), panel_(panel)
{
    setObjectName(QStringLiteral("sheetWindow"));
    // Made before the items panel, which takes the view by reference. The splitter becomes the
    // parent of both, so neither needs deleting here.
    view_ = new SheetView(document_, figures_);
    items_ = new SheetItemsPanel(document_, figures_, *view_);
    auto* split = new QSplitter(Qt::Horizontal);
    split->addWidget(view_);
    split->addWidget(items_);
    // Width gained by enlarging the window goes to the page; the panel keeps its own.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setChildrenCollapsible(false);
    setCentralWidget(split);
    resize(1000, 700);
    split->setSizes({ 700, 300 });

    // The order matters. BuildFigureMenu leaves out keys the menus before it have taken and finds
    // the File menu as the first one, BuildToolBar finds its entries by text, and BuildContextMenu
    // borrows the Item menu's.
    BuildFileMenu();
    BuildEditMenu();
    BuildViewMenu();
    BuildItemMenu();
    BuildFigureMenu();
    BuildHelpMenu();
    BuildToolBar();
    BuildContextMenu();
    // Qt menus hide tool tips unless told otherwise, and the Figure menu puts the reason for a
    // greyed entry there. The search goes into submenus as well.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>()) menu->setToolTipsVisible(true);

    zoomLabel_ = new QLabel;
    stateLabel_ = new QLabel;
    // Item names are shown in it, and one with angle brackets must appear as typed and not be read
    // as markup.
    stateLabel_->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(stateLabel_, 1);
    statusBar()->addPermanentWidget(zoomLabel_);

    // The view connected to Changed in its own constructor, and Qt calls slots in the order of
    // connection. So the selection is already pruned when ShowState looks up a selected item by
    // its index; connecting this before the view is made would break that.
    connect(&document_, &SheetDocument::Changed, this, [this] {
        figures_.Want(document_.sheet());
        ShowState();
    });
    connect(&document_, &SheetDocument::TitleChanged, this, &SheetWindow::ShowTitle);
    connect(&figures_, &SheetFigures::Arrived, this, &SheetWindow::ShowStatus);
    connect(view_, &SheetView::selectionChanged, this, &SheetWindow::ShowState);
    connect(view_, &SheetView::zoomChanged, this, [this](double zoom) {
        // The zoom against the actual size: 4.72 pixels a millimetre where the actual size is 3.78
        // shows as 125 %.
        zoomLabel_->setText(QStringLiteral("%1 %").arg(std::lround(100 * zoom / view_->ActualSizeZoom())));
    });
    // Signals sent before the connections were made are lost, so the first state is fetched by
    // hand.
    figures_.Want(document_.sheet());
    ShowTitle();
    ShowState();
    view_->setFocus();
}

QAction* SheetWindow::AddAction(QMenu* menu, const QString& text, const QList<QKeySequence>& keys,
                                const std::function<void()>& run)
{
    // The window owns the action, and the pointer returned may be kept as long as the window
    // lives. The handler is copied into the connection and runs through RunHandler, as the
    // commands made here have in common.
    auto* action = new QAction(text, this);
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this, [this, run] { RunHandler(services_, run); });
    menu->addAction(action);
    return action;
}

// Compares the text without its ampersands, so "&Undo" is found as "Undo"; entries that open a
// submenu are passed over. It must run before ShowState, which appends the step's name to Undo and
// Redo and so hides them from this search. Null when nothing matches.
QAction* SheetWindow::FindAction(const QString& text) const
{
    for (const QMenu* menu : menuBar()->findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            if (!action->menu() && QString(action->text()).remove(QLatin1Char('&')) == text) return action;
    return nullptr;
}

void SheetWindow::BuildFileMenu()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    AddAction(file, tr("&New"), QKeySequence::keyBindings(QKeySequence::New), [this] { document_.New(this); });
    AddAction(file, tr("&Open…"), QKeySequence::keyBindings(QKeySequence::Open),
              [this] { document_.Open(this); });
    recent_ = file->addMenu(tr("Open &Recent"));
    // Runs once below and again at each RecentChanged. The clear deletes the old entries, which
    // the menu owns, so no pointer to them may be kept elsewhere.
    const auto fillRecent = [this] {
        recent_->clear();
        const QStringList files = document_.RecentFiles();
        for (int i = 0; i < files.size(); ++i) {
            const QString path = files[i];
            // The number is the entry's key and the name's own ampersands are doubled: "a&b" in
            // second place reads "&2 a&&b".
            QAction* action = recent_->addAction(
                QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName().replace(QLatin1Char('&'), QStringLiteral("&&"))));
            // The entry shows the file's name alone; the folder, which tells two equal names
            // apart, goes to the status bar.
            action->setStatusTip(path);
            connect(action, &QAction::triggered, this, [this, path] { document_.OpenPath(this, path); });
        }
        recent_->setEnabled(!files.isEmpty());
    };
    fillRecent();
    connect(&document_, &SheetDocument::RecentChanged, this, fillRecent);
    AddAction(file, tr("&Save"), QKeySequence::keyBindings(QKeySequence::Save), [this] { document_.Save(this); });
    AddAction(file, tr("Save &As…"), { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) },
              [this] { document_.SaveAs(this); });
    file->addSeparator();
    // The name offered is the document's without its last suffix, so "a.b.c" gives "a.b"; a
    // document without a path offers none.
    AddAction(file, tr("&Export…"), { QKeySequence(Qt::CTRL | Qt::Key_E) }, [this] {
        ExportSheet(services_, document_.sheet(),
                    document_.Path().isEmpty() ? QString() : QFileInfo(document_.Path()).completeBaseName(), this);
    });
    AddAction(file, tr("Page Set&up…"), { }, [this] { ShowSheetPageSetup(document_, this); });
    // The same call as Print below; the last argument chooses the preview.
    AddAction(file, tr("Print Pre&view…"), { },
              [this] { PrintSheet(services_, this, document_.sheet(), figures_, true); });
    AddAction(file, tr("&Print…"), QKeySequence::keyBindings(QKeySequence::Print),
              [this] { PrintSheet(services_, this, document_.sheet(), figures_, false); });
    AddAction(file, tr("Sheet S&tatistics…"), { },
              [this] { ShowSheetStatistics(services_, document_.sheet(), this); });
    file->addSeparator();
    // Passes through closeEvent like the window's own close button, so the document is asked here
    // too.
    AddAction(file, tr("&Close"), QKeySequence::keyBindings(QKeySequence::Close), [this] { close(); });
}

void SheetWindow::BuildEditMenu()
{
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    // Kept as members because ShowState renames and enables them after each change.
    undo_ = AddAction(edit, tr("&Undo"), QKeySequence::keyBindings(QKeySequence::Undo),
                      [this] { document_.Undo(); });
    redo_ = AddAction(edit, tr("&Redo"),
                      { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y) },
                      [this] { document_.Redo(); });
    undo_->setIcon(QIcon::fromTheme(QStringLiteral("edit-undo")));
    redo_->setIcon(QIcon::fromTheme(QStringLiteral("edit-redo")));
    edit->addSeparator();
    addPlane_ = AddAction(edit, tr("Add &Plane's Figure"), { QKeySequence(Qt::CTRL | Qt::Key_D) },
                          [this] { AddPlaneFigure(this); });
    addPlane_->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    // Listed so that ShowState greys it when there is no panel to take a recipe from.
    needPanel_.push_back(addPlane_);
    QAction* duplicate = AddAction(edit, tr("D&uplicate"), { QKeySequence(Qt::CTRL | Qt::Key_J) }, [this] {
        EditSelection([this] {
            // Counted before the edit, as the copies are taken to stand after the old items:
            // duplicating two of five gives seven, and {5, 6} is selected. An edit that Edit turns
            // down keeps the selection as it was.
            const std::size_t before = document_.sheet().items.size();
            if (!document_.Edit(tr("Duplicate"), DuplicateItems(document_.sheet(), view_->Selection())))
                return view_->Selection();
            std::vector<std::size_t> copies(document_.sheet().items.size() - before);
            std::iota(copies.begin(), copies.end(), before);
            return copies;
        });
    });
    QAction* remove = AddAction(edit, tr("&Delete"), { QKeySequence(QKeySequence::Delete) }, [this] {
        EditSelection([this] {
            document_.Edit(view_->Selection().size() > 1 ? tr("Delete Items") : tr("Delete Item"),
                           DeleteItems(document_.sheet(), view_->Selection()));
            // Nothing stays selected: after a deletion the old indexes would point at other items.
            return std::vector<std::size_t>();
        });
    });
    remove->setIcon(QIcon::fromTheme(QStringLiteral("edit-delete")));
    needSelection_.insert(needSelection_.end(), { duplicate, remove });
    edit->addSeparator();
    AddAction(edit, tr("Select &All"), QKeySequence::keyBindings(QKeySequence::SelectAll), [this] {
        // Each item counts, also one that is not visible and so cannot be picked with the mouse.
        std::vector<std::size_t> all(document_.sheet().items.size());
        std::iota(all.begin(), all.end(), std::size_t { 0 });
        view_->Select(all);
    });
}

void SheetWindow::BuildViewMenu()
{
    QMenu* view = menuBar()->addMenu(tr("&View"));
    // The equals key is taken too, as plus is its shifted sign on many keyboards and would
    // otherwise need Shift.
    QAction* in = AddAction(view, tr("Zoom &In"),
                            { QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal) },
                            [this] { view_->ZoomIn(); });
    QAction* out = AddAction(view, tr("Zoom &Out"), { QKeySequence(Qt::CTRL | Qt::Key_Minus) },
                             [this] { view_->ZoomOut(); });
    QAction* fit = AddAction(view, tr("&Fit Page"), { QKeySequence(Qt::CTRL | Qt::Key_0) },
                             [this] { view_->FitPage(); });
    AddAction(view, tr("&Actual Size (100 %)"), { }, [this] { view_->ActualSize(); });
    in->setIcon(QIcon::fromTheme(QStringLiteral("zoom-in")));
    out->setIcon(QIcon::fromTheme(QStringLiteral("zoom-out")));
    fit->setIcon(QIcon::fromTheme(QStringLiteral("zoom-fit-best")));
}

void SheetWindow::BuildItemMenu()
{
    // Kept for BuildContextMenu, which shows the same entries at the pointer.
    QMenu* item = itemMenu_ = menuBar()->addMenu(tr("&Item"));
    QMenu* align = item->addMenu(tr("&Align"));
    // Makes the handler for one entry. The name and axis are captured by value, since the handler
    // runs long after this method has returned. Centring hands back the same indexes, so the
    // selection stays.
    const auto centre = [this](const QString& name, PageAxis axis) {
        return [this, name, axis] {
            EditSelection([this, name, axis] {
                document_.Edit(name, CentreItems(document_.sheet(), view_->Selection(), axis));
                return view_->Selection();
            });
        };
    };
    needSelection_.push_back(AddAction(align, tr("Centre &Horizontally"), { },
                                       centre(tr("Centre Horizontally"), PageAxis::Horizontal)));
    needSelection_.push_back(AddAction(align, tr("Centre &Vertically"), { },
                                       centre(tr("Centre Vertically"), PageAxis::Vertical)));
    needSelection_.push_back(AddAction(align, tr("Centre on &Page"), { },
                                       centre(tr("Centre on Page"), PageAxis::Both)));
    QMenu* distribute = item->addMenu(tr("&Distribute"));
    const auto spread = [this](const QString& name, PageAxis axis) {
        return [this, name, axis] {
            EditSelection([this, name, axis] {
                document_.Edit(name, DistributeItems(document_.sheet(), view_->Selection(), axis));
                return view_->Selection();
            });
        };
    };
    needSelection_.push_back(AddAction(distribute, tr("&Horizontally"), { },
                                       spread(tr("Distribute Horizontally"), PageAxis::Horizontal)));
    needSelection_.push_back(AddAction(distribute, tr("&Vertically"), { },
                                       spread(tr("Distribute Vertically"), PageAxis::Vertical)));
    needOne_.push_back(AddAction(item, tr("&Rosette…"), { }, [this] { AskRosette(); }));
    item->addSeparator();
    const auto restack = [this](const QString& name, bool front) {
        return [this, name, front] {
            EditSelection([this, name, front] {
                // EditSelection has already turned away an empty selection, so front() is there.
                const std::size_t from = view_->Selection().front();
                // The last index is the front and 0 the back. The selection follows the item: with
                // five items, bringing 1 to the front selects 4.
                const std::size_t to = front ? document_.sheet().items.size() - 1 : 0;
                if (!document_.Edit(name, ReorderItem(document_.sheet(), from, to))) return view_->Selection();
                return std::vector<std::size_t> { to };
            });
        };
    };
    needOne_.push_back(AddAction(item, tr("Bring to &Front"), { }, restack(tr("Bring to Front"), true)));
    needOne_.push_back(AddAction(item, tr("Send to &Back"), { }, restack(tr("Send to Back"), false)));
    item->addSeparator();
    QAction* editInPanel = AddAction(item, tr("&Edit in Panel"), { }, [this] { EditInPanel(); });
    QAction* update = AddAction(item, tr("&Update Item from Plane"), { }, [this] { UpdateFromPlane(); });
    // In both lists, as they need one selected item and a panel. ShowState goes through needOne_
    // first and needPanel_ after, so a missing panel has the last word.
    needOne_.insert(needOne_.end(), { editInPanel, update });
    needPanel_.insert(needPanel_.end(), { editInPanel, update });
}

void SheetWindow::BuildFigureMenu()
{
    QMenu* figure = menuBar()->addMenu(tr("Fi&gure"));
    // The sheet's own commands keep their keys; the figure's same keys act on the panel and
    // the plane alone.
    QList<QKeySequence> taken;
    // Gathered before any figure entry exists, so it holds the keys of the File, Edit, View and
    // Item menus. Qt fires neither of two enabled actions that share a key in one window, so a
    // figure entry left with a taken key would disable the sheet's command too.
    for (QAction* action : findChildren<QAction*>()) taken += action->shortcuts();
    const auto free = [&taken](const QList<QKeySequence>& keys) {
        QList<QKeySequence> left;
        for (const QKeySequence& key : keys)
            if (!taken.contains(key)) left << key;
        return left;
    };
    if (panel_) {
        // A guarded pointer, copied into the handlers: if the panel goes before this window, the
        // entries do nothing instead of calling into a deleted object.
        QPointer<TControl_Panel> panel = panel_;
        needPanel_.push_back(AddAction(figure, tr("&Setting"), { }, [panel] {
            if (panel) panel->Button2()->click();
        }));
        needPanel_.push_back(AddAction(figure, tr("S&tart"), { }, [panel] {
            if (panel) panel->Start_Button()->click();
        }));
    }
    // Pairs each entry with its row for the two handlers below. They keep the row's address, so
    // the table that WindowActions() returns must outlive this window.
    std::vector<std::pair<QAction*, const WindowAction*>> rows;
    for (const WindowAction& row : WindowActions()) {
        using C = WindowCommand;
        if (row.command == C::AddToSheet || row.command == C::ShowSheet || row.command == C::ContextMenu) continue;
        // Puts the switches ahead of this row and then falls through, so the row still gets its
        // own entry. Without a panel the switches are left out.
        if (row.command == C::ClosingTurns && panel_) {
            // The panel's switches, its own checkable entries, kept up to date by it.
            figure->addSeparator();
            for (const SwitchAction& toggle : SwitchActions()) {
                QAction* action = panel_->ToggleAction(toggle.toggle);
                figure->addAction(action);
                addAction(action);
            }
        }
        // These three stand in the Help menu, which BuildHelpMenu fills from the same table.
        if (row.command == C::Help || row.command == C::Examples || row.command == C::About) continue;
        // Exit ends the program from the File menu, as in any main window.
        QMenu* in = row.command == C::Exit ? menuBar()->actions().front()->menu() : figure;
        if (row.newGroup || row.command == C::Exit) in->addSeparator();
        QAction* action = AddAction(in, row.Text(), free(row.keys), [this, run = row.run] {
            // Looked up when the entry is used and not when it is made, as there may be no plane
            // at that moment.
            if (Draw2D) run(*Draw2D, this);
        });
        rows.emplace_back(action, &row);
    }
    // The plane's state is read just as the menu opens, so entries need no updating while it is
    // closed. The names of Undo and Redo are the plane's own steps here, not the sheet's.
    connect(figure, &QMenu::aboutToShow, this, [rows] {
        if (!Draw2D) return;
        const MenuState state = Draw2D->CurrentMenuState();
        const TDraw2D::StepNames steps = Draw2D->CurrentSteps();
        for (const auto& [action, row] : rows) {
            if (row->command == WindowCommand::Undo)
                action->setText(StepText(tr("Undo"), QString::fromStdString(steps.undo.value_or(""))));
            if (row->command == WindowCommand::Redo)
                action->setText(StepText(tr("Redo"), QString::fromStdString(steps.redo.value_or(""))));
            // A row without a test stays enabled.
            if (!row->enabled) continue;
            action->setEnabled(row->enabled(state));
            const QString tip = action->isEnabled() ? QString() : row->WhyNot();
            // Falls back to the text, which is why the steps' names are set further up. The status
            // bar gets the reason alone and stays empty for an enabled entry.
            action->setToolTip(tip.isEmpty() ? action->text() : tip);
            action->setStatusTip(tip);
        }
    });
    // Keys work whatever the menu last showed: a step that is not there does nothing.
    connect(figure, &QMenu::aboutToHide, this, [rows] {
        // A disabled action ignores its key, and nothing else would enable it before the menu
        // opens again, even if the plane had changed. Entries without keys can wait for that.
        for (const auto& [action, row] : rows)
            if (row->enabled && !action->shortcuts().isEmpty()) action->setEnabled(true);
    });
}

void SheetWindow::BuildHelpMenu()
{
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    for (const WindowAction& row : WindowActions()) {
        if (row.command == WindowCommand::About) help->addSeparator();
        // Of the three only Help brings its keys along; Examples and About are given none.
        if (row.command == WindowCommand::Help || row.command == WindowCommand::Examples
            || row.command == WindowCommand::About)
            AddAction(help, row.Text(), row.command == WindowCommand::Help ? row.keys : QList<QKeySequence>(),
                      [this, run = row.run] {
                          if (Draw2D) run(*Draw2D, this);
                      });
    }
}

void SheetWindow::BuildToolBar()
{
    QToolBar* bar = addToolBar(tr("Sheet"));
    bar->setObjectName(QStringLiteral("sheetToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonFollowStyle);
    // Found by their entries' texts without the mnemonic, in the language installed.
    for (const char* text : { QT_TR_NOOP("Add Plane's Figure"), QT_TR_NOOP("Undo"),
                              QT_TR_NOOP("Redo"), QT_TR_NOOP("Delete"),
                              QT_TR_NOOP("Zoom In"), QT_TR_NOOP("Zoom Out"),
                              QT_TR_NOOP("Fit Page") }) {
        // The button shares the menu's action, so its icon, text and greying follow by themselves.
        // An entry that is not found is left out.
        if (QAction* action = FindAction(tr(text))) bar->addAction(action);
        // Compared with the untranslated text, so the groups are the same in each language.
        if (std::string_view(text) == "Redo" || std::string_view(text) == "Delete") bar->addSeparator();
    }
}

void SheetWindow::BuildContextMenu()
{
    // The page's own menu: what acts on the item under the pointer, which it selects first.
    auto* menu = new QMenu(this);
    for (const char* text : { QT_TR_NOOP("Duplicate"), QT_TR_NOOP("Delete") })
        menu->addAction(FindAction(tr(text)));
    menu->addSeparator();
    // Shared with the Item menu, submenus included, so both places are greyed alike.
    for (QAction* action : itemMenu_->actions()) menu->addAction(action);
    // The scroll area takes its viewport's events: the point comes in the viewport's pixels.
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this, [this, menu](const QPoint& at) {
        const QPointF page = view_->PageToView().inverted().map(QPointF(at));
        // An item outside the selection becomes the selection; one inside it keeps the others, so
        // a command can act on several. On bare paper the selection is left alone. Select signals
        // ShowState at once, so the entries are up to date before the menu opens.
        if (const std::optional<std::size_t> hit = view_->ItemAt(page);
            hit && !std::binary_search(view_->Selection().begin(), view_->Selection().end(), *hit))
            view_->Select({ *hit });
        // Returns at once, without a waiting loop of its own.
        menu->popup(view_->viewport()->mapToGlobal(at));
    });
    // By keyboard (the Menu key comes as a context menu event of its own): at the selected
    // item, or the middle of the view.
    auto* key = new QAction(this);
    key->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    addAction(key);
    connect(key, &QAction::triggered, this, [this] {
        QPointF at(view_->viewport()->width() / 2.0, view_->viewport()->height() / 2.0);
        if (!view_->Selection().empty()) {
            // The last index is the topmost of the selected items, and its position is mapped to
            // the pixels the handler expects.
            const SheetItem& item = document_.sheet().items[view_->Selection().back()];
            at = view_->PageToView().map(QPointF(item.xMm, item.yMm));
        }
        // Sent as the view's own signal, so the keyboard takes the same way as the mouse.
        emit view_->customContextMenuRequested(at.toPoint());
    });
}

void SheetWindow::ShowTitle()
{
    // Qt shows the [*] as a star while the window counts as modified and hides it otherwise, so
    // the title must carry it for the next line to have an effect.
    setWindowTitle(tr("Sheet — %1[*]").arg(document_.DisplayName()));
    setWindowModified(document_.Modified());
}

void SheetWindow::ShowState()
{
    undo_->setEnabled(document_.CanUndo());
    redo_->setEnabled(document_.CanRedo());
    undo_->setText(StepText(tr("&Undo"), document_.CanUndo() ? document_.UndoName() : QString()));
    redo_->setText(StepText(tr("&Redo"), document_.CanRedo() ? document_.RedoName() : QString()));
    const std::size_t selected = view_->Selection().size();
    for (QAction* action : needSelection_) action->setEnabled(selected > 0);
    for (QAction* action : needOne_) action->setEnabled(selected == 1);
    // Comes after the two loops above, so that an entry needing the panel stays grey however the
    // selection stands. It never enables anything.
    for (QAction* action : needPanel_)
        if (!panel_) action->setEnabled(false);
    ShowTitle();
    ShowStatus();
}

// Also runs when a figure arrives, so the number being replayed goes down without any edit.
void SheetWindow::ShowStatus()
{
    const Sheet& sheet = document_.sheet();
    int replaying = 0;
    for (const SheetItem& item : sheet.items)
        if (figures_.StateOf(item.recipe) == SheetFigures::State::Replaying) ++replaying;
    QString text = tr("%n item(s)", nullptr, static_cast<int>(sheet.items.size()));
    if (replaying > 0) text += tr(", %n being replayed", nullptr, replaying);
    if (view_->Selection().size() == 1) {
        const SheetItem& item = sheet.items[view_->Selection().front()];
        // Both texts go in with one call: chained calls would take a "%2" inside an item's name
        // for the place of the pen's label.
        text += QStringLiteral(" \u2014 %1: %2").arg(QString::fromStdString(item.name), QString::fromStdString(item.pen.Label()));
        const QString fault = figures_.Fault(item.recipe);
        if (!fault.isEmpty()) text += tr(" — its figure failed: ") + fault;
    } else if (view_->Selection().size() > 1) {
        text += tr(" — %n selected", nullptr, static_cast<int>(view_->Selection().size()));
    }
    stateLabel_->setText(text);
}

// The edit runs first and returns the indexes to select, counted in the sheet as it stands
// afterwards. Handlers may take the selection's front without a check, since an empty one ends
// here.
void SheetWindow::EditSelection(const std::function<std::vector<std::size_t>()>& edit)
{
    if (view_->Selection().empty()) return;
    view_->Select(edit());
}

// An empty text means there is nothing to take: no panel, no plane or a blank picture. Callers
// must test for it before they use the plane.
std::string SheetWindow::PlaneRecipe() const
{
    if (!panel_ || !Draw2D || IsBlank(Draw2D->Plane().Image())) return { };
    return panel_->RecipeText();
}

void SheetWindow::AddPlaneFigure(QWidget* over)
{
    const std::string recipe = PlaneRecipe();
    if (recipe.empty()) {
        services_.Warn(over, tr("Add Plane's Figure"),
                       tr("The plane holds no figure to add: draw one (Setting, Start) or open one first."));
        return;
    }
    // PlaneRecipe gave a text, so Draw2D is known to be set here.
    const std::string name = Draw2D->CurrentFigure().name.toStdString();
    const Sheet& sheet = document_.sheet();
    // The new item is taken to be the last, so the fourth has index 3. It is selected only if the
    // edit went through.
    if (document_.Edit(tr("Add Plane's Figure"), AddItem(sheet, PlacedItem(sheet.page, name, recipe))))
        view_->Select({ document_.sheet().items.size() - 1 });
}

void SheetWindow::AskRosette()
{
    if (view_->Selection().size() != 1) return;
    auto* dialog = new QInputDialog(this);
    // The dialog outlives this method and deletes itself when it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Rosette"));
    dialog->setLabelText(tr("Copies about the page's centre, the item included:"));
    dialog->setInputMode(QInputDialog::IntInput);
    dialog->setIntRange(kMinRosetteCopies, kMaxRosetteCopies);
    dialog->setIntValue(6);
    const std::size_t index = view_->Selection().front();
    // A copy and not a reference, to compare with later. Whole sheets are compared, so a change
    // that was undone meanwhile does not stop the rosette.
    const Sheet before = document_.sheet();
    connect(dialog, &QInputDialog::intValueSelected, this, [this, index, before](int copies) {
        RunHandler(services_, [&] {
            // The sheet may have changed while the dialog was open: the rosette is of the item
            // the dialog was asked for, as long as it stands where it stood.
            if (!(document_.sheet() == before)) return;
            if (!document_.Edit(tr("Rosette of %1").arg(copies), Rosette(before, index, copies))) return;
            // The copies are selected as one run from the item's index: index 2 with 6 copies
            // selects 2 to 7.
            std::vector<std::size_t> made(static_cast<std::size_t>(copies));
            std::iota(made.begin(), made.end(), index);
            view_->Select(made);
        });
    });
    // Opened, not run: an animation's wait goes on meanwhile.
    dialog->open();
}

void SheetWindow::EditInPanel()
{
    if (!panel_ || view_->Selection().size() != 1) return;
    const SheetItem& item = document_.sheet().items[view_->Selection().front()];
    // Hands over the recipe and leaves the sheet as it is. A figure redrawn on the plane comes
    // back through UpdateFromPlane.
    panel_->OpenRecipe(item.recipe, tr("Edit in Panel"), tr("Edit in Panel"), this);
}

void SheetWindow::UpdateFromPlane()
{
    if (view_->Selection().size() != 1) return;
    const std::string recipe = PlaneRecipe();
    if (recipe.empty()) {
        services_.Warn(this, tr("Update Item from Plane"), tr("The plane holds no figure to take."));
        return;
    }
    const std::size_t index = view_->Selection().front();
    // A copy with one field replaced, so the item keeps its place, size, rotation, pen and name,
    // and the change is one undo step.
    SheetItem item = document_.sheet().items[index];
    item.recipe = recipe;
    document_.Edit(tr("Update Item from Plane"), SetItem(document_.sheet(), index, std::move(item)));
}

void SheetWindow::closeEvent(QCloseEvent* event)
{
    // The second pass, after the document agreed. The flag is cleared at once, so that a window
    // shown again and closed later asks anew.
    if (mayClose_) {
        mayClose_ = false;
        event->accept();
        emit closed();
        return;
    }
    // Refused for now, because the answer comes through a callback, perhaps after this event is
    // over.
    event->ignore();
    const QPointer<SheetWindow> self(this);
    document_.MayClose(this, [self](bool go) {
        // The window may be gone by the time the answer comes; a refusal simply leaves it open.
        if (!self || !go) return;
        // Set before close() is called, as that call enters this method again and looks for it.
        self->mayClose_ = true;
        // Not from inside the close event being refused now.
        QTimer::singleShot(0, self, [self] {
            if (self) self->close();
        });
    });
}

} // namespace rollograph::app
