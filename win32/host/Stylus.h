// The stylus on the Today screen: a tap or a press at a screen point, posted to the item
// window under it as the window system would post it.
#pragma once

#include <windows.h>

// Posts WM_LBUTTONDOWN and WM_LBUTTONUP at point (in the screen window's coordinates) to
// item, in its client coordinates. False, posting nothing, when the point is not in item.
bool PostTap(HWND screen, HWND item, POINT point);

// Posts only the WM_LBUTTONDOWN: the stylus stays down there. False as PostTap.
bool PostPress(HWND screen, HWND item, POINT point);
