// An item of the Today screen: one object bound to one child window of the host, whose
// messages reach the item's operations.
#pragma once

#include "platform/today.h"
#include "platform/window.h"

class TodayItemBase {
public:
    explicit TodayItemBase(HINSTANCE instance);
    TodayItemBase(const TodayItemBase&) = delete;
    TodayItemBase& operator=(const TodayItemBase&) = delete;

    // Registers the window class anew, replaces the window held before with a new child of
    // hostWindow (ItemWidth × ItemHeight at the top left, child identifier 13), binds it to
    // this object and runs OnInit. Always TRUE; a failed creation leaves ItemWindow null.
    BOOL Create(HWND hostWindow, DWORD style, LPCWSTR className);

    // Shows the window when show is set, and paints it at once.
    void Show(BOOL show);

    // The item's operations, in slot order, with the base's defaults.
    virtual void OnInit();
    virtual void OnDestroy();
    virtual void OnPaint(HDC context);
    virtual void OnEraseBackground(HDC context); // asks the host to paint its background
    virtual void OnQueryRefreshCache(TODAYLISTITEM* item, BOOL* answer);
    virtual LONG OnClearCache(WPARAM wParam); // 0
    virtual void OnTapUp(WPARAM keys, UINT x, UINT y);
    virtual void OnTapDown(WPARAM keys, UINT x, UINT y, bool hold);
    virtual void OnTapMove(WPARAM keys, UINT x, UINT y);
    virtual void OnSettingChange(WPARAM wParam, LPARAM lParam);
    virtual LONG OnReceivedSelection(); // 1
    virtual LONG OnLostSelection(); // 0
    virtual LONG OnUserNavigation(WPARAM wParam); // 1
    virtual LONG OnNotify(WPARAM wParam, LPARAM lParam); // 0
    // Nonzero when handled, with the window procedure's answer stored in *result.
    virtual BOOL OnOtherMessage(UINT message, WPARAM wParam, LPARAM lParam, LONG* result); // 0

    // Destroys the window. Not one of the operations: declared after them, it leaves them
    // their slots.
    virtual ~TodayItemBase();

    // The window procedure of the item's class.
    static LRESULT ItemWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    LONG ItemHeight;
    LONG ItemWidth;
    HWND HostWindow = nullptr;
    HWND ItemWindow = nullptr;
    HINSTANCE ModuleInstance;

private:
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void StylusDown(WPARAM keys, LPARAM lParam);
    LRESULT RefreshQuery(TODAYLISTITEM* item);
};
