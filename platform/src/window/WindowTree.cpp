// The table of windows and their tree: screen positions, visibility, the clip of what shows
// and the window under a point.
#include "Window.h"
#include "WindowGeometry.h"
#include "core/HandleTable.h"
#include "core/Rect.h"
#include "platform/device.h"

#include <algorithm>

using namespace Platform;

namespace {

HandleTable<std::unique_ptr<Window>>& Windows()
{
    // Built on the first call. Each entry owns its Window through a pointer, so a Window keeps its
    // address while others come and go, until RemoveWindow frees it.
    static HandleTable<std::unique_ptr<Window>> table(static_cast<std::uint8_t>(HandleKind::Window));
    return table;
}

std::vector<HWND>& TopLevels()
{
    static std::vector<HWND> windows;
    return windows;
}

// The list that holds this window's handle. A null parent, or one no longer live, gives the
// top-level list.
std::vector<HWND>& SiblingsOf(const Window& window)
{
    Window* parent = LiveWindow(window.Parent);
    return parent ? parent->Children : TopLevels();
}

// Children are tried from last to first, so of two overlapping siblings the one added later wins.
// They are asked only when the parent itself holds the point: the part of a child that juts out of
// its parent is never found.
HWND DeepestAt(HWND handle, POINT point)
{
    Window* window = LiveWindow(handle);
    if (!window || !(window->Style & WS_VISIBLE) || !Contains(ScreenRect(*window), point))
        return nullptr;
    for (auto child = window->Children.rbegin(); child != window->Children.rend(); ++child) {
        if (HWND found = DeepestAt(*child, point))
            return found;
    }
    return handle;
}

} // namespace

namespace Platform {

std::size_t LiveWindowCount()
{
    return Windows().Count();
}

Window* LiveWindow(HWND handle)
{
    auto* entry = Windows().Find(reinterpret_cast<std::uintptr_t>(handle));
    return entry ? entry->get() : nullptr;
}

Window* RequireWindow(HWND handle)
{
    Window* window = LiveWindow(handle);
    if (!window)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

// Parent must be set before the call, as it decides which list takes the handle. The reference
// stays good after the move, because only the ownership passes on.
HWND AddWindow(std::unique_ptr<Window> window)
{
    Window& added = *window;
    added.Handle = reinterpret_cast<HWND>(Windows().Add(std::move(window)));
    SiblingsOf(added).push_back(added.Handle);
    return added.Handle;
}

void RemoveWindow(HWND handle)
{
    Window* window = LiveWindow(handle);
    if (!window)
        return;
    // This must come before the entry is removed, which frees the Window that is read here.
    std::erase(SiblingsOf(*window), handle);
    // Children still being destroyed further up the stack lose their parent, so that
    // nothing reaches them through the tree any more.
    for (HWND child : window->Children) {
        // An orphan's own removal later looks in the top-level list, finds no such handle there
        // and erases nothing.
        if (Window* orphan = LiveWindow(child))
            orphan->Parent = nullptr;
    }
    Windows().Remove(reinterpret_cast<std::uintptr_t>(handle));
}

const std::vector<HWND>& TopLevelWindows()
{
    return TopLevels();
}

// Rect is relative to the parent's corner: a child at 10,20 in a top-level window at 100,50 stands
// at 110,70 on the screen.
RECT ScreenRect(const Window& window)
{
    RECT rect = window.Rect;
    for (Window* parent = LiveWindow(window.Parent); parent; parent = LiveWindow(parent->Parent))
        rect = Offset(rect, parent->Rect.left, parent->Rect.top);
    return rect;
}

bool IsShown(const Window& window)
{
    for (const Window* w = &window; w; w = LiveWindow(w->Parent)) {
        if (!(w->Style & WS_VISIBLE))
            return false;
    }
    return true;
}

// Empty when the window or an ancestor is hidden. Siblings lying on top are not cut away. On a
// screen 240 wide, a top-level window from 200 to 280 keeps 200 to 240.
RECT VisibleScreenClip(const Window& window)
{
    if (!IsShown(window))
        return {};
    Device::ScreenSettings screen = Device::Screen();
    RECT clip { 0, 0, screen.Width, screen.Height };
    for (const Window* w = &window; w; w = LiveWindow(w->Parent))
        clip = Intersect(clip, ScreenRect(*w));
    return clip;
}

HWND WindowAt(POINT screenPoint)
{
    Device::ScreenSettings screen = Device::Screen();
    if (!Contains({ 0, 0, screen.Width, screen.Height }, screenPoint))
        return nullptr;
    const std::vector<HWND>& tops = TopLevels();
    for (auto top = tops.rbegin(); top != tops.rend(); ++top) {
        if (HWND found = DeepestAt(*top, screenPoint))
            return found;
    }
    return nullptr;
}

// A hidden window still succeeds, with an empty clip. The origin is not clipped, so it can be
// negative.
bool WindowScreenGeometry(HWND handle, POINT& origin, RECT& clip)
{
    Window* window = LiveWindow(handle);
    if (!window)
        return false;
    RECT rect = ScreenRect(*window);
    origin = { rect.left, rect.top };
    clip = VisibleScreenClip(*window);
    return true;
}

} // namespace Platform
