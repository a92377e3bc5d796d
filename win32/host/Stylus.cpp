/*
 * Queues mouse messages for an item after checking that the point is inside it; the item handles
 * them only when messages are dispatched.
 */
#include "Stylus.h"

#include <optional>

namespace {

// The point in item's client coordinates, as a mouse message carries it.
std::optional<LPARAM> ItemPoint(HWND screen, HWND item, POINT point)
{
    MapWindowPoints(screen, item, &point, 1);
    RECT client {};
    GetClientRect(item, &client);
    // PtInRect leaves out the right and bottom edges: x = 239 is inside a 240-wide client, 240 is
    // not.
    if (!PtInRect(&client, point))
        return std::nullopt;
    // x goes in the low word: (10, 5) is 0x0005000A.
    return MAKELPARAM(point.x, point.y);
}

} // namespace

bool PostTap(HWND screen, HWND item, POINT point)
{
    auto at = ItemPoint(screen, item, point);
    if (!at)
        return false;
    PostMessageW(item, WM_LBUTTONDOWN, MK_LBUTTON, *at);
    PostMessageW(item, WM_LBUTTONUP, 0, *at);
    return true;
}

bool PostPress(HWND screen, HWND item, POINT point)
{
    auto at = ItemPoint(screen, item, point);
    if (!at)
        return false;
    PostMessageW(item, WM_LBUTTONDOWN, MK_LBUTTON, *at);
    return true;
}
