/*
 * Owns the window behind the items and draws one background for both. Make passes the object to
 * CreateWindowExW, WindowProc stores it with the window at WM_NCCREATE, and later messages find it
 * there. WM_PAINT and the items' watermark requests both end in the background's Paint, with
 * different origins. Capture copies what is displayed, so pending paints must be dispatched first.
 */
#include "ScreenWindow.h"

#include "MessageText.h"

#include "platform/owners.h"

namespace {

constexpr const wchar_t* ScreenClass = L"TodayScreenWindow";

} // namespace

ScreenWindow::ScreenWindow(std::unique_ptr<Background> background, SIZE screen)
    : ScreenBackground(std::move(background))
    , Size(screen)
{
}

Result<std::unique_ptr<ScreenWindow>> ScreenWindow::Make(std::unique_ptr<Background> background, SIZE screen)
{
    // Owned from here, so a failure below runs the destructor, which copes with a null Handle.
    std::unique_ptr<ScreenWindow> made(new ScreenWindow(std::move(background), screen));
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = ScreenClass;
    // Registering a class name that is already registered fails, so a second ScreenWindow can't be
    // made while one lives.
    if (!RegisterClassW(&windowClass))
        return Failure { "cannot register the Today screen's window class (" + ErrorCode(GetLastError()) + ")" };
    // NOTE: WS_CLIPCHILDREN, so that the screen's painting never covers its items: a
    // desktop does not order a parent's WM_PAINT before its children's.
    const DWORD style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    RECT frame { 0, 0, screen.cx, screen.cy };
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    made->Handle = CreateWindowExW(0, ScreenClass, L"Today", style, 0, 0, frame.right - frame.left,
        frame.bottom - frame.top, nullptr, nullptr, windowClass.hInstance, made.get());
    if (!made->Handle)
        return Failure { "cannot make the Today screen's window (" + ErrorCode(GetLastError()) + ")" };
    RECT client {};
    GetClientRect(made->Handle, &client);
    // Capture copies Size pixels from this area, so another size is refused: 240x300 for a screen
    // of 240x320 fails.
    if (client.right != screen.cx || client.bottom != screen.cy)
        return Failure { "the Today screen's window got a " + std::to_string(client.right) + "x"
            + std::to_string(client.bottom) + " client area, not " + std::to_string(screen.cx) + "x"
            + std::to_string(screen.cy) };
    return made;
}

ScreenWindow::~ScreenWindow()
{
    // DestroyWindow sends WM_NCDESTROY through WindowProc while the object's members still exist.
    // It comes first because a class can't be unregistered while it has a window.
    if (Handle)
        DestroyWindow(Handle);
    UnregisterClassW(ScreenClass, GetModuleHandleW(nullptr));
}

LRESULT CALLBACK ScreenWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcW(window, message, wParam, lParam);
    }
    auto* screen = reinterpret_cast<ScreenWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Null until WM_NCCREATE has stored the object, and again once WM_NCDESTROY has cleared it.
    if (!screen)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        screen->OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return 1; // the painting covers every pixel
    case TODAYM_DRAWWATERMARK:
        screen->OnDrawWatermark(reinterpret_cast<const TODAYDRAWWATERMARKINFO*>(lParam));
        return TRUE;
    case WM_NCDESTROY:
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        // The window can go before the object does; a null Handle keeps the destructor from
        // destroying it again.
        screen->Handle = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void ScreenWindow::OnPaint()
{
    PAINTSTRUCT paint {};
    // BeginPaint also validates the update region; without that WM_PAINT would keep coming and a
    // loop that runs until the queue is empty would not end.
    HDC context = BeginPaint(Handle, &paint);
    ScreenBackground->Paint(context, paint.rcPaint, POINT { 0, 0 });
    EndPaint(Handle, &paint);
}

void ScreenWindow::OnDrawWatermark(const TODAYDRAWWATERMARKINFO* info) const
{
    if (!info)
        return;
    // The context belongs to the item window: its (0, 0) is that window's corner, in the
    // screen's client coordinates.
    POINT origin { 0, 0 };
    // For an item placed at (0, 40) this turns (0, 0) into (0, 40).
    MapWindowPoints(info->hwnd, Handle, &origin, 1);
    ScreenBackground->Paint(info->hdc, info->rc, origin);
}

Result<std::unique_ptr<DibPicture>> ScreenWindow::Capture() const
{
    auto picture = DibPicture::Make(Size.cx, Size.cy);
    if (!picture)
        return picture;
    const WindowContext screen(Handle);
    if (!screen.Get())
        return Failure { "cannot read the Today screen back (GetDC: " + ErrorCode(GetLastError()) + ")" };
    if (!BitBlt((*picture)->Context(), 0, 0, Size.cx, Size.cy, screen.Get(), 0, 0, SRCCOPY))
        return Failure { "cannot read the Today screen back (BitBlt: " + ErrorCode(GetLastError()) + ")" };
    // GDI may batch the copy, so it is finished before a caller reads the pixels directly.
    GdiFlush();
    return picture;
}
