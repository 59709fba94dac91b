// The figures' cache: one replay per recipe however many items hold it, replays on workers that
// end when the cache goes, a failure kept with its reason, and figures no longer used forgotten
// beyond the few kept for undo.

#include "app/sheet_figures.h"
#include "core/sheet/item_figure.h"
#include "core/sheet/sheet.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using rollograph::ItemFigure;
using rollograph::ReplayProgress;
using rollograph::Sheet;
using rollograph::SheetItem;
using rollograph::app::SheetFigures;

Sheet SheetOf(std::initializer_list<const char*> recipes)
{
    Sheet sheet;
    for (const char* recipe : recipes) {
        SheetItem item;
        item.recipe = recipe;
        sheet.items.push_back(item);
    }
    return sheet;
}

// A replay that makes an empty figure, counting its calls, and fails for a recipe "bad".
struct FakeReplay {
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    SheetFigures::Replay Function() const
    {
        return [calls = calls](std::string_view recipe, std::string& why, ReplayProgress&) {
            ++*calls;
            if (recipe == "bad") {
                why = "line 2: no such word";
                return std::shared_ptr<const ItemFigure>();
            }
            auto figure = std::make_shared<ItemFigure>();
            figure->planeWidth = figure->planeHeight = 500;
            return std::shared_ptr<const ItemFigure>(figure);
        };
    }
};

TEST(SheetFigures, OneReplayPerRecipeAndFailuresKeepTheirReason)
{
    FakeReplay fake;
    SheetFigures figures(nullptr, fake.Function());
    const Sheet sheet = SheetOf({ "a", "b", "a", "bad", "a" });
    figures.Want(sheet);
    EXPECT_FALSE(figures.Settled(sheet));
    ASSERT_TRUE(QTest::qWaitFor([&] { return figures.Settled(sheet); }));
    EXPECT_EQ(*fake.calls, 3);
    EXPECT_EQ(figures.StateOf("a"), SheetFigures::State::Ready);
    EXPECT_EQ(figures.StateOf("bad"), SheetFigures::State::Failed);
    EXPECT_EQ(figures.Fault("bad"), QStringLiteral("line 2: no such word"));
    EXPECT_EQ(figures.StateOf("never asked"), SheetFigures::State::Unknown);
    const rollograph::app::SheetDrawings drawings = figures.DrawingsOf(sheet);
    ASSERT_EQ(drawings.size(), 5u);
    EXPECT_EQ(drawings[0].figure, drawings[2].figure);
    EXPECT_TRUE(drawings[0].paths);
    EXPECT_TRUE(drawings[3].failed);
    // Asked again, nothing replays again.
    figures.Want(sheet);
    QCoreApplication::processEvents();
    EXPECT_EQ(*fake.calls, 3);
}

TEST(SheetFigures, AnExceptionOfTheReplayIsItsFault)
{
    SheetFigures figures(nullptr, [](std::string_view, std::string&, ReplayProgress&) -> std::shared_ptr<const ItemFigure> {
        throw std::length_error("the recipe is too long");
    });
    const Sheet sheet = SheetOf({ "x" });
    figures.Want(sheet);
    ASSERT_TRUE(QTest::qWaitFor([&] { return figures.Settled(sheet); }));
    EXPECT_EQ(figures.Fault("x"), QStringLiteral("the recipe is too long"));
}

TEST(SheetFigures, ReplaysUnderWayEndWhenTheCacheGoes)
{
    // Replays that would run for ever but for the cancellation their progress throws.
    auto started = std::make_shared<std::atomic<int>>(0);
    {
        SheetFigures figures(nullptr, [started](std::string_view, std::string&, ReplayProgress& progress) {
            ++*started;
            for (int64_t frame = 1;; ++frame) progress.Frames(frame);
            return std::shared_ptr<const ItemFigure>();
        });
        figures.Want(SheetOf({ "slow 1", "slow 2", "slow 3" }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return *started >= 1; }));
    }
    // Reaching here is the check: the destructor returned.
    SUCCEED();
}

TEST(SheetFigures, FiguresNoLongerUsedAreForgottenBeyondAFew)
{
    FakeReplay fake;
    SheetFigures figures(nullptr, fake.Function());
    std::vector<std::string> recipes;
    for (int i = 0; i < 40; ++i) recipes.push_back("recipe " + std::to_string(i));
    for (const std::string& recipe : recipes) {
        Sheet sheet;
        SheetItem item;
        item.recipe = recipe;
        sheet.items.push_back(item);
        figures.Want(sheet);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return figures.StateOf(recipes.back()) == SheetFigures::State::Ready; }));
    // The latest and the 32 before it stay; the oldest went.
    EXPECT_NE(figures.StateOf(recipes[7]), SheetFigures::State::Unknown);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(figures.StateOf(recipes[static_cast<std::size_t>(i)]), SheetFigures::State::Unknown) << i;
}

} // namespace
