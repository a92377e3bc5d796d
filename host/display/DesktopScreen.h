// The desktop back end: each item of the Today screen in an X11 window of its own, on the
// desktop under the other windows, with the mouse as the stylus. Where the item shows the
// Today screen's background, what is behind the window shows instead: the desktop itself
// through the window's alpha when a compositing manager runs, else the root window's
// background pixmap (_XROOTPMAP_ID) under the window, else the host's own background.
#pragma once

#include "DesktopBackend.h"
#include "DesktopPlace.h"
#include "DisplayWait.h"
#include "KeptPlaces.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

class DesktopScreen : public DesktopBackend {
public:
    // Connects to the X11 display ($DISPLAY). The first item's window goes at place (the
    // others below it); without one, each where it was left last (KeptPlaces), else below
    // the others in the work area's top right corner. zoom window pixels to a screen
    // pixel. Fails with a one-line reason when there is no X11 display (a Wayland session
    // without XWayland says so).
    static Result<std::unique_ptr<DesktopScreen>> Open(const std::optional<DesktopPlace>& place, int zoom);
    ~DesktopScreen() override;
    DesktopScreen(const DesktopScreen&) = delete;
    DesktopScreen& operator=(const DesktopScreen&) = delete;

    void Attach(TodayScreen& screen, Background& seeThrough, std::vector<std::uint32_t> own) override;

    // Gives each item with a window on the screen a desktop window of its band (making
    // and ending windows as items come and go), paints the items over the other of black
    // and white, and shows each window as the item over what is behind it.
    Result<void> Show() override;
    // Waits for the display's events until then: the left button becomes the stylus in
    // the screen's pixels; with Ctrl held it drags the window instead, whose place is kept
    // when it is let go; a closed window, Ctrl+C or SIGTERM ask to quit. A window moved,
    // exposed, a new root background or a compositing manager come or gone show again.
    void WaitForInput(std::optional<Device::LoopClock::time_point> until) override;
    void WakeOnReadable(int descriptor) override { Waiting->WakeOnReadable(descriptor); }
    bool TakeReadable() override { return Waiting->TakeReadable(); }
    bool QuitRequested() const override { return Quit || Waiting->QuitCaught(); }

private:
    struct Connection;
    struct ItemWindow;
    // The item's band on the device's screen (clipped to it), and its window's handle.
    struct Band {
        std::string Name;
        HWND Item;
        RECT Area;
    };

    DesktopScreen() = default;
    std::vector<Band> Bands() const;
    // Windows for the bands: those kept resized to them, new ones placed, the others ended.
    void MatchWindows(const std::vector<Band>& bands);
    // What the window manager is told of a new window, before it is mapped: no frame, below
    // the others, on every workspace, in no task bar or pager, never focused.
    void Announce(const ItemWindow& window);
    // Its place and its size, which is fixed.
    void SetSizeHints(const ItemWindow& window);
    POINT PlaceFor(const std::vector<Band>& bands, std::size_t index) const;
    // Copies each band's pixels as the screen shows them now into its window, as drawn
    // over white or over black.
    void Capture(bool overWhite);
    void HandleEvent();
    void OnButton(ItemWindow& window, bool down, int x, int y, int rootX, int rootY, unsigned state);
    void OnMotion(ItemWindow& window, int x, int y, int rootX, int rootY);
    // Shows each window whose picture or backdrop changed.
    void Refresh();
    void Compose(ItemWindow& window);
    void ReadBehind(ItemWindow& window);
    void Put(ItemWindow& window, const std::vector<std::uint32_t>& pixels);
    void Restale();
    ItemWindow* WindowOf(unsigned long id);

    std::unique_ptr<Connection> X;
    std::unique_ptr<DisplayWait> Waiting;
    std::optional<DesktopPlace> Place;
    int Zoom = 1;
    KeptPlaces Kept;
    TodayScreen* Screen = nullptr;
    Background* SeeThrough = nullptr;
    std::vector<std::uint32_t> Own;
    bool OverWhite = false; // what the screen's items were drawn over last
    bool Compositing = false;
    std::vector<std::unique_ptr<ItemWindow>> Windows;
    ItemWindow* Pressed = nullptr; // the window the stylus went down in
    ItemWindow* Dragged = nullptr; // the window Ctrl and the button drag
    POINT DragOffset {}; // the pointer's place in the dragged window
    bool Quit = false;
};
