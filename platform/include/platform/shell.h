// The device's shell: gesture recognition and common controls.
#pragma once

#include "platform/types.h"

// SHRecognizeGesture: answer the gesture instead of notifying anyone. The only flag.
constexpr DWORD SHRG_RETURNCMD = 0x00000001;

// SHRecognizeGesture's answer for a tap-and-hold.
constexpr DWORD GN_CONTEXTMENU = 1000;

// cbSize is sizeof(SHRGINFO).
struct SHRGINFO {
    DWORD cbSize;
    HWND hwndClient;
    POINT ptDown; // where the stylus went down, in hwndClient's client coordinates
    DWORD dwFlags;
};

// Called while the stylus is down in hwndClient (from its WM_LBUTTONDOWN): waits until the
// stylus is lifted or moves more than the break distance from ptDown (a plain tap: 0), or
// stays down for the hold time (GN_CONTEXTMENU); the settings are device.h's
// GestureSettings, counted from the press. The input it looked at stays queued for the
// window. 0 as well when the stylus is not down, the window is not live, cbSize is wrong
// or dwFlags is not SHRG_RETURNCMD.
DWORD SHRecognizeGesture(SHRGINFO* info);

// There are no common controls to set up; nothing to do.
void InitCommonControls();
