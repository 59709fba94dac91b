#include "app/window_actions.h"

#include "app/Graph2d_2006.h"

#include <QCoreApplication>
#include <QWidget>

namespace rollograph::app {
namespace {

QList<QKeySequence> Key(QKeySequence::StandardKey key) { return { QKeySequence(key) }; }

} // namespace

const std::vector<WindowAction>& WindowActions()
{
    using C = WindowCommand;
    static const std::vector<WindowAction> actions = {
        { C::Undo, QStringLiteral("Undo"), QKeySequence::keyBindings(QKeySequence::Undo), true, false,
          [](const MenuState& s) { return s.undo; }, QStringLiteral("Nothing to undo yet"),
          [](TDraw2D& plane, QWidget* over) { emit plane.undoRequested(over); } },
        { C::Redo, QStringLiteral("Redo"),
          { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y) }, true, false,
          [](const MenuState& s) { return s.redo; }, QStringLiteral("Nothing undone to redo"),
          [](TDraw2D& plane, QWidget* over) { emit plane.redoRequested(over); } },
        { C::Stop, QStringLiteral("Stop"), { QKeySequence(Qt::Key_Escape) }, true, false,
          [](const MenuState& s) { return s.animating; }, QStringLiteral("No animation is running: Start runs one"),
          [](TDraw2D& plane, QWidget*) { emit plane.stopRequested(); } },
        { C::SavePicture, QStringLiteral("Save Picture\u2026"), Key(QKeySequence::Save), true, true, nullptr, { },
          [](TDraw2D& plane, QWidget* over) { plane.SavePicture(over); } },
        { C::SaveAnimation, QStringLiteral("Save Animation\u2026"), { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) },
          true, false, nullptr, { }, [](TDraw2D& plane, QWidget* over) { plane.SaveAnimation(over); } },
        { C::CopyPicture, QStringLiteral("Copy Picture"), Key(QKeySequence::Copy), false, false, nullptr, { },
          [](TDraw2D& plane, QWidget*) { plane.CopyPicture(); } },
        { C::PasteFigure, QStringLiteral("Paste Figure"), Key(QKeySequence::Paste), true, false, nullptr, { },
          [](TDraw2D& plane, QWidget* over) { emit plane.pasteRequested(over); } },
        { C::OpenFigure, QStringLiteral("Open Figure\u2026"), Key(QKeySequence::Open), true, false, nullptr, { },
          [](TDraw2D& plane, QWidget* over) { emit plane.openFigureRequested(over); } },
        { C::ReopenLastFigure, QStringLiteral("Reopen Last Figure"), { }, false, false,
          [](const MenuState& s) { return s.lastFigureKept; }, QStringLiteral("No figure kept from an earlier run"),
          [](TDraw2D& plane, QWidget* over) { emit plane.reopenRequested(over); } },
        { C::PageSetup, QStringLiteral("Page Setup\u2026"), { }, false, true, nullptr, { },
          [](TDraw2D& plane, QWidget* over) { plane.OpenPageSetup(over); } },
        { C::PrintPreview, QStringLiteral("Print Preview\u2026"), { }, false, false, nullptr, { },
          [](TDraw2D& plane, QWidget* over) { plane.PrintFigure(over, true); } },
        { C::Print, QStringLiteral("Print\u2026"), Key(QKeySequence::Print), true, false, nullptr, { },
          [](TDraw2D& plane, QWidget* over) { plane.PrintFigure(over); } },
        { C::FigureStatistics, QStringLiteral("Figure Statistics\u2026"), { }, false, false, nullptr, { },
          [](TDraw2D& plane, QWidget* over) { plane.ShowFigureStatistics(over); } },
        { C::AddToSheet, QStringLiteral("Add to Sheet"), { QKeySequence(Qt::CTRL | Qt::Key_D) }, true, true, nullptr,
          { }, [](TDraw2D& plane, QWidget* over) { emit plane.addToSheetRequested(over); } },
        { C::ShowSheet, QStringLiteral("Show Sheet"), { }, false, false, nullptr, { },
          [](TDraw2D& plane, QWidget*) { emit plane.showSheetRequested(); } },
        { C::Variations, QCoreApplication::translate("WindowActions", "Variations\u2026"), { }, false, false, nullptr, { },
          [](TDraw2D& plane, QWidget* over) { emit plane.variationsRequested(over); } },
        { C::ClosingTurns, QStringLiteral("Turns to Close the Figure"), { }, false, true, nullptr, { },
          [](TDraw2D& plane, QWidget*) { emit plane.closingTurnsRequested(); } },
        { C::ShowControlPanel, QStringLiteral("Show Control Panel"), { }, false, true,
          [](const MenuState& s) { return s.panelOffScreen; }, QStringLiteral("The control panel is on screen"),
          [](TDraw2D& plane, QWidget*) { plane.ShowControlPanel(); } },
        { C::Examples, QCoreApplication::translate("WindowActions", "Examples\u2026"), { }, false, true, nullptr, { },
          [](TDraw2D& plane, QWidget*) { emit plane.examplesRequested(); } },
        { C::About, QStringLiteral("About Rollograph"), { }, false, true, nullptr, { },
          [](TDraw2D& plane, QWidget* over) { plane.ShowAbout(over); } },
        { C::Exit, QStringLiteral("Exit"), { QKeySequence(Qt::CTRL | Qt::Key_Q) }, true, false, nullptr, { },
          [](TDraw2D& plane, QWidget*) { emit plane.exitRequested(); } },
        // The keyboard's way to the context menu, at the middle of the window; Qt gives only the
        // Menu key on its own.
        { C::ContextMenu, QString(), { QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu) }, true,
          false, nullptr, { },
          [](TDraw2D& plane, QWidget* over) { plane.PopUpMenu(over->mapToGlobal(over->rect().center())); } },
    };
    return actions;
}

const std::array<SwitchAction, kToggleCount>& SwitchActions()
{
    static const std::array<SwitchAction, kToggleCount> switches = { {
        { Toggle::SetUvnitrR1, QStringLiteral("Circle 1 Rolls Inside"), QKeySequence(Qt::CTRL | Qt::Key_1) },
        { Toggle::SetUvnitrR2, QStringLiteral("Circle 2 Rolls Inside"), QKeySequence(Qt::CTRL | Qt::Key_2) },
        { Toggle::SetSmysl1, QStringLiteral("Circle 1 Turns +"), QKeySequence(Qt::CTRL | Qt::Key_3) },
        { Toggle::SetSmysl2, QStringLiteral("Circle 2 Turns +"), QKeySequence(Qt::CTRL | Qt::Key_4) },
    } };
    return switches;
}

} // namespace rollograph::app
