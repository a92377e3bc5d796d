#include "TodayItemBase.h"

#include "ScreenScale.h"
#include "platform/gdi.h"
#include "platform/owners.h"
#include "platform/shell.h"
#include "platform/sync.h"

namespace {

constexpr int ItemChildId = 13;

// The base's own copy of the screen's vertical dots per inch, asked once.
LONG VerticalDpi()
{
    static bool filled = false;
    static LONG dpi = 0;
    if (!filled) {
        filled = true;
        dpi = GetScreenCaps(LOGPIXELSY);
    }
    return dpi;
}

// NOTE: The event is created, not opened: until the host has made it, a new event that is
// not set answers WAIT_TIMEOUT, where a failed open would leave nothing to wait on and read
// as ready. It resets by hand, so that looking at it never resets it.
bool ShellIsReady()
{
    const KernelHandle ready(CreateEventW(nullptr, TRUE, FALSE, ShellReadyEventName));
    return WaitForSingleObject(ready.get(), 0) != WAIT_TIMEOUT;
}

} // namespace

TodayItemBase::TodayItemBase(HINSTANCE instance)
    : ItemHeight(ScaleToDpi(10, VerticalDpi()))
    , ItemWidth(GetSystemMetrics(SM_CXSCREEN))
    , ModuleInstance(instance)
{
}

TodayItemBase::~TodayItemBase()
{
    // NOTE: By now the object is a TodayItemBase again, so what the window is sent while it
    // goes (WM_DESTROY among it) reaches the base operations, never the derived ones.
    if (!ItemWindow)
        return;
    DestroyWindow(ItemWindow);
    // A window already on its way out can't be destroyed again; it must not keep a
    // pointer to this object.
    if (IsWindow(ItemWindow))
        SetWindowLongPtrW(ItemWindow, GWLP_USERDATA, 0);
    ItemWindow = nullptr;
}

BOOL TodayItemBase::Create(HWND hostWindow, DWORD style, LPCWSTR className)
{
    HostWindow = hostWindow;
    UnregisterClassW(className, ModuleInstance);
    WNDCLASSW windowClass {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &TodayItemBase::ItemWindowProc;
    windowClass.hInstance = ModuleInstance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = className;
    RegisterClassW(&windowClass);
    // NOTE: When someone else destroyed the window (it dies with its host), the handle held
    // here is stale; the window system refuses it, so no other window is destroyed through it.
    if (ItemWindow)
        DestroyWindow(ItemWindow);
    ItemWindow = CreateWindowExW(0, className, className, style, 0, 0, ItemWidth, ItemHeight, HostWindow,
        reinterpret_cast<HMENU>(static_cast<LONG_PTR>(ItemChildId)), ModuleInstance, nullptr);
    SetWindowLongPtrW(ItemWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    OnInit();
    return TRUE;
}

void TodayItemBase::Show(BOOL show)
{
    if (!ItemWindow)
        return;
    if (show)
        ShowWindow(ItemWindow, SW_SHOWNORMAL);
    UpdateWindow(ItemWindow);
}

LRESULT TodayItemBase::ItemWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* item = reinterpret_cast<TodayItemBase*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // NOTE: Until Create binds the window, its messages get the window system's own answers:
    // a desktop sends WM_NCCREATE first, and a 0 there would abort the window's creation.
    if (!item)
        return DefWindowProcW(window, message, wParam, lParam);
    return item->Dispatch(message, wParam, lParam);
}

LRESULT TodayItemBase::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return DefWindowProcW(ItemWindow, message, wParam, lParam);
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC context = BeginPaint(ItemWindow, &paint);
        OnPaint(context);
        EndPaint(ItemWindow, &paint);
        return DefWindowProcW(ItemWindow, message, wParam, lParam);
    }
    case WM_ERASEBKGND:
        OnEraseBackground(reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_SETTINGCHANGE:
        OnSettingChange(wParam, lParam);
        return 0;
    case WM_NOTIFY:
        return OnNotify(wParam, lParam);
    case WM_MOUSEMOVE:
        OnTapMove(wParam, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_LBUTTONDOWN:
        StylusDown(wParam, lParam);
        return 0;
    case WM_LBUTTONUP:
        OnTapUp(wParam, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_TODAYCUSTOM_CLEARCACHE:
        return OnClearCache(wParam);
    case WM_TODAYCUSTOM_QUERYREFRESHCACHE:
        return RefreshQuery(reinterpret_cast<TODAYLISTITEM*>(wParam));
    case WM_TODAYCUSTOM_RECEIVEDSELECTION:
        return OnReceivedSelection();
    case WM_TODAYCUSTOM_LOSTSELECTION:
        return OnLostSelection();
    case WM_TODAYCUSTOM_USERNAVIGATION:
        return OnUserNavigation(wParam);
    default: {
        LONG result = 0;
        if (OnOtherMessage(message, wParam, lParam, &result))
            return result;
        return DefWindowProcW(ItemWindow, message, wParam, lParam);
    }
    }
}

void TodayItemBase::StylusDown(WPARAM keys, LPARAM lParam)
{
    UINT x = LOWORD(lParam);
    UINT y = HIWORD(lParam);
    SHRGINFO gesture { sizeof(SHRGINFO), ItemWindow, { static_cast<LONG>(x), static_cast<LONG>(y) }, SHRG_RETURNCMD };
    bool hold = SHRecognizeGesture(&gesture) == GN_CONTEXTMENU;
    OnTapDown(keys, x, y, hold);
}

LRESULT TodayItemBase::RefreshQuery(TODAYLISTITEM* item)
{
    BOOL answer = FALSE;
    if (!item || !ShellIsReady())
        return 0;
    if (item->cyp != static_cast<DWORD>(ItemHeight)) {
        item->cyp = static_cast<DWORD>(ItemHeight);
        answer = TRUE;
    }
    OnQueryRefreshCache(item, &answer);
    return answer;
}

void TodayItemBase::OnInit() { }

void TodayItemBase::OnDestroy() { }

void TodayItemBase::OnPaint(HDC) { }

void TodayItemBase::OnEraseBackground(HDC context)
{
    RECT client {};
    GetClientRect(ItemWindow, &client);
    TODAYDRAWWATERMARKINFO watermark { context, client, ItemWindow };
    SendMessageW(HostWindow, TODAYM_DRAWWATERMARK, 0, reinterpret_cast<LPARAM>(&watermark));
}

void TodayItemBase::OnQueryRefreshCache(TODAYLISTITEM*, BOOL*) { }

LONG TodayItemBase::OnClearCache(WPARAM)
{
    return 0;
}

void TodayItemBase::OnTapUp(WPARAM, UINT, UINT) { }

void TodayItemBase::OnTapDown(WPARAM, UINT, UINT, bool) { }

void TodayItemBase::OnTapMove(WPARAM, UINT, UINT) { }

void TodayItemBase::OnSettingChange(WPARAM, LPARAM) { }

LONG TodayItemBase::OnReceivedSelection()
{
    return 1;
}

LONG TodayItemBase::OnLostSelection()
{
    return 0;
}

LONG TodayItemBase::OnUserNavigation(WPARAM)
{
    return 1;
}

LONG TodayItemBase::OnNotify(WPARAM, LPARAM)
{
    return 0;
}

BOOL TodayItemBase::OnOtherMessage(UINT, WPARAM, LPARAM, LONG*)
{
    return FALSE;
}
