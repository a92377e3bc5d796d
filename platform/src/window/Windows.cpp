// Creating, destroying, moving and showing windows; each invalidates what it uncovers and
// what it shows.
#include "Invalidation.h"
#include "MessageQueue.h"
#include "StylusInput.h"
#include "Timers.h"
#include "Window.h"

#include <algorithm>
#include <utility>

using namespace Platform;

namespace {

// Declared ahead because it and DestroyChildren call each other, down to the leaves of the tree.
void DestroyTree(HWND handle);

// Destroys the window's children that are not on their way out already. No new ones come
// meanwhile: a window being destroyed can't be made a parent.
void DestroyChildren(HWND handle)
{
    for (;;) {
        // Fetched afresh on each round: DestroyTree takes the child out of this very list, and a
        // WM_DESTROY handler may destroy siblings too, so no iterator outlives the call.
        const std::vector<HWND>& children = LiveWindow(handle)->Children;
        auto child = std::find_if(children.begin(), children.end(), [](HWND c) { return !LiveWindow(c)->Destroying; });
        if (child == children.end())
            return;
        DestroyTree(*child);
    }
}

// Children are gone before their parent hears WM_DESTROY. The handle is still live while the
// message is handled; timers and posted messages are dropped only afterwards, so those the handler
// adds for this window go as well. Window pointers to it dangle once RemoveWindow returns.
void DestroyTree(HWND handle)
{
    // Set first, so that a nested DestroyWindow on this handle fails instead of destroying it
    // twice, and CreateWindowExW refuses it as a parent.
    LiveWindow(handle)->Destroying = true;
    DestroyChildren(handle);
    SendMessageW(handle, WM_DESTROY, 0, 0);
    KillWindowTimers(handle);
    DropPostedMessages(handle);
    StylusInput::The().WindowDestroyed(handle);
    RemoveWindow(handle);
}

} // namespace

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID createParams)
{
    std::shared_ptr<WindowClass> windowClass = FindWindowClass(className, instance);
    if (!windowClass) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    if (parent) {
        Window* parentWindow = RequireWindow(parent);
        if (!parentWindow)
            return nullptr;
        if (parentWindow->Destroying) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
    } else if (style & WS_CHILD) {
        // A child can't stand without a parent, while a parent given without WS_CHILD is accepted.
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }

    auto window = std::make_unique<Window>();
    window->Class = windowClass;
    window->Procedure = windowClass->Procedure;
    window->Parent = parent;
    // Edges, not a size. A negative width or height counts as zero: x 10 with width -5 gives left
    // and right both 10.
    window->Rect = { x, y, x + std::max(width, 0), y + std::max(height, 0) };
    window->Style = style;
    window->ExStyle = exStyle;
    // For a window with a parent, the menu argument carries its identifier, which GWL_ID reads
    // back.
    window->Id = parent ? reinterpret_cast<LONG_PTR>(menu) : 0;
    // In the table before WM_CREATE is sent, so that the procedure can already use the handle.
    HWND handle = AddWindow(std::move(window));

    CREATESTRUCTW create { createParams, instance, menu, parent, std::max(height, 0), std::max(width, 0), y, x,
        static_cast<LONG>(style), windowName, className, exStyle };
    LRESULT answer = SendMessageW(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create));
    // Looked up again because the procedure may have destroyed the window while handling
    // WM_CREATE. An answer of -1 refuses the creation, and then the window still has to be
    // destroyed here.
    Window* created = LiveWindow(handle);
    if (!created || answer == -1) {
        if (created)
            DestroyWindow(handle);
        // Set after DestroyWindow, so that this is the error the caller sees, whatever the
        // handlers left behind.
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (style & WS_VISIBLE)
        InvalidateTree(handle, ScreenRect(*created), true);
    return handle;
}

BOOL DestroyWindow(HWND handle)
{
    Window* window = RequireWindow(handle);
    if (!window)
        return FALSE;
    if (window->Destroying) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Measured while the window is still in the tree, but invalidated only once it is gone, so
    // that the area falls to what lay beneath.
    RECT uncovered = VisibleScreenClip(*window);
    DestroyTree(handle);
    InvalidateScreenArea(uncovered);
    return TRUE;
}

BOOL IsWindow(HWND handle)
{
    return LiveWindow(handle) ? TRUE : FALSE;
}

// Needs WS_VISIBLE on the window and on its ancestors. A dead handle is simply not visible and
// sets no error, unlike in GetParent.
BOOL IsWindowVisible(HWND handle)
{
    Window* window = LiveWindow(handle);
    return window && IsShown(*window) ? TRUE : FALSE;
}

HWND GetParent(HWND handle)
{
    Window* window = RequireWindow(handle);
    return window ? window->Parent : nullptr;
}

LONG_PTR GetWindowLongW(HWND handle, int index)
{
    Window* window = RequireWindow(handle);
    if (!window)
        return 0;
    switch (index) {
    case GWL_USERDATA:
        return window->UserData;
    case GWL_ID:
        return window->Id;
    case GWL_STYLE:
        return static_cast<LONG_PTR>(window->Style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(window->ExStyle);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

// Only the user data and the identifier can be changed; the styles can be read but not set here.
LONG_PTR SetWindowLongW(HWND handle, int index, LONG_PTR value)
{
    Window* window = RequireWindow(handle);
    if (!window)
        return 0;
    LONG_PTR* field = index == GWL_USERDATA ? &window->UserData : index == GWL_ID ? &window->Id : nullptr;
    if (!field) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Cleared because the old value may itself be 0: a caller tells that from a failure by the
    // last error.
    SetLastError(ERROR_SUCCESS);
    return std::exchange(*field, value);
}

// The client area is as large as the whole window, with no frame taken off, and starts at 0,0
// wherever the window stands.
BOOL GetClientRect(HWND handle, RECT* rect)
{
    Window* window = RequireWindow(handle);
    if (!window || !rect)
        return FALSE;
    *rect = { 0, 0, window->Rect.right - window->Rect.left, window->Rect.bottom - window->Rect.top };
    return TRUE;
}

BOOL GetWindowRect(HWND handle, RECT* rect)
{
    Window* window = RequireWindow(handle);
    if (!window || !rect)
        return FALSE;
    *rect = ScreenRect(*window);
    return TRUE;
}

BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL repaint)
{
    Window* window = RequireWindow(handle);
    if (!window)
        return FALSE;
    // Taken before Rect changes, or the area left behind would be lost. Without repaint, or when
    // hidden, the window only gets its new rectangle.
    RECT uncovered = VisibleScreenClip(*window);
    window->Rect = { x, y, x + std::max(width, 0), y + std::max(height, 0) };
    if (repaint && IsShown(*window)) {
        InvalidateScreenArea(uncovered);
        InvalidateTree(handle, ScreenRect(*window), true);
    }
    return TRUE;
}

// Any command but SW_HIDE shows the window. The result is its own earlier WS_VISIBLE flag,
// whatever its ancestors' flags.
BOOL ShowWindow(HWND handle, int command)
{
    Window* window = RequireWindow(handle);
    if (!window)
        return FALSE;
    bool wasVisible = window->Style & WS_VISIBLE;
    if (command == SW_HIDE && wasVisible) {
        // Taken before the flag is cleared, since the clip of a hidden window is empty and nothing
        // would be invalidated.
        RECT uncovered = VisibleScreenClip(*window);
        window->Style &= ~WS_VISIBLE;
        InvalidateScreenArea(uncovered);
    } else if (command != SW_HIDE && !wasVisible) {
        window->Style |= WS_VISIBLE;
        InvalidateTree(handle, ScreenRect(*window), true);
    }
    return wasVisible ? TRUE : FALSE;
}
