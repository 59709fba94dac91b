// Undo and redo at the window from the states the panel keeps: after a long figure, Ctrl+Z and
// Ctrl+Y take effect within the key press, with no replay and no progress window, and give the
// state that replaying the recipe gives; with no state kept, undo replays as before.
#include "app_test_support.h"

#include "core/panel_testing.h"
#include "core/recipe/session.h"

#include <QApplication>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>

using apptest::DialogTest;
using apptest::Reports;
using rollograph::testing_panel::SameState;

namespace {

class KeptUndoTest : public DialogTest {
protected:
    bool ReplayEnds() { return QTest::qWaitFor([this] { return panel->OpeningFigure() == nullptr; }, 600000); }

    // The 400,001-frame figure of 1,000 turns, opened from its recipe, then a toggle clicked.
    void LongFigureThenToggle()
    {
        const QString path = InFolder(QStringLiteral("long.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("rollograph-recipe 1\nEditN=1000\nSetting\nStart\n");
        file.close();
        panel->OpenFigureFile(path);
        ASSERT_TRUE(ReplayEnds());
        ASSERT_EQ(panel->Model().RecipeFrames(), 400001);
        figure = panel->Model().State();
        QTest::mouseClick(panel->StaticText12(), Qt::LeftButton);
        toggled = panel->Model().State();
        ASSERT_FALSE(toggled == figure);
        Activate(panel);
        // Not on an edit field, whose own undo the keys would be.
        panel->Start_Button()->setFocus();
    }

    // The state the replay of the step's plan reaches, as undo without a kept state takes over.
    rollograph::PanelState Replayed(const std::optional<rollograph::Panel::Plan>& plan)
    {
        rollograph::Session replay;
        EXPECT_TRUE(plan);
        if (plan) EXPECT_FALSE(replay.Run(plan->words));
        return replay.panel().State();
    }

    static bool ProgressShown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QProgressDialog*>(w) && w->isVisible()) return true;
        return false;
    }

    rollograph::PanelState figure, toggled;
};

TEST_F(KeptUndoTest, CtrlZAndCtrlYAfterALongFigureTakeEffectWithinTheKeyPress)
{
    LongFigureThenToggle();
    const rollograph::PanelState beforeToggle = Replayed(panel->Model().PlanUndo());

    QTest::keyClick(panel, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(panel->OpeningFigure(), nullptr) << "undo replays";
    EXPECT_FALSE(ProgressShown());
    EXPECT_TRUE(SameState(panel->Model().State(), beforeToggle));
    EXPECT_TRUE(SameState(panel->Model().State(), figure));
    EXPECT_EQ(panel->StaticText12()->text(), QStringLiteral("1. Circ Out"));

    const rollograph::PanelState afterToggle = Replayed(panel->Model().PlanRedo());
    QTest::keyClick(panel, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(panel->OpeningFigure(), nullptr) << "redo replays";
    EXPECT_FALSE(ProgressShown());
    EXPECT_TRUE(SameState(panel->Model().State(), afterToggle));
    EXPECT_TRUE(SameState(panel->Model().State(), toggled));
    EXPECT_EQ(panel->StaticText12()->text(), QStringLiteral("1.Circ In"));
    EXPECT_TRUE(Reports().empty());
}

// With no state kept (the budget dropped it), Ctrl+Z replays the figure on the worker as before
// and ends in the same state.
TEST_F(KeptUndoTest, WithNoStateKeptCtrlZReplays)
{
    LongFigureThenToggle();
    panel->Model().SetKeptBudget(0);
    QTest::keyClick(panel, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(panel->OpeningFigure(), nullptr) << "undo took a kept state";
    ASSERT_TRUE(ReplayEnds());
    EXPECT_TRUE(SameState(panel->Model().State(), figure));
    EXPECT_TRUE(Reports().empty());
}

} // namespace
