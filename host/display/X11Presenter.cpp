#include "X11Presenter.h"

#include "platform/device.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <bit>

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)

// True when the window's pixels are 0x00RRGGBB in 32 bits, so that the screen's pixels go
// to the server as they are, as SDL sends them. (Xvfb's default visual is DirectColor, as
// SDL takes it.)
bool TakesPixelsAsTheyAre(Display* display, const XWindowAttributes& attributes)
{
    const Visual* visual = attributes.visual;
    bool colour = visual->c_class == TrueColor || visual->c_class == DirectColor;
    if (attributes.depth != 24 || !colour || visual->red_mask != 0xFF0000 || visual->green_mask != 0x00FF00
        || visual->blue_mask != 0x0000FF)
        return false;
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    if (!formats)
        return false;
    bool thirtyTwo = std::any_of(formats, formats + count,
        [](const XPixmapFormatValues& format) { return format.depth == 24 && format.bits_per_pixel == 32; });
    XFree(formats);
    return thirtyTwo;
}
#endif

// Rounds towards minus infinity, so that the black left of and above the screen maps to
// negative screen pixels.
int DivideDown(int value, int by)
{
    return value >= 0 ? value / by : -((-value + by - 1) / by);
}

} // namespace

std::unique_ptr<X11Presenter> X11Presenter::Open(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    Display* display = info.info.x11.display;
    ::Window target = info.info.x11.window;
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(display, target, &attributes) || !TakesPixelsAsTheyAre(display, attributes))
        return nullptr;
    GC context = XCreateGC(display, target, 0, nullptr);
    if (!context)
        return nullptr;
    std::unique_ptr<X11Presenter> presenter(new X11Presenter(window, display, target, context));
    presenter->LayOut();
    return presenter;
#else
    (void)window;
    return nullptr;
#endif
}

X11Presenter::~X11Presenter()
{
    XFreeGC(Connection, Context);
}

void X11Presenter::Show(const std::uint32_t* pixels, const RECT& area)
{
    Device::ScreenSettings size = Device::Screen();
    if (Shown.size() != static_cast<std::size_t>(size.Width) * size.Height) {
        ShowAll(pixels);
        return;
    }
    RECT changed { std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0), std::min<LONG>(area.right, size.Width),
        std::min<LONG>(area.bottom, size.Height) };
    if (TakeChanged(pixels, changed)) {
        Put(pixels, changed);
        XFlush(Connection);
    }
}

void X11Presenter::ShowAll(const std::uint32_t* pixels)
{
    LayOut();
    Device::ScreenSettings size = Device::Screen();
    int shownWidth = size.Width * Zoom;
    int shownHeight = size.Height * Zoom;
    XSetForeground(Connection, Context, 0);
    auto black = [this](int x, int y, int width, int height) {
        if (width > 0 && height > 0)
            XFillRectangle(
                Connection, Target, Context, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    };
    int left = static_cast<int>(Origin.x);
    int top = static_cast<int>(Origin.y);
    black(0, 0, WindowWidth, top);
    black(0, top + shownHeight, WindowWidth, WindowHeight - top - shownHeight);
    black(0, top, left, shownHeight);
    black(left + shownWidth, top, WindowWidth - left - shownWidth, shownHeight);
    Shown.assign(pixels, pixels + static_cast<std::size_t>(size.Width) * size.Height);
    Put(pixels, RECT { 0, 0, size.Width, size.Height });
    XFlush(Connection);
}

bool X11Presenter::TakeChanged(const std::uint32_t* pixels, RECT& area)
{
    std::size_t width = static_cast<std::size_t>(Device::Screen().Width);
    RECT found { area.right, area.bottom, area.left, area.top };
    for (LONG y = area.top; y < area.bottom; ++y) {
        const std::uint32_t* now = pixels + y * width;
        std::uint32_t* was = Shown.data() + y * width;
        LONG left = area.left;
        while (left < area.right && now[left] == was[left])
            ++left;
        if (left >= area.right)
            continue;
        LONG right = area.right;
        while (now[right - 1] == was[right - 1])
            --right;
        std::copy(now + left, now + right, was + left);
        found = { std::min(found.left, left), std::min(found.top, y), std::max(found.right, right), y + 1 };
    }
    area = found;
    return found.bottom > found.top;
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
        PutImage(from, screenWidth, x, y, width, height);
        return;
    }
    int zoomedWidth = width * Zoom;
    Zoomed.resize(static_cast<std::size_t>(zoomedWidth) * height * Zoom);
    std::uint32_t* to = Zoomed.data();
    for (int row = 0; row < height; ++row, from += screenWidth) {
        const std::uint32_t* first = to;
        for (int column = 0; column < width; ++column)
            to = std::fill_n(to, Zoom, from[column]);
        for (int copy = 1; copy < Zoom; ++copy)
            to = std::copy_n(first, zoomedWidth, to);
    }
    PutImage(Zoomed.data(), zoomedWidth, x, y, zoomedWidth, height * Zoom);
}

void X11Presenter::LayOut()
{
    Device::ScreenSettings size = Device::Screen();
    SDL_GetWindowSize(Sdl, &WindowWidth, &WindowHeight);
    Zoom = size.Width > 0 && size.Height > 0
        ? std::max(1, std::min(WindowWidth / size.Width, WindowHeight / size.Height))
        : 1;
    Origin = { (WindowWidth - size.Width * Zoom) / 2, (WindowHeight - size.Height * Zoom) / 2 };
}

POINT X11Presenter::ToScreen(int x, int y) const
{
    return { DivideDown(x - static_cast<int>(Origin.x), Zoom), DivideDown(y - static_cast<int>(Origin.y), Zoom) };
}

void X11Presenter::PutImage(const std::uint32_t* pixels, int stride, int x, int y, int width, int height)
{
    constexpr int native = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    XImage image {};
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    // Xlib only reads an image it puts.
    image.data = reinterpret_cast<char*>(const_cast<std::uint32_t*>(pixels));
    image.byte_order = native;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = native;
    image.bitmap_pad = 32;
    image.depth = 24;
    image.bytes_per_line = stride * 4;
    image.bits_per_pixel = 32;
    image.red_mask = 0xFF0000;
    image.green_mask = 0x00FF00;
    image.blue_mask = 0x0000FF;
    if (XInitImage(&image))
        XPutImage(Connection, Target, Context, &image, 0, 0, x, y, static_cast<unsigned>(width),
            static_cast<unsigned>(height));
}
