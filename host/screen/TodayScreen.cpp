#include "TodayScreen.h"
#include "ItemGuard.h"

#include "platform/device.h"
#include "platform/gdi.h"
#include "platform/sync.h"
#include "platform/today.h"
#include "platform/wide.h"
#include "platform/window.h"

#include <algorithm>
#include <set>

namespace {

constexpr const WCHAR* ScreenClass = u"TodayScreenWindow";

std::string ItemLabel(const std::u16string& name)
{
    return "item \"" + WideToUtf8(name) + "\": ";
}

std::string NoWindow(const TodayItem& item)
{
    return ItemLabel(item.Name()) + WideToUtf8(item.LibraryPath()) + " gave no window from its item entry";
}

// Loads the item from the copy and calls its entry, both under an ItemGuard.
Result<std::unique_ptr<TodayItem>> StartItem(const ListedItem& listed, std::shared_ptr<LibraryCopy> copy, HWND screen)
{
    std::unique_ptr<TodayItem> item; // freed after the guard when its entry failed
    ItemGuard guard(listed.Name, *listed.Library, copy->Source());
    auto loaded = TodayItem::Load(listed.Name, *listed.Library, std::move(copy));
    if (!loaded)
        return Failure { loaded.Error() };
    item = std::move(*loaded);
    if (auto started = item->Initialize(screen); !started)
        return Failure { started.Error() };
    return item;
}

// Hides the screen's window while it lives, when it was shown, and shows it again after:
// an item paints where it makes its window, at the top, before the screen gives it its
// place. Shown once every item has its place, each item in view paints there, once, and
// those below the screen's edge don't (the window system paints nothing that can't be seen).
class HiddenWhileLoading {
public:
    explicit HiddenWhileLoading(HWND screen)
        : Screen(screen)
        , WasShown(IsWindowVisible(screen))
    {
        if (WasShown)
            ShowWindow(Screen, SW_HIDE);
    }
    ~HiddenWhileLoading()
    {
        if (WasShown)
            ShowWindow(Screen, SW_SHOW);
    }
    HiddenWhileLoading(const HiddenWhileLoading&) = delete;
    HiddenWhileLoading& operator=(const HiddenWhileLoading&) = delete;

private:
    HWND Screen;
    bool WasShown;
};

} // namespace

TodayScreen::TodayScreen(std::unique_ptr<Background> background, HANDLE ready)
    : ShellReady(ready)
    , ScreenBackground(std::move(background))
{
}

Result<std::unique_ptr<TodayScreen>> TodayScreen::Start(std::unique_ptr<Background> background)
{
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, ShellReadyEventName);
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
    SetEvent(screen->ShellReady.get());
    return screen;
}

TodayScreen::~TodayScreen()
{
    if (ScreenWindow)
        DestroyWindow(ScreenWindow);
    while (!LoadedItems.empty())
        LoadedItems.pop_back();
    UnregisterClassW(ScreenClass, nullptr);
}

std::vector<std::string> TodayScreen::LoadItems()
{
    const HiddenWhileLoading hidden(ScreenWindow);
    // Each item may read the list of items as it starts: one reading of the registry serves
    // them all, where a look at the file for each read would make n items cost n squared.
    const Device::RegistrySnapshot registry;
    std::vector<std::string> problems;
    for (const ListedItem& listed : ListedItems()) {
        if (auto item = Load(listed, problems))
            LoadedItems.push_back(std::move(item));
    }
    LayOut();
    return problems;
}

std::vector<std::string> TodayScreen::ReloadItems()
{
    const HiddenWhileLoading hidden(ScreenWindow);
    const Device::RegistrySnapshot registry;
    std::vector<ListedItem> listed = ListedItems();
    auto sameItem = [](const ListedItem& listed, const std::unique_ptr<TodayItem>& item) {
        return listed.Name == item->Name() && listed.Library == item->LibraryPath();
    };
    std::vector<std::unique_ptr<TodayItem>> kept;
    // The items that go are dropped first, so that a library they share with a new one
    // is started afresh.
    for (auto& item : LoadedItems) {
        bool listedStill
            = std::any_of(listed.begin(), listed.end(), [&](const ListedItem& entry) { return sameItem(entry, item); });
        if (listedStill)
            kept.push_back(std::move(item));
        else
            Drop(std::move(item));
    }
    LoadedItems.clear();
    std::vector<std::string> problems;
    std::vector<TodayItem*> again;
    for (const ListedItem& entry : listed) {
        auto found
            = std::find_if(kept.begin(), kept.end(), [&](const auto& item) { return item && sameItem(entry, item); });
        if (found != kept.end()) {
            LoadedItems.push_back(std::move(*found));
            again.push_back(LoadedItems.back().get());
        } else if (auto item = Load(entry, problems)) {
            LoadedItems.push_back(std::move(item));
        }
    }
    std::vector<std::string> told = Reinitialise(again);
    problems.insert(problems.end(), told.begin(), told.end());
    return problems;
}

std::vector<std::string> TodayScreen::Reinitialise(TodayItem& item)
{
    return Reinitialise(std::vector<TodayItem*> { &item });
}

std::vector<std::string> TodayScreen::Reinitialise(const std::vector<TodayItem*>& items)
{
    // Loaded anew, never only initialised again: the library's globals then start as at a
    // start of the screen, which is what the item's files describe. Every item that runs
    // the same library goes with it, since one left running would keep the library loaded,
    // and its globals as they were.
    const HiddenWhileLoading hidden(ScreenWindow);
    const Device::RegistrySnapshot registry;
    std::set<const LibraryCopy*> running;
    for (const TodayItem* item : items)
        running.insert(item->Copy().get());
    struct Again {
        std::size_t Slot;
        ListedItem Listed;
        std::shared_ptr<LibraryCopy> Before;
        std::shared_ptr<LibraryCopy> Now;
    };
    std::vector<Again> again;
    std::vector<std::string> problems;
    for (std::size_t slot = 0; slot < LoadedItems.size(); ++slot) {
        const TodayItem& loaded = *LoadedItems[slot];
        if (!running.count(loaded.Copy().get()))
            continue;
        ListedItem listed { loaded.Name(), loaded.LibraryPath() };
        auto copy = LibraryCopy::Of(*listed.Library);
        if (!copy) {
            problems.push_back(ItemLabel(listed.Name) + "cannot load " + WideToUtf8(*listed.Library) + ": "
                + copy.Error() + "; the library loaded before stays until the file changes again");
            continue;
        }
        again.push_back({ slot, std::move(listed), loaded.Copy(), std::move(*copy) });
    }
    for (const Again& one : again)
        Drop(std::move(LoadedItems[one.Slot]));
    for (const Again& one : again) {
        std::unique_ptr<TodayItem>& slot = LoadedItems[one.Slot];
        slot = Load(one.Listed, one.Now, problems);
        if (!slot && one.Now != one.Before) {
            problems.back() += "; the library loaded before is shown until the file changes again";
            slot = Load(one.Listed, one.Before, problems);
        }
    }
    std::erase(LoadedItems, nullptr);
    LayOut();
    return problems;
}

std::unique_ptr<TodayItem> TodayScreen::Load(const ListedItem& listed, std::vector<std::string>& problems)
{
    if (!listed.Library) {
        problems.push_back(ItemLabel(listed.Name) + "its registry key has no \"DLL\" value");
        return nullptr;
    }
    if (std::size_t zero = listed.Library->find(u'\0'); zero != std::u16string::npos) {
        problems.push_back(ItemLabel(listed.Name) + "its \"DLL\" value has a zero character after \""
            + WideToUtf8(listed.Library->substr(0, zero)) + "\", so it names no one file");
        return nullptr;
    }
    auto copy = LibraryCopy::Of(*listed.Library);
    if (!copy) {
        problems.push_back(ItemLabel(listed.Name) + "cannot load " + WideToUtf8(*listed.Library) + ": " + copy.Error());
        return nullptr;
    }
    return Load(listed, *copy, problems);
}

std::unique_ptr<TodayItem> TodayScreen::Load(
    const ListedItem& listed, std::shared_ptr<LibraryCopy> copy, std::vector<std::string>& problems)
{
    if (auto why = ItemGuard::LeftOut(listed.Name, *listed.Library, copy->Source())) {
        problems.push_back(ItemLabel(listed.Name) + *why);
        return nullptr;
    }
    auto loaded = StartItem(listed, std::move(copy), ScreenWindow);
    if (!loaded) {
        problems.push_back(ItemLabel(listed.Name) + loaded.Error());
        return nullptr;
    }
    auto& item = *loaded;
    if (!item->Window())
        problems.push_back(NoWindow(*item));
    else
        item->QueryRefresh();
    return std::move(item);
}

void TodayScreen::Drop(std::unique_ptr<TodayItem> item)
{
    if (item->Window())
        DestroyWindow(item->Window());
}

bool TodayScreen::Poll()
{
    bool changed = false;
    for (const auto& item : LoadedItems) {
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
        if (now.left != 0 || now.top != top || now.right != width || now.bottom != top + height)
            MoveWindow(window, 0, top, width, height, TRUE);
        top += height;
    }
    ItemsBottom = top;
}

LRESULT TodayScreen::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return 0;
    }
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
    // NOTE: On the device a window's painting never covers its children; the window
    // system here doesn't clip them, so the screen leaves the items' bands to them (they
    // paint the background there through the watermark request). Else a screen painted
    // after an item that was just initialised again would cover it.
    RECT free = paint.rcPaint;
    free.top = std::max(free.top, ItemsBottom);
    if (free.top < free.bottom)
        ScreenBackground->Paint(context, free, POINT { 0, 0 });
    EndPaint(ScreenWindow, &paint);
}

void TodayScreen::OnDrawWatermark(const TODAYDRAWWATERMARKINFO* info) const
{
    if (!info)
        return;
    // The context belongs to the item window: its (0, 0) is that window's corner.
    RECT window {};
    POINT origin { 0, 0 };
    if (GetWindowRect(info->hwnd, &window))
        origin = { window.left, window.top };
    ScreenBackground->Paint(info->hdc, info->rc, origin);
}
