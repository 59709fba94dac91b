#pragma once
// The commands that both windows offer by key and in the context menu (the plane's, the same on
// either window), and that the Sheet's Figure menu offers too, in one table: each entry's text, keys, whether the panel takes the keys too,
// when it is enabled and why not, and its handler. The plane makes its keys and its menu from
// it, the panel its keys; the four switches of the panel come in a table of their own, as the
// panel's checkable entries that the plane's menu shows too.

#include "core/mechanism/panel_logic.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <array>
#include <vector>

class QWidget;
class TDraw2D;

namespace rollograph::app {

// Every entry, in the order of the menu.
enum class WindowCommand {
    Undo, Redo, Stop,
    SavePicture, SaveAnimation, CopyPicture, PasteFigure, OpenFigure, ReopenLastFigure,
    PageSetup, PrintPreview, Print, FigureStatistics,
    AddToSheet, ShowSheet, Variations,
    ClosingTurns, ShowControlPanel, Help, Examples, About, Exit,
    ContextMenu,
};
inline constexpr int kWindowCommands = static_cast<int>(WindowCommand::ContextMenu) + 1;

// What the entries' enabling depends on, asked as the menu pops up.
struct MenuState {
    bool undo = false, redo = false;  // a step to undo, to redo
    bool animating = false;           // an animation runs
    bool lastFigureKept = false;      // the file Reopen Last Figure opens exists
    bool panelOffScreen = false;      // the control panel is closed or minimised
};

// The texts are kept untranslated (context "WindowActions"): Text() and WhyNot() give them in
// the language installed when asked.
struct WindowAction {
    WindowCommand command;
    const char* text;  // the menu's entry; null for keys alone
    QList<QKeySequence> keys;
    // The panel takes the keys too, the dialogs then over the panel; an edit field with the focus
    // keeps those that a text field takes (undo, redo, paste).
    bool onPanel = false;
    bool newGroup = false;  // a separator before it in the menu
    // Whether it is enabled, asked as the menu pops up; null: as the plane sets it (always, but
    // for Turns to Close the Figure, which follows the fields). Entries with keys are enabled
    // again once the menu closes: the keys work whatever the menu last showed.
    bool (*enabled)(const MenuState& state) = nullptr;
    const char* whyNot = nullptr;  // its tooltip and status tip while it is not enabled
    // Runs it for the window `over`, the one whose key or menu it came from.
    void (*run)(TDraw2D& plane, QWidget* over) = nullptr;

    QString Text() const;
    QString WhyNot() const;
};

// The entries, indexed by WindowCommand.
const std::vector<WindowAction>& WindowActions();

// The panel's switches by key and in the menu, checkable, in the order of their keys: "Circle 1
// Rolls Inside" (Ctrl+1) … "Circle 2 Turns +" (Ctrl+4).
struct SwitchAction {
    Toggle toggle;
    const char* text;
    QKeySequence key;

    QString Text() const;
};
const std::array<SwitchAction, kToggleCount>& SwitchActions();

} // namespace rollograph::app
