/*
 * Hosts the items in one window the size of the screen, stacked from the top over a shared
 * background. Start makes the window, LoadItems loads the listed items into it, and Poll asks them
 * for new heights; LayOut places their windows after loading and when a poll finds a change.
 * WindowProc reaches the TodayScreen through a pointer stored in the window, and paints the
 * background for the window itself and for items that ask for their part.
 */
#include "TodayScreen.h"
#include "ItemRegistry.h"

#include "platform/device.h"
#include "platform/gdi.h"
#include "platform/sync.h"
#include "platform/today.h"
#include "platform/wide.h"
#include "platform/window.h"

namespace {

constexpr const WCHAR* ScreenClass = u"TodayScreenWindow";

} // namespace

KernelHandle::~KernelHandle()
{
    if (Handle)
        CloseHandle(Handle);
}

TodayScreen::TodayScreen(std::unique_ptr<Background> background, HANDLE ready)
    : ShellReady(ready)
    , ScreenBackground(std::move(background))
{
}

Result<std::unique_ptr<TodayScreen>> TodayScreen::Start(std::unique_ptr<Background> background)
{
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, u"SYSTEM/ShellAPIReady");
    std::unique_ptr<TodayScreen> screen(new TodayScreen(std::move(background), ready));
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.lpszClassName = ScreenClass;
    RegisterClassW(&windowClass);
    Device::ScreenSettings size = Device::Screen();
    screen->ScreenWindow = CreateWindowExW(0, ScreenClass, u"Today", WS_POPUP | WS_VISIBLE, 0, 0, size.Width,
        size.Height, nullptr, nullptr, nullptr, screen.get());
    if (!screen->ScreenWindow)
        return Failure { "cannot make the Today screen's window (error " + std::to_string(GetLastError()) + ")" };
    // Set only once the window exists, so whoever waits on the event finds it. Manual reset keeps
    // it signalled for later waiters too.
    SetEvent(screen->ShellReady.Get());
    return screen;
}

TodayScreen::~TodayScreen()
{
    // The window goes first and takes its child windows with it, while the libraries their code
    // runs from are still loaded. The items are then freed from last to first.
    if (ScreenWindow)
        DestroyWindow(ScreenWindow);
    while (!LoadedItems.empty())
        LoadedItems.pop_back();
    UnregisterClassW(ScreenClass, nullptr);
}

std::vector<std::string> TodayScreen::LoadItems()
{
    std::vector<std::string> problems;
    for (const ListedItem& listed : ListedItems()) {
        std::string name = "item \"" + WideToUtf8(listed.Name) + "\": ";
        if (!listed.Library) {
            problems.push_back(name + "its registry key has no \"DLL\" value");
            continue;
        }
        auto loaded = TodayItem::Load(listed.Name, *listed.Library, ScreenWindow);
        if (!loaded) {
            problems.push_back(name + loaded.Error());
            continue;
        }
        auto& item = *loaded;
        // An item without a window is reported but kept. The answer of QueryRefresh doesn't matter
        // here, as LayOut follows anyway.
        if (!item->Window())
            problems.push_back(name + WideToUtf8(*listed.Library) + " gave no window from its item entry");
        else
            item->QueryRefresh();
        LoadedItems.push_back(std::move(item));
    }
    LayOut();
    return problems;
}

bool TodayScreen::Poll()
{
    bool changed = false;
    for (const auto& item : LoadedItems) {
        // No early exit: each item with a window is asked, and one LayOut then serves all the
        // changes.
        if (item->Window() && item->QueryRefresh())
            changed = true;
    }
    if (changed)
        LayOut();
    return changed;
}

void TodayScreen::LayOut()
{
    int width = Device::Screen().Width;
    int top = 0;
    for (const auto& item : LoadedItems) {
        HWND window = item->Window();
        if (!IsWindow(window))
            continue;
        RECT now {};
        GetWindowRect(window, &now);
        int height = item->Height();
        // Moves only what is out of place: heights 20 and 36 give tops 0 and 20, and when the
        // first grows to 30 the second moves to 30. Screen coordinates can be compared with a
        // child's position because the host window sits at (0, 0) without a border.
        if (now.left != 0 || now.top != top || now.right != width || now.bottom != top + height)
            MoveWindow(window, 0, top, width, height, TRUE);
        top += height;
    }
}

LRESULT TodayScreen::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return 0;
    }
    // Null for messages that come before WM_CREATE, such as WM_NCCREATE.
    auto* screen = reinterpret_cast<TodayScreen*>(GetWindowLongW(window, GWL_USERDATA));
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
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void TodayScreen::OnPaint()
{
    PAINTSTRUCT paint {};
    HDC context = BeginPaint(ScreenWindow, &paint);
    ScreenBackground->Paint(context, paint.rcPaint, POINT { 0, 0 });
    EndPaint(ScreenWindow, &paint);
}

void TodayScreen::OnDrawWatermark(const TODAYDRAWWATERMARKINFO* info) const
{
    if (!info)
        return;
    // The context belongs to the item window: its (0, 0) is that window's corner.
    RECT window {};
    // Tells Paint where on the screen that corner lies, (0, 20) for an item 20 below the top; it
    // stays (0, 0) when GetWindowRect fails.
    POINT origin { 0, 0 };
    if (GetWindowRect(info->hwnd, &window))
        origin = { window.left, window.top };
    ScreenBackground->Paint(info->hdc, info->rc, origin);
}
