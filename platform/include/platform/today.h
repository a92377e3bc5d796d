// The Today screen's side of its items: the record it keeps per item, the messages it
// sends to an item's window and the one an item sends it.
#pragma once

#include "platform/types.h"
#include "platform/window.h"

#include <cstddef>

#pragma GCC visibility push(default)

constexpr int MAX_ITEMNAME = 32;

// What the Today screen keeps about one item. It passes the record to the item's
// initialisation entry (ordinal 240) and, as wParam, with the refresh query, whose answer
// the item writes into cyp.
struct TODAYLISTITEM {
    WCHAR szName[MAX_ITEMNAME]; // the item's registry name
    DWORD tlit; // the kind of item
    DWORD dwOrder; // place in the list
    DWORD cyp; // the item's height in pixels
    BOOL fEnabled;
    BOOL fOptions; // the item has an options dialog
    DWORD grfFlags;
    WCHAR szDLLPath[MAX_PATH];
    HINSTANCE hinstDLL;
    HWND hwndCustom; // the item's window
    BOOL fSizeOnDraw;
    BYTE* prgbCachedData;
    DWORD cbCachedData;
};
static_assert(offsetof(TODAYLISTITEM, cyp) == 0x48);

// TODAYM_DRAWWATERMARK's lParam: paint the Today screen's background for rc (in hdc's
// coordinates) into hdc, behind the item window hwnd.
struct TODAYDRAWWATERMARKINFO {
    HDC hdc;
    RECT rc;
    HWND hwnd;
};

// Sent by the Today screen to an item window.
constexpr UINT WM_TODAYCUSTOM_CLEARCACHE = WM_USER + 242; // 0x4F2, wParam passed on
constexpr UINT WM_TODAYCUSTOM_QUERYREFRESHCACHE = WM_USER + 243; // 0x4F3, wParam TODAYLISTITEM*
constexpr UINT WM_TODAYCUSTOM_RECEIVEDSELECTION = WM_USER + 244; // 0x4F4
constexpr UINT WM_TODAYCUSTOM_LOSTSELECTION = WM_USER + 245; // 0x4F5
constexpr UINT WM_TODAYCUSTOM_USERNAVIGATION = WM_USER + 246; // 0x4F6, wParam passed on

// Sent by an item to the Today screen's window; lParam a TODAYDRAWWATERMARKINFO*.
constexpr UINT TODAYM_DRAWWATERMARK = WM_USER + 101; // 0x465

static_assert(WM_TODAYCUSTOM_CLEARCACHE == 0x4F2 && WM_TODAYCUSTOM_USERNAVIGATION == 0x4F6);
static_assert(TODAYM_DRAWWATERMARK == 0x465);

#pragma GCC visibility pop
