#include "X11Screen.h"
#include "WindowIdentity.h"
#include "png/PngFile.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int LargestDefaultZoom = 4;

// A visual whose pixels are 0x00RRGGBB in 32 bits, so that the screen's pixels go to the
// server as they are: the default one when it is such, else any TrueColor one of depth 24.
// (Xvfb's default visual is DirectColor, whose colours go through a colormap.)
Visual* PixelsAsTheyAre(Display* display, int screen)
{
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    bool thirtyTwo = false;
    for (int i = 0; i < count; ++i)
        thirtyTwo = thirtyTwo || (formats[i].depth == 24 && formats[i].bits_per_pixel == 32);
    if (formats)
        XFree(formats);
    if (!thirtyTwo)
        return nullptr;
    auto rgb = [](const Visual* visual) {
        return visual->c_class == TrueColor && visual->red_mask == 0xFF0000 && visual->green_mask == 0x00FF00
            && visual->blue_mask == 0x0000FF;
    };
    if (DefaultDepth(display, screen) == 24 && rgb(DefaultVisual(display, screen)))
        return DefaultVisual(display, screen);
    XVisualInfo found {};
    if (XMatchVisualInfo(display, screen, 24, TrueColor, &found) && rgb(found.visual))
        return found.visual;
    return nullptr;
}

// The largest zoom at which the window, with room for a frame, fits the work area.
int ZoomThatFits(const X11Display& display, int width, int height)
{
    constexpr int FrameRoom = 64;
    RECT work = display.WorkArea();
    int usableWidth = static_cast<int>(work.right - work.left) - FrameRoom;
    int usableHeight = static_cast<int>(work.bottom - work.top) - FrameRoom;
    int zoom = LargestDefaultZoom;
    while (zoom > 1 && (width * zoom > usableWidth || height * zoom > usableHeight))
        --zoom;
    return zoom;
}

// _NET_WM_ICON's cardinals for the icon the desktop shows for the window: its width, its
// height and its pixels as 0xAARRGGBB, each in a long, as Xlib takes format 32; none
// when the program finds no icon file.
std::vector<long> IconCardinals()
{
    std::optional<std::filesystem::path> file = WindowIconFile();
    Result<PngPicture> icon = file ? ReadPng(*file) : Result<PngPicture>(Failure { "" });
    if (!icon)
        return {};
    std::vector<long> cardinals { icon->Width, icon->Height };
    cardinals.insert(cardinals.end(), icon->Pixels.begin(), icon->Pixels.end());
    return cardinals;
}

} // namespace

Result<std::unique_ptr<X11Screen>> X11Screen::Open(std::optional<int> zoom)
{
    auto display = X11Display::Open();
    if (!display)
        return Failure { "no display to show the screen on (" + display.Error() + ")" };
    std::unique_ptr<X11Screen> screen(new X11Screen);
    screen->X = std::move(*display);
    Display* x = screen->X->Get();
    int number = DefaultScreen(x);
    Visual* visual = PixelsAsTheyAre(x, number);
    if (!visual)
        return Failure { std::string("the display ") + screen->X->Name()
            + " has no 24-bit TrueColor visual with 32-bit pixels to show the screen in" };
    Device::ScreenSettings size = Device::Screen();
    int scale = zoom.value_or(ZoomThatFits(*screen->X, size.Width, size.Height));
    int width = size.Width * scale;
    int height = size.Height * scale;
    ::Window root = RootWindow(x, number);
    screen->Colours = XCreateColormap(x, root, visual, AllocNone);
    XSetWindowAttributes attributes {};
    attributes.colormap = screen->Colours;
    attributes.border_pixel = 0;
    attributes.background_pixel = 0;
    attributes.event_mask
        = ExposureMask | StructureNotifyMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | Button1MotionMask;
    screen->Window = XCreateWindow(x, root, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 24,
        InputOutput, visual, CWColormap | CWBorderPixel | CWBackPixel | CWEventMask, &attributes);
    if (!screen->Window)
        return Failure { std::string("cannot open a window on the display ") + screen->X->Name() };
    screen->Announce(scale);
    screen->Pixels = std::make_unique<X11Presenter>(*screen->X, screen->Window, width, height);
    screen->Waiting = DisplayWait::Open(ConnectionNumber(x));
    if (!screen->Waiting)
        return Failure { std::string("cannot wait for the display and the signals (") + std::strerror(errno) + ")" };
    XMapWindow(x, screen->Window);
    XFlush(x);
    return screen;
}

X11Screen::~X11Screen()
{
    Display* x = X->Get();
    if (Window)
        XDestroyWindow(x, Window);
    if (Colours)
        XFreeColormap(x, Colours);
}

void X11Screen::Announce(int zoom)
{
    Display* x = X->Get();
    const char* title = "Today";
    XStoreName(x, Window, title);
    XChangeProperty(x, Window, X->Intern("_NET_WM_NAME"), X->Intern("UTF8_STRING"), 8, PropModeReplace,
        reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
    // The class the menu entry's StartupWMClass names, as instance and class both.
    XClassHint names { const_cast<char*>(WindowClassName), const_cast<char*>(WindowClassName) };
    XSetClassHint(x, Window, &names);
    XWMHints hints {};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(x, Window, &hints);
    // Resizable, never smaller than the screen itself.
    XSizeHints* size = XAllocSizeHints();
    if (size) {
        Device::ScreenSettings screen = Device::Screen();
        size->flags = PMinSize | PBaseSize;
        size->min_width = screen.Width;
        size->min_height = screen.Height;
        size->base_width = screen.Width * zoom;
        size->base_height = screen.Height * zoom;
        XSetWMNormalHints(x, Window, size);
        XFree(size);
    }
    DeleteWindow = X->Intern("WM_DELETE_WINDOW");
    Atom protocols[] = { DeleteWindow };
    XSetWMProtocols(x, Window, protocols, 1);
    long pid = static_cast<long>(::getpid());
    XChangeProperty(x, Window, X->Intern("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&pid), 1);
    if (std::vector<long> icon = IconCardinals(); !icon.empty())
        XChangeProperty(x, Window, X->Intern("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(icon.data()), static_cast<int>(icon.size()));
}

Result<void> X11Screen::Show()
{
    RECT changed = Device::TakeScreenChanges();
    Pixels->Show(Device::ScreenPixels(), changed);
    return {};
}

void X11Screen::WaitForInput(std::optional<Device::LoopClock::time_point> until)
{
    Display* x = X->Get();
    // Events an answer brought along are in Xlib's queue already; a wake-up with nothing
    // from the display reads nothing from it. (Every request is flushed as it is made: a
    // flush here would read the connection on each wake-up too.)
    if (XQLength(x) == 0) {
        if (!Waiting->Wait(until))
            return;
    }
    while (XPending(x) > 0)
        HandleEvent();
    if (Exposed) {
        Exposed = false;
        Pixels->ShowAll(Device::ScreenPixels());
    }
}

void X11Screen::HandleEvent()
{
    XEvent event {};
    XNextEvent(X->Get(), &event);
    switch (event.type) {
    case Expose:
        Exposed = Exposed || event.xexpose.count == 0;
        break;
    case ConfigureNotify:
        Exposed = Pixels->Resize(event.xconfigure.width, event.xconfigure.height) || Exposed;
        break;
    case KeyPress:
        if (XLookupKeysym(&event.xkey, 0) == XK_Escape)
            Quit = true;
        break;
    case ClientMessage:
        if (event.xclient.format == 32 && static_cast<Atom>(event.xclient.data.l[0]) == DeleteWindow)
            Quit = true;
        break;
    case ButtonPress:
        if (event.xbutton.button == Button1 && !StylusDown) {
            StylusDown = true;
            POINT at = Pixels->ToScreen(event.xbutton.x, event.xbutton.y);
            Device::PressStylus(at.x, at.y);
        }
        break;
    case MotionNotify:
        if (StylusDown) {
            POINT at = Pixels->ToScreen(event.xmotion.x, event.xmotion.y);
            Device::MoveStylus(at.x, at.y);
        }
        break;
    case ButtonRelease:
        if (event.xbutton.button == Button1 && StylusDown) {
            StylusDown = false;
            POINT at = Pixels->ToScreen(event.xbutton.x, event.xbutton.y);
            Device::ReleaseStylus(at.x, at.y);
        }
        break;
    default:
        break;
    }
}
