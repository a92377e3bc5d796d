/*
 * Checks how a tap is turned into a command: FindTapZone finds the half or the grid cell under a
 * point, and TapCommandOf picks that zone's command from the settings. Tables of sizes, grids and
 * points drive the first two tests, one for points that have a zone and one for points in no cell.
 * The other two cover cells that shrink to nothing and indexes outside the command list.
 */
#include "3-face/TapZones.h"

#include <gtest/gtest.h>

namespace {

struct ZoneCase {
    const char* Name;
    LONG Width, Height, Rows, Columns;
    UINT X, Y;
    bool InGrid;
    std::int64_t Index;
    RECT Rect;
};

// Cell sizes are whole quotients: 240 / 7 = 34, so seven columns cover 238 pixels and leave a
// stripe of two. Point 237, 59 is in column 237 / 34 = 6 and row 59 / 30 = 1, which gives index 1
// * 7 + 6 = 13. The coordinate 65526 is -10 as an unsigned 16-bit value.
const ZoneCase ZoneCases[] = {
    { "left half", 240, 60, 0, 0, 119, 10, false, 0, { 0, 0, 120, 60 } },
    { "right half", 240, 60, 0, 0, 120, 10, false, 1, { 120, 0, 240, 60 } },
    { "halves ignore y", 240, 60, 0, 0, 5, 900, false, 0, { 0, 0, 120, 60 } },
    { "a release left of the item is in the right half", 240, 60, 0, 0, 65526, 10, false, 1, { 120, 0, 240, 60 } },
    { "no rows means halves", 240, 60, 0, 3, 200, 10, false, 1, { 120, 0, 240, 60 } },
    { "no columns means halves", 240, 60, 3, 0, 10, 10, false, 0, { 0, 0, 120, 60 } },
    { "top left cell", 240, 60, 2, 7, 0, 0, true, 0, { 0, 0, 34, 30 } },
    { "the last cell before the stripe", 240, 60, 2, 7, 237, 59, true, 13, { 204, 30, 238, 60 } },
    { "a cell of the second row", 240, 60, 2, 7, 40, 45, true, 8, { 34, 30, 68, 60 } },
    { "negative rows and columns", 240, 60, -1, -2, 50, 10, true, 0, { 0, 0, -120, -60 } },
    { "a product past 32 bits is still a grid", 240, 60, 65536, 65536, 10, 10, true, 0, {} },
};

TEST(TapZones, FindTheHalfOrTheCellUnderAPoint)
{
    for (const ZoneCase& c : ZoneCases) {
        SCOPED_TRACE(c.Name);
        auto zone = FindTapZone(c.Width, c.Height, c.Rows, c.Columns, c.X, c.Y);
        // 65536 * 65536 is 2^32, which is 0 in 32 bits and would look like no grid, giving a half.
        // Taken as a grid, its cells are 240 / 65536 = 0 wide, so there must be no zone at all.
        if (c.Rows == 65536) {
            EXPECT_FALSE(zone.has_value()) << "its cells are 0 wide";
            continue;
        }
        ASSERT_TRUE(zone.has_value());
        EXPECT_EQ(zone->InGrid, c.InGrid);
        EXPECT_EQ(zone->Index, c.Index);
        EXPECT_EQ(zone->Rect.left, c.Rect.left);
        EXPECT_EQ(zone->Rect.top, c.Rect.top);
        EXPECT_EQ(zone->Rect.right, c.Rect.right);
        EXPECT_EQ(zone->Rect.bottom, c.Rect.bottom);
    }
}

struct PointCase {
    const char* Name;
    LONG Width, Height, Rows, Columns;
    UINT X, Y;
};

// Width, height, rows, columns, x, y.
const PointCase PointsInNoCell[] = {
    { "the stripe past the last column", 240, 60, 2, 7, 238, 5 },
    { "the stripe past the last column, last row", 240, 60, 2, 7, 239, 59 },
    { "the stripe below the rows", 240, 61, 2, 2, 10, 60 },
    { "past the right edge", 240, 60, 2, 2, 250, 10 },
    { "below the item", 240, 60, 2, 2, 10, 100 },
    { "left of the item", 240, 60, 2, 2, 65526, 10 },
    { "above the item", 240, 60, 2, 2, 10, 65526 },
    { "negative columns to the right, where the cell index is -1", 240, 60, -1, -2, 150, 10 },
};

// In the last case cells are 240 / -2 = -120 wide, so x 150 falls in column -1 of row 0, and that
// negative index must be refused.
TEST(TapZones, APointInNoCellOfAGridIsNoZone)
{
    for (const PointCase& c : PointsInNoCell) {
        SCOPED_TRACE(c.Name);
        EXPECT_FALSE(FindTapZone(c.Width, c.Height, c.Rows, c.Columns, c.X, c.Y));
    }
}

TEST(TapZones, CellsOfNoWidthOrHeightAreNoZones)
{
    // One column more than there are pixels makes the width 240 / 241 = 0; the next lines do the
    // same with the height and with negative counts.
    EXPECT_FALSE(FindTapZone(240, 60, 1, 241, 10, 10));
    EXPECT_FALSE(FindTapZone(240, 60, 61, 1, 10, 10));
    EXPECT_FALSE(FindTapZone(240, 60, -61, 1, 10, 10));
    EXPECT_FALSE(FindTapZone(240, 60, 1, std::numeric_limits<LONG>::min(), 10, 10));
    // The finest grid that still has zones: cells of one pixel, tapped in the last one.
    EXPECT_TRUE(FindTapZone(240, 60, 60, 240, 239, 59));
    // An item height that came out negative still divides safely.
    EXPECT_TRUE(FindTapZone(240, std::numeric_limits<LONG>::min(), -1, 1, 10, 10));
}

TEST(TapZones, EachZoneHasItsCommand)
{
    ClockSettings settings;
    settings.CmdLeft = u"left";
    settings.CmdRight = u"right";
    settings.TapCommands = { u"one", u"", u"three", u"four" };
    auto command = [&](bool inGrid, std::int64_t index) { return TapCommandOf({ inGrid, index, {} }, settings); };
    EXPECT_EQ(*command(false, 0), u"left");
    EXPECT_EQ(*command(false, 1), u"right");
    EXPECT_EQ(*command(true, 0), u"one");
    // An empty command in the list is still found, unlike an index outside the list, which gives
    // null.
    EXPECT_EQ(*command(true, 1), u"");
    EXPECT_EQ(*command(true, 3), u"four");
    EXPECT_EQ(command(true, 4), nullptr);
    EXPECT_EQ(command(true, -1), nullptr);
    // Cut to 32 bits this index would be 0 and find "one".
    EXPECT_EQ(command(true, 1LL << 32), nullptr) << "no 32-bit index wraps back into the grid";
}

} // namespace
