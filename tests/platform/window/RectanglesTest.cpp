// The public rectangle calls: what each answers and writes, at the edges that matter.
#include "platform/window.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// The calls take pointers; a test's rectangles are written in place.
const RECT* In(const RECT& rect)
{
    return &rect;
}

void ExpectRect(const RECT& r, LONG left, LONG top, LONG right, LONG bottom)
{
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

TEST(Rectangles, IntersectAnswersTheCommonPartOrNothing)
{
    const RECT a { 0, 0, 100, 50 };
    RECT r;
    EXPECT_TRUE(IntersectRect(&r, &a, In(RECT { 60, 20, 200, 80 })));
    ExpectRect(r, 60, 20, 100, 50);
    // Touching edges share nothing: right and bottom are outside.
    EXPECT_FALSE(IntersectRect(&r, &a, In(RECT { 100, 0, 150, 50 })));
    ExpectRect(r, 0, 0, 0, 0);
    // The result may overwrite an argument.
    r = { 10, 10, 30, 30 };
    EXPECT_TRUE(IntersectRect(&r, &r, &a));
    ExpectRect(r, 10, 10, 30, 30);
    EXPECT_FALSE(IntersectRect(nullptr, &a, &a));
    EXPECT_FALSE(IntersectRect(&r, nullptr, &a));
}

TEST(Rectangles, UnionCoversBothAndSkipsEmptyOnes)
{
    RECT r;
    EXPECT_TRUE(UnionRect(&r, In(RECT { 0, 0, 10, 10 }), In(RECT { 20, 5, 30, 40 })));
    ExpectRect(r, 0, 0, 30, 40);
    // An empty rectangle far away adds nothing.
    EXPECT_TRUE(UnionRect(&r, In(RECT { 500, 500, 500, 900 }), In(RECT { 20, 5, 30, 40 })));
    ExpectRect(r, 20, 5, 30, 40);
    EXPECT_FALSE(UnionRect(&r, In(RECT { 5, 5, 1, 1 }), In(RECT {})));
    ExpectRect(r, 0, 0, 0, 0);
}

TEST(Rectangles, OffsetStopsAtTheEndsOfTheRange)
{
    RECT r { 1, 2, 3, 4 };
    EXPECT_TRUE(OffsetRect(&r, 10, -20));
    ExpectRect(r, 11, -18, 13, -16);
    const LONG max = std::numeric_limits<LONG>::max();
    const LONG min = std::numeric_limits<LONG>::min();
    r = { max - 5, min + 5, max, min + 10 };
    EXPECT_TRUE(OffsetRect(&r, 10, -10));
    ExpectRect(r, max, min, max, min);
    EXPECT_FALSE(OffsetRect(nullptr, 1, 1));
}

TEST(Rectangles, PointsAndEmptiness)
{
    RECT r;
    EXPECT_TRUE(SetRect(&r, 10, 20, 30, 40));
    ExpectRect(r, 10, 20, 30, 40);
    EXPECT_TRUE(PtInRect(&r, { 10, 20 }));
    EXPECT_TRUE(PtInRect(&r, { 29, 39 }));
    EXPECT_FALSE(PtInRect(&r, { 30, 20 }));
    EXPECT_FALSE(PtInRect(&r, { 10, 40 }));
    EXPECT_FALSE(PtInRect(nullptr, { 0, 0 }));

    EXPECT_FALSE(IsRectEmpty(&r));
    EXPECT_TRUE(IsRectEmpty(In(RECT { 10, 20, 10, 40 })));
    EXPECT_TRUE(IsRectEmpty(In(RECT { 10, 20, 30, 19 })));
    EXPECT_TRUE(IsRectEmpty(nullptr));
}

} // namespace
