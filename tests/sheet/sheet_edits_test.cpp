// The edits of a sheet: what each changes, what it leaves alone, and the indices and values it
// refuses.

#include "core/sheet/sheet_edits.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace rollograph {
namespace {

// An A4 portrait sheet (210 x 297 mm) of items "a", "b", "c"... at the places given.
struct Place {
    double x, y;
};
// The names run up from 'a', so item i can be told by its letter after an edit has moved it. The
// recipe text differs per item too, which shows whose copy a copy is. Page, pen, parts and width
// keep their defaults; the width of 100 mm is what the resize test below multiplies.
Sheet SheetOf(const std::vector<Place>& places)
{
    Sheet sheet;
    for (std::size_t i = 0; i < places.size(); ++i) {
        SheetItem item;
        item.name = std::string(1, static_cast<char>('a' + i));
        item.recipe = "recipe " + item.name;
        item.xMm = places[i].x;
        item.yMm = places[i].y;
        sheet.items.push_back(item);
    }
    return sheet;
}

// One string holds the number of items, which they are and their drawing order, the last letter
// being the item on top. A single comparison thus catches a lost, doubled or misplaced item.
std::string Names(const Sheet& sheet)
{
    std::string names;
    for (const SheetItem& item : sheet.items) names += item.name;
    return names;
}

TEST(SheetEdits, EveryEditLeavesItsArgumentAlone)
{
    const Sheet sheet = SheetOf({ { 10, 20 }, { 30, 40 }, { 50, 60 } });
    // A full copy taken before the edits, so that the comparison at the end covers the page and
    // each field of each item. The edits hand back new sheets, which are dropped here because the
    // argument alone counts.
    const Sheet before = sheet;
    const std::vector<std::size_t> all { 0, 1, 2 };
    (void)DuplicateItems(sheet, all);
    (void)DeleteItems(sheet, all);
    (void)MoveItems(sheet, all, 1, 1);
    (void)RotateItems(sheet, all, 10);
    (void)ResizeItems(sheet, all, 2);
    (void)ReorderItem(sheet, 0, 2);
    (void)CentreItems(sheet, all, PageAxis::Both);
    (void)DistributeItems(sheet, all, PageAxis::Both);
    (void)Rosette(sheet, 1, 6);
    EXPECT_EQ(sheet, before);
}

TEST(SheetEdits, AddingAndDuplicatingPutTheNewItemsOnTop)
{
    const Sheet sheet = SheetOf({ { 10, 20 }, { 30, 40 }, { 50, 60 } });
    SheetItem added;
    added.name = "z";
    EXPECT_EQ(Names(AddItem(sheet, added)), "abcz");

    // Picked from the top down, yet the copies keep the sheet's order: a's copy comes before c's,
    // giving "abcac" and not "abcca". Hence copy 3 sits at 10 mm plus the offset and copy 4 at 50
    // mm plus the offset.
    const std::vector<std::size_t> picked { 2, 0 };
    const Sheet copied = DuplicateItems(sheet, picked);
    ASSERT_EQ(Names(copied), "abcac");
    EXPECT_EQ(copied.items[3].xMm, 10 + kDuplicateOffsetMm);
    EXPECT_EQ(copied.items[3].yMm, 20 + kDuplicateOffsetMm);
    EXPECT_EQ(copied.items[4].xMm, 50 + kDuplicateOffsetMm);
    EXPECT_EQ(copied.items[3].recipe, sheet.items[0].recipe);
}

TEST(SheetEdits, PlacedItemIsCentredAndFitsInsideTheMargins)
{
    // The centre and width expected of an item newly placed on the page.
    struct Case {
        const char* name;
        SheetPage page;
        double x, y, width;
    };
    SheetPage landscape;
    // Landscape swaps the sides of the A4 page: the centre becomes (297 / 2, 210 / 2) = (148.5,
    // 105).
    landscape.landscape = true;
    SheetPage small;
    // A custom paper takes its size from the two fields below. The margins leave 60 - 2 * 5 = 50
    // mm across and 80 - 2 * 5 = 70 mm down, so the default width of 100 mm gives way to 50.
    small.paper = Paper::Custom;
    small.paperWidthMm = 60;
    small.paperHeightMm = 80;
    small.marginMm = 5;
    const Case cases[] = {
        { "A4 portrait: the default width", SheetPage(), 105, 148.5, 100 },
        { "A4 landscape", landscape, 148.5, 105, 100 },
        { "a small paper: its room inside the margins", small, 30, 40, 50 },
    };
    for (const Case& c : cases) {
        const SheetItem item = PlacedItem(c.page, "n", "r");
        EXPECT_DOUBLE_EQ(item.xMm, c.x) << c.name;
        EXPECT_DOUBLE_EQ(item.yMm, c.y) << c.name;
        EXPECT_DOUBLE_EQ(item.widthMm, c.width) << c.name;
        EXPECT_EQ(item.pen, Pen()) << c.name;
    }
}

TEST(SheetEdits, DeleteKeepsTheOthersInOrder)
{
    const Sheet sheet = SheetOf({ { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 } });
    // Indices refer to the sheet as it was given. Erasing one at a time from the front would shift
    // the rest: with b gone, index 3 would lie past the end of the three items left. Out of order,
    // the picks must still take b and d.
    const std::vector<std::size_t> picked { 3, 1 };
    EXPECT_EQ(Names(DeleteItems(sheet, picked)), "ac");
    EXPECT_EQ(DeleteItems(sheet, picked).page, sheet.page);
}

TEST(SheetEdits, MoveRotateAndResizeChangeOnlyThePickedItems)
{
    const Sheet sheet = SheetOf({ { 10, 20 }, { 30, 40 } });
    // Item 0 is left out of the pick and compared whole after each edit, so a change to a field of
    // the wrong item shows.
    const std::vector<std::size_t> second { 1 };

    const Sheet moved = MoveItems(sheet, second, -0.1, 2.5);
    EXPECT_EQ(moved.items[0], sheet.items[0]);
    // 30 - 0.1 has no exact binary form, so the comparison allows for rounding in the last places.
    EXPECT_DOUBLE_EQ(moved.items[1].xMm, 29.9);
    EXPECT_DOUBLE_EQ(moved.items[1].yMm, 42.5);

    const Sheet resized = ResizeItems(sheet, second, 1.5);
    EXPECT_EQ(resized.items[0], sheet.items[0]);
    EXPECT_DOUBLE_EQ(resized.items[1].widthMm, 150);
    // About its own centre: the place stays.
    EXPECT_EQ(resized.items[1].xMm, 30);
    EXPECT_EQ(resized.items[1].yMm, 40);
}

TEST(SheetEdits, RotationStaysWithinAWholeTurnEitherWay)
{
    struct Case {
        double from, by, to;
    };
    // Whole turns are dropped and the sign of the sum is kept: 350 + 20 = 370 gives 10, -350 - 20
    // = -370 gives -10, and 10 - 30 stays -20 instead of becoming 340. 359 + 721 = 1080 is three
    // turns and gives 0.
    const Case cases[] = {
        { 0, 15, 15 }, { 350, 20, 10 }, { -350, -20, -10 }, { 10, -30, -20 }, { 0, 360, 0 }, { 359, 721, 0 },
    };
    for (const Case& c : cases) {
        Sheet sheet = SheetOf({ { 0, 0 } });
        sheet.items[0].rotationDeg = c.from;
        const std::vector<std::size_t> first { 0 };
        const double turned = RotateItems(sheet, first, c.by).items[0].rotationDeg;
        // An absolute tolerance, because two of the expected values are 0, where a tolerance
        // relative to the value would shrink to nothing.
        EXPECT_NEAR(turned, c.to, 1e-9) << c.from << " by " << c.by;
        // Both bounds are strict: a sum of exactly 360 comes back as 0.
        EXPECT_TRUE(turned > -360 && turned < 360) << c.from << " by " << c.by;
        // The place stays: each turns about its own centre.
        EXPECT_EQ(RotateItems(sheet, first, c.by).items[0].xMm, 0);
    }
}

TEST(SheetEdits, ResizeHoldsTheWidthToItsRange)
{
    struct Case {
        double width, factor, to;
    };
    // A width that would leave the range stops at its bound and is not refused: 100 * 0.001 = 0.1
    // rises to the minimum, and 4000 * 2 = 8000 falls to the maximum. 10 * 0.5 = 5 lies inside and
    // stays as computed.
    const Case cases[] = {
        { 100, 0.001, kMinItemWidthMm }, { 4000, 2, kMaxItemWidthMm }, { 10, 0.5, 5 },
    };
    for (const Case& c : cases) {
        Sheet sheet = SheetOf({ { 0, 0 } });
        sheet.items[0].widthMm = c.width;
        const std::vector<std::size_t> first { 0 };
        EXPECT_DOUBLE_EQ(ResizeItems(sheet, first, c.factor).items[0].widthMm, c.to) << c.width << " x " << c.factor;
    }
}

TEST(SheetEdits, ReorderMovesOneItemToADrawingPosition)
{
    struct Case {
        std::size_t from, to;
        const char* names;
    };
    // `to` is the item's index in the finished sheet, counted after it has been taken out. From 0
    // to 3, a leaves "bcd" and goes in at 3, giving "bcda"; counted before the removal it would
    // land between c and d. Equal indices change nothing.
    const Case cases[] = {
        { 0, 3, "bcda" }, { 3, 0, "dabc" }, { 1, 2, "acbd" }, { 2, 1, "acbd" }, { 2, 2, "abcd" },
    };
    const Sheet sheet = SheetOf({ { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 } });
    for (const Case& c : cases) EXPECT_EQ(Names(ReorderItem(sheet, c.from, c.to)), c.names) << c.from << " to " << c.to;
}

TEST(SheetEdits, ArrangeTakesAPermutationOnly)
{
    const Sheet sheet = SheetOf({ { 1, 1 }, { 2, 2 }, { 3, 3 } });
    // Entry i names the old item that goes to place i: 2, 0, 1 gives c, a, b. Read the other way
    // round, as the new place of each old item, the same order would give "bca", so this case
    // tells the two apart.
    const std::vector<std::size_t> order { 2, 0, 1 };
    EXPECT_EQ(Names(ArrangeItems(sheet, order)), "cab");
    // One too few, one index twice, one beyond the items, and one too many. An index beyond the
    // items counts here as a bad permutation, so it throws invalid_argument and not the
    // out_of_range of the other edits.
    const std::vector<std::vector<std::size_t>> refused { { 0, 1 }, { 0, 1, 1 }, { 0, 1, 3 }, { 0, 1, 2, 0 } };
    for (const std::vector<std::size_t>& wrong : refused)
        EXPECT_THROW((void)ArrangeItems(sheet, wrong), std::invalid_argument) << wrong.size();
}

TEST(SheetEdits, SetItemReplacesOnlyThatItem)
{
    const Sheet sheet = SheetOf({ { 1, 1 }, { 2, 2 } });
    // Starts from the item already there, so the pen and the visibility are the only differences
    // SetItem has to carry over.
    SheetItem changed = sheet.items[0];
    changed.pen.colours = { Colour { 255, 0, 0 }, Colour { 0, 0, 255 } };
    changed.visible = false;
    const Sheet set = SetItem(sheet, 0, changed);
    EXPECT_EQ(set.items[0], changed);
    EXPECT_EQ(set.items[1], sheet.items[1]);
}

TEST(SheetEdits, CentringMovesThePickedItemsTogether)
{
    // A4 portrait: the centre is (105, 148.5). The items' middle is (30, 40).
    struct Case {
        PageAxis axis;
        double dx, dy;
    };
    // Both picked items shift by the same amount, 105 - 30 = 75 across and 148.5 - 40 = 108.5
    // down, so the distance between them stays. An axis not asked for gets a shift of 0.
    const Case cases[] = {
        { PageAxis::Horizontal, 75, 0 },
        { PageAxis::Vertical, 0, 108.5 },
        { PageAxis::Both, 75, 108.5 },
    };
    // The third item is not picked. Were it counted in the middle, its far place at (500, 500)
    // would change the shift of the other two.
    const Sheet sheet = SheetOf({ { 10, 20 }, { 50, 60 }, { 500, 500 } });
    const std::vector<std::size_t> picked { 0, 1 };
    for (const Case& c : cases) {
        const Sheet centred = CentreItems(sheet, picked, c.axis);
        EXPECT_DOUBLE_EQ(centred.items[0].xMm, 10 + c.dx);
        EXPECT_DOUBLE_EQ(centred.items[0].yMm, 20 + c.dy);
        EXPECT_DOUBLE_EQ(centred.items[1].xMm, 50 + c.dx);
        EXPECT_DOUBLE_EQ(centred.items[1].yMm, 60 + c.dy);
        EXPECT_EQ(centred.items[2], sheet.items[2]);
    }
    SheetPage landscape;
    landscape.landscape = true;
    Sheet turned = SheetOf({ { 0, 0 } });
    // The centre has to come from the sheet's own page with its orientation. A single item is its
    // own middle, so it lands right on that centre.
    turned.page = landscape;
    const std::vector<std::size_t> first { 0 };
    const Sheet centred = CentreItems(turned, first, PageAxis::Both);
    EXPECT_DOUBLE_EQ(centred.items[0].xMm, 148.5);
    EXPECT_DOUBLE_EQ(centred.items[0].yMm, 105);
}

TEST(SheetEdits, DistributeSpacesTheCentresEvenlyBetweenTheOutermost)
{
    // Picked out of order and placed out of order along x: the order along the axis counts.
    const Sheet sheet = SheetOf({ { 100, 5 }, { 0, 7 }, { 10, 1 }, { 90, 3 } });
    const std::vector<std::size_t> picked { 3, 0, 1, 2 };

    // Along x the order is b at 0, c at 10, d at 90, a at 100. The outermost two stay, and the
    // inner two go to steps of (100 - 0) / 3.
    const Sheet across = DistributeItems(sheet, picked, PageAxis::Horizontal);
    EXPECT_DOUBLE_EQ(across.items[1].xMm, 0);
    EXPECT_DOUBLE_EQ(across.items[2].xMm, 100.0 / 3);
    EXPECT_DOUBLE_EQ(across.items[3].xMm, 200.0 / 3);
    EXPECT_DOUBLE_EQ(across.items[0].xMm, 100);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(across.items[i].yMm, sheet.items[i].yMm);

    // Along y the order is c, d, a, b at 1, 3, 5, 7, already 2 mm apart, so the places come back
    // unchanged.
    const Sheet down = DistributeItems(sheet, picked, PageAxis::Vertical);
    EXPECT_DOUBLE_EQ(down.items[2].yMm, 1);
    EXPECT_DOUBLE_EQ(down.items[3].yMm, 3);
    EXPECT_DOUBLE_EQ(down.items[0].yMm, 5);
    EXPECT_DOUBLE_EQ(down.items[1].yMm, 7);

    // Two items are both outermost, with nothing between them to space: the sheet comes back
    // equal.
    const std::vector<std::size_t> two { 0, 2 };
    EXPECT_EQ(DistributeItems(sheet, two, PageAxis::Both), sheet);
}

TEST(SheetEdits, RosetteTurnsCopiesAboutThePageCentre)
{
    // 20 mm right of the centre (105, 148.5), turned 10 degrees.
    Sheet sheet = SheetOf({ { 0, 0 }, { 125, 148.5 }, { 0, 0 } });
    sheet.items[1].rotationDeg = 10;
    // The count includes the source, so 4 gives three new items, put directly after it and below
    // c. They stand 360 / 4 = 90 degrees apart.
    const Sheet rosette = Rosette(sheet, 1, 4);
    ASSERT_EQ(Names(rosette), "abbbbc");
    struct Expected {
        double x, y, rotation;
    };
    // Clockwise on the page, y down: right, below, left, above.
    const Expected expected[] = { { 125, 148.5, 10 }, { 105, 168.5, 100 }, { 85, 148.5, 190 }, { 105, 128.5, 280 } };
    // Item 1 + k is k steps on from the source: its offset of (20, 0) becomes (0, 20), (-20, 0)
    // and (0, -20), and its rotation grows by 90 each time. Sines and cosines of quarter turns are
    // not exact, hence the tolerance.
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(rosette.items[1 + k].xMm, expected[k].x, 1e-9) << k;
        EXPECT_NEAR(rosette.items[1 + k].yMm, expected[k].y, 1e-9) << k;
        EXPECT_NEAR(rosette.items[1 + k].rotationDeg, expected[k].rotation, 1e-9) << k;
        EXPECT_EQ(rosette.items[1 + k].pen, sheet.items[1].pen) << k;
    }
    // The source is one of the copies, so three items grow by one less than the count.
    EXPECT_EQ(Rosette(sheet, 0, kMaxRosetteCopies).items.size(), 3 + kMaxRosetteCopies - 1);
    std::string why;
    // The source is already turned by 10 degrees. From 37 copies on, 10 plus the last copy's angle
    // passes 360, beyond what a sheet's item may hold, so the sum has to be brought back within a
    // turn.
    EXPECT_TRUE(CheckSheet(Rosette(sheet, 1, kMaxRosetteCopies), why)) << why;
}

TEST(SheetEdits, RefusesIndicesBeyondTheItemsAndValuesOutOfRange)
{
    const Sheet sheet = SheetOf({ { 1, 1 }, { 2, 2 } });
    // Index 0 is valid and 2 is the first one past the two items, so a check of the first index
    // alone would not do. The other arguments below are in range, which leaves the index as the
    // reason to refuse.
    const std::vector<std::size_t> beyond { 0, 2 };
    EXPECT_THROW((void)DuplicateItems(sheet, beyond), std::out_of_range);
    EXPECT_THROW((void)DeleteItems(sheet, beyond), std::out_of_range);
    EXPECT_THROW((void)MoveItems(sheet, beyond, 1, 1), std::out_of_range);
    EXPECT_THROW((void)RotateItems(sheet, beyond, 1), std::out_of_range);
    EXPECT_THROW((void)ResizeItems(sheet, beyond, 1), std::out_of_range);
    EXPECT_THROW((void)CentreItems(sheet, beyond, PageAxis::Both), std::out_of_range);
    EXPECT_THROW((void)DistributeItems(sheet, beyond, PageAxis::Both), std::out_of_range);
    // Both the item moved and its destination must be existing positions; one past the end is
    // refused for either.
    EXPECT_THROW((void)ReorderItem(sheet, 2, 0), std::out_of_range);
    EXPECT_THROW((void)ReorderItem(sheet, 0, 2), std::out_of_range);
    EXPECT_THROW((void)SetItem(sheet, 2, SheetItem()), std::out_of_range);
    EXPECT_THROW((void)Rosette(sheet, 2, 6), std::out_of_range);
    EXPECT_THROW((void)Rosette(Sheet(), 0, 6), std::out_of_range);

    const std::vector<std::size_t> first { 0 };
    // NaN compares false with everything, so a test for `factor <= 0` would let it through, and
    // infinity is positive. Both need refusing before the width is held to its range.
    for (double factor : { 0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
        EXPECT_THROW((void)ResizeItems(sheet, first, factor), std::invalid_argument) << factor;
    // The nearest values outside the range, so both bounds themselves are known to be the last
    // ones allowed.
    for (int copies : { kMinRosetteCopies - 1, kMaxRosetteCopies + 1 })
        EXPECT_THROW((void)Rosette(sheet, 0, copies), std::invalid_argument) << copies;
}

} // namespace
} // namespace rollograph
