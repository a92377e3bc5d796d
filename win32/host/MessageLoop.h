// The screen's message loop, run in steps: until the queue is empty, or until a window's
// timer has been dispatched.
#pragma once

#include <windows.h>

// Dispatches what the thread's queue holds, the paints it makes once empty included, and
// returns when nothing is left.
void DispatchUntilEmpty();

// Dispatches everything that comes until a WM_TIMER for window has been dispatched: true
// then, false when none came within timeout milliseconds.
bool DispatchUntilTimer(HWND window, DWORD timeout);
