/*
 * Checks when windows are asked to paint, which area they are given and which pixels change on the
 * screen. Tests invalidate, show, move or destroy windows, let Pump or UpdateWindow deliver the
 * paints, and then read the fixture's log, the recorded rectangles or the screen itself. Update
 * rectangles are in the window's own coordinates, while Pixel takes screen coordinates. Many tests
 * pump once and clear the log before the step they are about, because a new window's first paint
 * would otherwise be counted with it.
 */
#include "WindowFixture.h"

#include "platform/device.h"
#include "platform/gdi.h"

namespace {

// Screen pixels hold red in the high byte, whereas the value RGB makes for a brush holds it in the
// low one; the two forms can't be exchanged.
constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t Red = 0xFF0000;

class Painting : public WindowFixture {
protected:
    // Pixels are stored row by row: on a screen 240 wide, point (10, 1) is element 250. The point
    // must lie on the screen, as nothing checks it here.
    std::uint32_t Pixel(int x, int y) const { return Device::ScreenPixels()[y * Device::Screen().Width + x]; }

    // Paints every WM_PAINT by filling the whole client area with red.
    void PaintRed()
    {
        // Asks for the full client area whatever was invalidated, so pixels that stay another
        // colour show the clipping of BeginPaint's context. It takes the same slot in Handlers as
        // RecordPaints, so the later of the two calls wins.
        Handlers[WM_PAINT] = [](const Received& r) {
            PAINTSTRUCT paint;
            HDC context = BeginPaint(r.Window, &paint);
            RECT client;
            GetClientRect(r.Window, &client);
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            FillRect(context, &client, red);
            DeleteObject(red);
            EndPaint(r.Window, &paint);
            return LRESULT { 0 };
        };
    }

    // Both lists gain one entry per WM_PAINT and are emptied by the tests, not by RecordPaints.
    // Clearing just one of them puts their indexes out of step.
    std::vector<RECT> Painted;
    std::vector<BOOL> Erased;

    // Records what each WM_PAINT was given to paint.
    void RecordPaints()
    {
        Handlers[WM_PAINT] = [this](const Received& r) {
            PAINTSTRUCT paint;
            EXPECT_NE(BeginPaint(r.Window, &paint), nullptr);
            Painted.push_back(paint.rcPaint);
            Erased.push_back(paint.fErase);
            EndPaint(r.Window, &paint);
            return LRESULT { 0 };
        };
    }
};

// Gives the four sides as a vector, which gtest can compare and print.
std::vector<LONG> Sides(const RECT& r)
{
    return { r.left, r.top, r.right, r.bottom };
}

} // namespace

TEST_F(Painting, AShownWindowIsPaintedOnceItsQueueIsEmpty)
{
    HWND window = CreateTop({ 10, 10, 50, 50 });
    PostMessageW(window, WM_USER, 0, 0);
    Pump();
    EXPECT_EQ(Log({ WM_USER, WM_PAINT, WM_ERASEBKGND }).size(), 3u);
    EXPECT_EQ(Log({ WM_USER, WM_PAINT })[0].Message, static_cast<UINT>(WM_USER));
    // DefWindowProc painted it: the class's white brush, inside the window only.
    EXPECT_EQ(Pixel(10, 10), White);
    // Right and bottom lie outside a rectangle: a window from 10 to 50 covers pixel 49 but not 50.
    EXPECT_EQ(Pixel(49, 49), White);
    EXPECT_EQ(Pixel(50, 50), Black);
    EXPECT_EQ(Pixel(9, 10), Black);
    MSG message;
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) << "EndPaint cleared the update region";
}

TEST_F(Painting, InvalidationsMergeIntoOnePaint)
{
    HWND window = CreateTop({ 0, 0, 100, 100 });
    Pump();
    // Installed after the first Pump, so the window's initial paint isn't among the records.
    RecordPaints();
    RECT first { 10, 10, 20, 20 }, second { 30, 5, 40, 15 }, outside { 90, 90, 300, 300 };
    InvalidateRect(window, &first, FALSE);
    InvalidateRect(window, &second, FALSE);
    InvalidateRect(window, &outside, FALSE);
    Messages.clear();
    Pump();
    ASSERT_EQ(Painted.size(), 1u);
    // The box around all three: left 10 from first, top 5 from second, and right and bottom from
    // outside, whose 300 is cut to the client area's 100.
    EXPECT_EQ(Sides(Painted[0]), (std::vector<LONG> { 10, 5, 100, 100 }));
    EXPECT_FALSE(Erased[0]);
    EXPECT_TRUE(Log({ WM_ERASEBKGND }).empty());
}

TEST_F(Painting, BeginPaintErasesWhenAskedAndTellsWhetherItWasDone)
{
    HWND window = CreateTop({ 0, 0, 100, 100 });
    Pump();
    RecordPaints();
    HDC erasedWith = nullptr;
    LRESULT eraseAnswer = 0;
    Handlers[WM_ERASEBKGND] = [&](const Received& r) {
        erasedWith = reinterpret_cast<HDC>(r.WParam);
        return eraseAnswer;
    };
    // An answer of 0 means the background was not erased, so fErase stays TRUE for the painter; 1
    // means it was done.
    for (LRESULT answer : { 0, 1 }) {
        eraseAnswer = answer;
        Messages.clear();
        Painted.clear();
        Erased.clear();
        InvalidateRect(window, nullptr, FALSE);
        // One request to erase is enough for the merged paint, even though the call before it
        // asked for none.
        InvalidateRect(window, nullptr, TRUE);
        Pump();
        ASSERT_EQ(Log({ WM_PAINT, WM_ERASEBKGND }).size(), 2u);
        EXPECT_EQ(Log({ WM_PAINT, WM_ERASEBKGND })[1].Message, static_cast<UINT>(WM_ERASEBKGND))
            << "sent from inside BeginPaint";
        EXPECT_NE(erasedWith, nullptr);
        ASSERT_EQ(Erased.size(), 1u);
        EXPECT_EQ(Erased[0], answer == 0 ? TRUE : FALSE);
    }
}

TEST_F(Painting, WhatIsInvalidatedDuringAPaintIsPaintedNext)
{
    HWND window = CreateTop({ 0, 0, 100, 100 });
    Pump();
    bool invalidateWhilePainting = true;
    Handlers[WM_PAINT] = [&](const Received& r) {
        PAINTSTRUCT paint;
        BeginPaint(r.Window, &paint);
        // The flag is switched off as it is read, so just the first paint invalidates. Otherwise
        // each paint would cause the next and Pump would find no end.
        if (std::exchange(invalidateWhilePainting, false)) {
            RECT late { 1, 2, 3, 4 };
            // Falls between BeginPaint and EndPaint, so it must outlive the end of the current
            // paint. That makes two: the one asked for below and this one.
            InvalidateRect(r.Window, &late, FALSE);
        }
        EndPaint(r.Window, &paint);
        return LRESULT { 0 };
    };
    InvalidateRect(window, nullptr, FALSE);
    Messages.clear();
    Pump();
    EXPECT_EQ(Log({ WM_PAINT }).size(), 2u);
}

TEST_F(Painting, PaintingIsClippedToTheUpdateRegionAndTheWindow)
{
    HWND host = CreateTop({ 0, 0, 240, 320 });
    HWND item = CreateChild(host, { 20, 100, 120, 140 });
    Pump();
    PaintRed();
    // In the item's coordinates. The item starts at (20, 100), so on the screen this is 30 to 50
    // across and 110 to 120 down; the checks take its first and last pixel and one just past each
    // far edge.
    RECT part { 10, 10, 30, 20 };
    InvalidateRect(item, &part, FALSE);
    Pump();
    EXPECT_EQ(Pixel(30, 110), Red);
    EXPECT_EQ(Pixel(49, 119), Red);
    EXPECT_EQ(Pixel(50, 110), White);
    EXPECT_EQ(Pixel(30, 120), White);

    // A child that reaches past its parent draws only inside it.
    HWND wide = CreateChild(item, { 50, 0, 500, 10 });
    Pump();
    EXPECT_EQ(Pixel(119, 100), Red);
    EXPECT_EQ(Pixel(120, 100), White);
    (void)wide;
}

TEST_F(Painting, ParentsArePaintedBeforeTheChildrenTheirPaintingCovers)
{
    HWND host = CreateTop({ 0, 0, 240, 320 });
    HWND item = CreateChild(host, { 0, 100, 240, 140 });
    HWND other = CreateChild(host, { 0, 200, 240, 240 });
    Pump();
    Messages.clear();
    // Rows 90 to 110 of the host overlap the item, which starts at 100, but not the other child at
    // 200. The item is repainted though it wasn't invalidated itself.
    RECT top { 0, 90, 240, 110 };
    InvalidateRect(host, &top, TRUE);
    Pump();
    EXPECT_EQ(WindowsThatGot(WM_PAINT), (std::vector<HWND> { host, item }));
    EXPECT_EQ(WindowsThatGot(WM_ERASEBKGND), (std::vector<HWND> { host, item }));
    (void)other;
}

TEST_F(Painting, HiddenWindowsWaitAndWhatTheyUncoverIsPainted)
{
    HWND host = CreateTop({ 0, 0, 240, 320 });
    // WS_CHILD without WS_VISIBLE creates the child hidden.
    HWND item = CreateChild(host, { 0, 100, 240, 140 }, 0, WS_CHILD);
    Pump();
    RecordPaints();
    InvalidateRect(item, nullptr, FALSE);
    Messages.clear();
    Pump();
    EXPECT_TRUE(Log({ WM_PAINT }).empty());

    ShowWindow(item, SW_SHOW);
    Pump();
    EXPECT_EQ(WindowsThatGot(WM_PAINT), (std::vector<HWND> { item }));

    Messages.clear();
    Painted.clear();
    // Hiding the child leaves the host to repaint just the strip it covered, rows 100 to 140.
    ShowWindow(item, SW_HIDE);
    Pump();
    EXPECT_EQ(WindowsThatGot(WM_PAINT), (std::vector<HWND> { host }));
    ASSERT_EQ(Painted.size(), 1u);
    EXPECT_EQ(Sides(Painted[0]), (std::vector<LONG> { 0, 100, 240, 140 }));

    Messages.clear();
    Painted.clear();
    ShowWindow(item, SW_SHOW);
    Pump();
    // Moves the child from rows 100-140 to 150-190. The host repaints what was uncovered and the
    // child paints in its new place.
    MoveWindow(item, 0, 150, 240, 40, TRUE);
    Messages.clear();
    Pump();
    EXPECT_EQ(WindowsThatGot(WM_PAINT), (std::vector<HWND> { host, item }));

    Messages.clear();
    Painted.clear();
    DestroyWindow(item);
    Pump();
    EXPECT_EQ(WindowsThatGot(WM_PAINT), (std::vector<HWND> { host }));
    EXPECT_EQ(Sides(Painted.back()), (std::vector<LONG> { 0, 150, 240, 190 }));
}

TEST_F(Painting, UpdateWindowPaintsAtOnce)
{
    HWND host = CreateTop({ 0, 0, 240, 320 });
    HWND item = CreateChild(host, { 0, 100, 240, 140 });
    // Without a Pump the first paints are still pending, and UpdateWindow has to deliver them
    // itself, the children's included.
    EXPECT_TRUE(UpdateWindow(host));
    EXPECT_EQ(WindowsThatGot(WM_PAINT), (std::vector<HWND> { host, item }));
    Messages.clear();
    EXPECT_TRUE(UpdateWindow(host));
    EXPECT_TRUE(Log({ WM_PAINT }).empty()) << "nothing is left to paint";

    // A procedure that never clears its update region gets one WM_PAINT, not a loop.
    Handlers[WM_PAINT] = [](const Received&) { return LRESULT { 0 }; };
    InvalidateRect(item, nullptr, FALSE);
    EXPECT_TRUE(UpdateWindow(item));
    EXPECT_EQ(WindowsThatGot(WM_PAINT), (std::vector<HWND> { item }));
}
