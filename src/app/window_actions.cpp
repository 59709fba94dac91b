/*
 * Holds the fixed tables from which keys and menu entries are made, and turns their stored texts
 * into the installed language on request. A caller walks or indexes a table, shows the translated
 * text, asks the row's test whether it is enabled, and on a key or menu choice calls the row's
 * handler with the plane and the window it came from. Handlers either emit a signal of the plane
 * or call a function directly. Rows keep no window or state of their own, so one table serves both
 * windows.
 */
#include "app/window_actions.h"

#include "app/Graph2d_2006.h"
#include "app/help_window.h"

#include <QCoreApplication>
#include <QWidget>

namespace rollograph::app {
namespace {

// QKeySequence(StandardKey) takes just the platform's first binding, where keyBindings(), used for
// Undo, gives them all. A standard key without a binding yields a list of one empty sequence, not
// an empty list.
QList<QKeySequence> Key(QKeySequence::StandardKey key) { return { QKeySequence(key) }; }

// The context must be the same "WindowActions" that the QT_TRANSLATE_NOOP marks in the tables
// name, or the lookup finds no translation and gives back the source text. Null becomes a null
// QString.
QString Translated(const char* text) { return text ? QCoreApplication::translate("WindowActions", text) : QString(); }

} // namespace

// Looked up anew at each call, so a text fetched before a change of language has to be fetched
// again. ContextMenu, whose text is null, gives a null string.
QString WindowAction::Text() const { return Translated(text); }
// Null string for the rows without an enabling test: in the table a test and its reason are set
// together or both left out.
QString WindowAction::WhyNot() const { return Translated(whyNot); }
QString SwitchAction::Text() const { return Translated(text); }

// The rows must stand in the order of WindowCommand, since callers index by it: CopyPicture is
// value 5 and so the sixth row. A vector's length is not checked at compile time, so a new command
// needs its enum value and its row at the same place.
const std::vector<WindowAction>& WindowActions()
{
    using C = WindowCommand;
    // Built once, at the first call, which puts the platform's key lookups off until the
    // application object can exist. Fields are filled by position: command, text, keys, onPanel,
    // newGroup, enabled, whyNot, run. The lambdas must stay without captures to convert to the
    // plain function pointers. ContextMenu's handler dereferences `over`, so it needs a real
    // window.
    static const std::vector<WindowAction> actions = {
        { C::Undo, QT_TRANSLATE_NOOP("WindowActions", "Undo"), QKeySequence::keyBindings(QKeySequence::Undo), true, false,
          [](const MenuState& s) { return s.undo; }, QT_TRANSLATE_NOOP("WindowActions", "Nothing to undo yet"),
          [](TDraw2D& plane, QWidget* over) { emit plane.undoRequested(over); } },
        { C::Redo, QT_TRANSLATE_NOOP("WindowActions", "Redo"),
          { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y) }, true, false,
          [](const MenuState& s) { return s.redo; }, QT_TRANSLATE_NOOP("WindowActions", "Nothing undone to redo"),
          [](TDraw2D& plane, QWidget* over) { emit plane.redoRequested(over); } },
        { C::Stop, QT_TRANSLATE_NOOP("WindowActions", "Stop"), { QKeySequence(Qt::Key_Escape) }, true, false,
          [](const MenuState& s) { return s.animating; }, QT_TRANSLATE_NOOP("WindowActions", "No animation is running: Start runs one"),
          [](TDraw2D& plane, QWidget*) { emit plane.stopRequested(); } },
        { C::SavePicture, QT_TRANSLATE_NOOP("WindowActions", "Save Picture…"), Key(QKeySequence::Save), true, true, nullptr, { },
          [](TDraw2D& plane, QWidget* over) { plane.SavePicture(over); } },
        { C::SaveAnimation, QT_TRANSLATE_NOOP("WindowActions", "Save Animation…"), { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) },
          true, false, nullptr, { }, [](TDraw2D& plane, QWidget* over) { plane.SaveAnimation(over); } },
        { C::CopyPicture, QT_TRANSLATE_NOOP("WindowActions", "Copy Picture"), Key(QKeySequence::Copy), false, false, nullptr, { },
          [](TDraw2D& plane, QWidget*) { plane.CopyPicture(); } },
        { C::PasteFigure, QT_TRANSLATE_NOOP("WindowActions", "Paste Figure"), Key(QKeySequence::Paste), true, false, nullptr, { },
          [](TDraw2D& plane, QWidget* over) { emit plane.pasteRequested(over); } },
        { C::OpenFigure, QT_TRANSLATE_NOOP("WindowActions", "Open Figure…"), Key(QKeySequence::Open), true, false, nullptr, { },
          [](TDraw2D& plane, QWidget* over) { emit plane.openFigureRequested(over); } },
        { C::ReopenLastFigure, QT_TRANSLATE_NOOP("WindowActions", "Reopen Last Figure"), { }, false, false,
          [](const MenuState& s) { return s.lastFigureKept; }, QT_TRANSLATE_NOOP("WindowActions", "No figure kept from an earlier run"),
          [](TDraw2D& plane, QWidget* over) { emit plane.reopenRequested(over); } },
        { C::PageSetup, QT_TRANSLATE_NOOP("WindowActions", "Page Setup…"), { }, false, true, nullptr, { },
          [](TDraw2D& plane, QWidget* over) { plane.OpenPageSetup(over); } },
        { C::PrintPreview, QT_TRANSLATE_NOOP("WindowActions", "Print Preview…"), { }, false, false, nullptr, { },
          [](TDraw2D& plane, QWidget* over) { plane.PrintFigure(over, true); } },
        { C::Print, QT_TRANSLATE_NOOP("WindowActions", "Print…"), Key(QKeySequence::Print), true, false, nullptr, { },
          [](TDraw2D& plane, QWidget* over) { plane.PrintFigure(over); } },
        { C::FigureStatistics, QT_TRANSLATE_NOOP("WindowActions", "Figure Statistics…"), { }, false, false, nullptr, { },
          [](TDraw2D& plane, QWidget* over) { plane.ShowFigureStatistics(over); } },
        { C::AddToSheet, QT_TRANSLATE_NOOP("WindowActions", "Add to Sheet"), { QKeySequence(Qt::CTRL | Qt::Key_D) }, true, true, nullptr,
          { }, [](TDraw2D& plane, QWidget* over) { emit plane.addToSheetRequested(over); } },
        { C::ShowSheet, QT_TRANSLATE_NOOP("WindowActions", "Show Sheet"), { }, false, false, nullptr, { },
          [](TDraw2D& plane, QWidget*) { emit plane.showSheetRequested(); } },
        { C::Variations, QT_TRANSLATE_NOOP("WindowActions", "Variations…"), { }, false, false, nullptr, { },
          [](TDraw2D& plane, QWidget* over) { emit plane.variationsRequested(over); } },
        { C::ClosingTurns, QT_TRANSLATE_NOOP("WindowActions", "Turns to Close the Figure"), { }, false, true, nullptr, { },
          [](TDraw2D& plane, QWidget*) { emit plane.closingTurnsRequested(); } },
        { C::ShowControlPanel, QT_TRANSLATE_NOOP("WindowActions", "Show Control Panel"), { }, false, true,
          [](const MenuState& s) { return s.panelOffScreen; }, QT_TRANSLATE_NOOP("WindowActions", "The control panel is on screen"),
          [](TDraw2D& plane, QWidget*) { plane.ShowControlPanel(); } },
        // F1 opens the section of what has the focus in the window it came from.
        { C::Help, QT_TRANSLATE_NOOP("WindowActions", "Rollograph Help"), Key(QKeySequence::HelpContents), true, true, nullptr, { },
          [](TDraw2D&, QWidget* over) { ShowHelpFor(over); } },
        { C::Examples, QT_TRANSLATE_NOOP("WindowActions", "Examples…"), { }, false, false, nullptr, { },
          [](TDraw2D& plane, QWidget*) { emit plane.examplesRequested(); } },
        { C::About, QT_TRANSLATE_NOOP("WindowActions", "About Rollograph"), { }, false, false, nullptr, { },
          [](TDraw2D& plane, QWidget* over) { plane.ShowAbout(over); } },
        { C::Exit, QT_TRANSLATE_NOOP("WindowActions", "Exit"), { QKeySequence(Qt::CTRL | Qt::Key_Q) }, true, false, nullptr, { },
          [](TDraw2D& plane, QWidget*) { emit plane.exitRequested(); } },
        // The keyboard's way to the context menu, at the middle of the window; Qt gives only the
        // Menu key on its own.
        { C::ContextMenu, nullptr, { QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu) }, true,
          false, nullptr, { },
          [](TDraw2D& plane, QWidget* over) { plane.PopUpMenu(over->mapToGlobal(over->rect().center())); } },
    };
    return actions;
}

// Unlike the commands, these rows carry no handler, just the Toggle that tells the caller which
// switch to flip.
const std::array<SwitchAction, kToggleCount>& SwitchActions()
{
    // The outer braces are std::array's, the inner ones its element array's. A row beyond
    // kToggleCount fails to compile, but a missing one would pass silently as a zeroed row with a
    // null text.
    static const std::array<SwitchAction, kToggleCount> switches = { {
        { Toggle::SetUvnitrR1, QT_TRANSLATE_NOOP("WindowActions", "Circle 1 Rolls Inside"), QKeySequence(Qt::CTRL | Qt::Key_1) },
        { Toggle::SetUvnitrR2, QT_TRANSLATE_NOOP("WindowActions", "Circle 2 Rolls Inside"), QKeySequence(Qt::CTRL | Qt::Key_2) },
        { Toggle::SetSmysl1, QT_TRANSLATE_NOOP("WindowActions", "Circle 1 Turns +"), QKeySequence(Qt::CTRL | Qt::Key_3) },
        { Toggle::SetSmysl2, QT_TRANSLATE_NOOP("WindowActions", "Circle 2 Turns +"), QKeySequence(Qt::CTRL | Qt::Key_4) },
    } };
    return switches;
}

} // namespace rollograph::app
