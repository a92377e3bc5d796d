/*
 * Lays the device's screen out in a window at a whole zoom and sends its pixels, whole or by area.
 * Show sends just the changed area while the screen's size is the one last shown, and otherwise
 * passes to ShowAll, which lays out, blackens the margins and sends everything; both send through
 * Put and then flush. Drawing and ToScreen share Zoom and Origin, so pointer positions are read
 * with the layout in use.
 */
#include "X11Presenter.h"
#include "X11Display.h"

#include "platform/device.h"

#include <X11/Xlib.h>

#include <algorithm>

namespace {

// What a band of zoomed pixels takes at most, unless one row of them takes more.
constexpr int BandBytes = 64 * 1024;

// Rounds towards minus infinity, so that the black left of and above the screen maps to
// negative screen pixels.
int DivideDown(int value, int by)
{
    // With by 4, -1 to -4 give -1 and -5 gives -2; plain division would turn -1 to -3 into 0, a
    // pixel on the screen.
    return value >= 0 ? value / by : -((-value + by - 1) / by);
}

} // namespace

X11Presenter::X11Presenter(const X11Display& display, unsigned long window, int width, int height)
    : Connection(display)
    , Target(window)
    , Context(XCreateGC(display.Get(), window, 0, nullptr))
    , WindowWidth(width)
    , WindowHeight(height)
{
    LayOut();
}

X11Presenter::~X11Presenter()
{
    XFreeGC(Connection.Get(), Context);
}

bool X11Presenter::Resize(int width, int height)
{
    // Zoom and Origin stay as they were until ShowAll, so ToScreen keeps to the layout the window
    // still shows.
    bool changed = width != WindowWidth || height != WindowHeight;
    WindowWidth = width;
    WindowHeight = height;
    return changed;
}

void X11Presenter::Show(const std::uint32_t* pixels, const RECT& area)
{
    Device::ScreenSettings size = Device::Screen();
    // ShownSize starts at zero, so the first call shows the whole screen, margins included.
    if (ShownSize.cx != size.Width || ShownSize.cy != size.Height) {
        ShowAll(pixels);
        return;
    }
    RECT changed { std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0), std::min<LONG>(area.right, size.Width),
        std::min<LONG>(area.bottom, size.Height) };
    if (changed.right > changed.left && changed.bottom > changed.top) {
        Put(pixels, changed);
        XFlush(Connection.Get());
    }
}

void X11Presenter::ShowAll(const std::uint32_t* pixels)
{
    LayOut();
    Device::ScreenSettings size = Device::Screen();
    int shownWidth = size.Width * Zoom;
    int shownHeight = size.Height * Zoom;
    Display* display = Connection.Get();
    XSetForeground(display, Context, 0);
    auto black = [&](int x, int y, int width, int height) {
        // The sizes turn unsigned in the call, so a negative one, from a window smaller than the
        // screen, must be dropped here.
        if (width > 0 && height > 0)
            XFillRectangle(display, Target, Context, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    };
    int left = static_cast<int>(Origin.x);
    int top = static_cast<int>(Origin.y);
    // A 1000 by 700 window with a 320 by 240 screen has zoom 2 and origin (180, 110): strips of
    // 110 rows above and below, 180 columns left and right.
    black(0, 0, WindowWidth, top);
    black(0, top + shownHeight, WindowWidth, WindowHeight - top - shownHeight);
    black(0, top, left, shownHeight);
    black(left + shownWidth, top, WindowWidth - left - shownWidth, shownHeight);
    ShownSize = { size.Width, size.Height };
    Put(pixels, RECT { 0, 0, size.Width, size.Height });
    XFlush(Connection.Get());
}

void X11Presenter::Put(const std::uint32_t* pixels, const RECT& area)
{
    int screenWidth = Device::Screen().Width;
    int width = static_cast<int>(area.right - area.left);
    int height = static_cast<int>(area.bottom - area.top);
    const std::uint32_t* from = pixels + static_cast<std::size_t>(area.top) * screenWidth + area.left;
    int x = static_cast<int>(Origin.x + area.left * Zoom);
    int y = static_cast<int>(Origin.y + area.top * Zoom);
    if (Zoom == 1) {
        Connection.Put(Target, Context, 24, from, screenWidth, x, y, width, height);
        return;
    }
    // The zoomed pixels go a band of rows at a time, so that what is kept for them stays
    // small at any zoom: the whole screen at zoom 4 would be 5 MB.
    int zoomedWidth = width * Zoom;
    // At zoom 4 a row of 320 pixels takes 1280 * 4 * 4 = 20480 bytes, so a band holds 3 rows.
    int band = std::max(1, BandBytes / (zoomedWidth * Zoom * 4));
    Zoomed.resize(static_cast<std::size_t>(zoomedWidth) * Zoom * std::min(band, height));
    for (int top = 0; top < height; top += band) {
        int rows = std::min(band, height - top);
        std::uint32_t* to = Zoomed.data();
        for (int row = 0; row < rows; ++row, from += screenWidth) {
            const std::uint32_t* first = to;
            for (int column = 0; column < width; ++column)
                to = std::fill_n(to, Zoom, from[column]);
            for (int copy = 1; copy < Zoom; ++copy)
                to = std::copy_n(first, zoomedWidth, to);
        }
        // XPutImage has taken the pixels by the time it returns, so the next band can overwrite
        // Zoomed.
        Connection.Put(Target, Context, 24, Zoomed.data(), zoomedWidth, x, y + top * Zoom, zoomedWidth, rows * Zoom);
    }
}

void X11Presenter::LayOut()
{
    Device::ScreenSettings size = Device::Screen();
    // A window smaller than the screen still gets zoom 1, and a screen without a size skips the
    // division by zero.
    Zoom = size.Width > 0 && size.Height > 0
        ? std::max(1, std::min(WindowWidth / size.Width, WindowHeight / size.Height))
        : 1;
    Origin = { (WindowWidth - size.Width * Zoom) / 2, (WindowHeight - size.Height * Zoom) / 2 };
}

POINT X11Presenter::ToScreen(int x, int y) const
{
    return { DivideDown(x - static_cast<int>(Origin.x), Zoom), DivideDown(y - static_cast<int>(Origin.y), Zoom) };
}
