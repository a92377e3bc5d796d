/*
 * Keeps one X11 window per Today item and works out the item's transparency from two paintings of
 * it. Show matches windows to the items' bands by name, captures the screen as last painted, has
 * the items paint over the opposite background, captures again and composes each window from the
 * pair. Between shows, WaitForInput drains the X events; the handlers mostly just empty a window's
 * Behind or Shown, and Refresh then composes the emptied windows from the stored captures, without
 * the items painting again. Open must succeed before anything else, and Show does nothing until
 * Attach has given it a screen.
 */
#include "DesktopScreen.h"
#include "SeenThrough.h"
#include "WindowIdentity.h"

#include "Say.h"
#include "X11Display.h"

#include "platform/wide.h"
#include "platform/window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Compose builds its pixels as 0x00RRGGBB with the alpha above, so Open takes a visual only when
// its masks lie at just those bits.
bool IsRgb(const Visual* visual)
{
    return visual->c_class == TrueColor && visual->red_mask == 0xFF0000 && visual->green_mask == 0x00FF00
        && visual->blue_mask == 0x0000FF;
}

// 0x00RRGGBB from a pixel of a visual whose masks each hold 8 bits or fewer.
std::uint32_t RgbOf(unsigned long pixel, const Visual* visual)
{
    // Scales a channel to 0..255, rounded to the nearest. For the mask 0xF800 the shift is 11 and
    // the largest value 31, so 31 gives 255 and 16 gives (16 * 255 + 15) / 31 = 132.
    auto channel = [pixel](unsigned long mask) -> std::uint32_t {
        // A zero mask would give a shift as wide as the type and a division by zero.
        if (mask == 0)
            return 0;
        int shift = std::countr_zero(mask);
        unsigned long largest = mask >> shift;
        return static_cast<std::uint32_t>((((pixel & mask) >> shift) * 255 + largest / 2) / largest);
    };
    return channel(visual->red_mask) << 16 | channel(visual->green_mask) << 8 | channel(visual->blue_mask);
}

} // namespace

// The display's connection and what the windows share, freed before it.
struct DesktopScreen::Connection {
    explicit Connection(std::unique_ptr<X11Display> server)
        : Server(std::move(server))
        , Display(Server->Get())
    {
    }
    // The body runs before the members go, so the display is still open here. Both resources may
    // be missing, when Open failed early or no window was made.
    ~Connection()
    {
        if (Context)
            XFreeGC(Display, Context);
        if (Colours)
            XFreeColormap(Display, Colours);
    }

    Atom Intern(const char* name) const { return Server->Intern(name); }

    // Must stay declared before Display, which is initialised from it.
    std::unique_ptr<X11Display> Server;
    ::Display* Display;
    int Screen = 0;
    ::Window Root = 0;
    Visual* Look = nullptr; // the windows' visual: 32-bit ARGB when the server has one
    // 32 or 24 once Open has chosen; only with 32 can Compositing become true, since 24 bits have
    // no room for alpha.
    int Depth = 0;
    Colormap Colours = 0;
    GC Context = nullptr; // made with the first window, for the windows' depth
    int FixesEvents = -1; // XFixes' first event number; -1 without XFixes
    Atom CompositingSelection = 0;
    Atom RootPixmap = 0;
    Atom DeleteWindow = 0;
};

// One item's window, ended with it.
struct DesktopScreen::ItemWindow {
    ItemWindow(::Display* display, ::Window id)
        : Display(display)
        , Id(id)
    {
    }
    // Needs the connection still open, so the windows must be gone before the Connection is. The
    // copies are deleted because a second owner would destroy the same id again.
    ~ItemWindow() { XDestroyWindow(Display, Id); }
    ItemWindow(const ItemWindow&) = delete;
    ItemWindow& operator=(const ItemWindow&) = delete;

    // Area counts the device's pixels; a window is zoom times as large each way, so a 240 by 20
    // band at zoom 2 has a 480 by 40 window.
    int Width(int zoom) const { return static_cast<int>(Area.right - Area.left) * zoom; }
    int Height(int zoom) const { return static_cast<int>(Area.bottom - Area.top) * zoom; }

    ::Display* Display;
    ::Window Id;
    // The key by which MatchWindows finds the window again and under which its place is kept.
    std::string Name;
    // Set anew by each MatchWindows, so an item that comes back under the same name with another
    // handle keeps its window.
    HWND Item = nullptr;
    RECT Area {}; // the item's band on the device's screen
    POINT At {}; // the window's top left on the desktop
    // Row by row without gaps and not zoomed, as is OverWhite; Behind and Shown are in window
    // pixels instead.
    std::vector<std::uint32_t> OverBlack; // the band's pixels, the item drawn over black
    std::vector<std::uint32_t> OverWhite;
    std::vector<std::uint32_t> Behind; // what is behind the window, its pixels; empty: to be read
    std::vector<std::uint32_t> Shown; // the window's pixels as last put; empty: to be put
};

Result<std::unique_ptr<DesktopScreen>> DesktopScreen::Open(const std::optional<DesktopPlace>& place, int zoom)
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if (wayland && *wayland)
            return Failure { "desktop: this Wayland session has no X11 (DISPLAY is not set): the clocks stand on an "
                             "X11 desktop or XWayland's; `today run` shows them in a window" };
        return Failure { "desktop: no X11 display to stand on (DISPLAY is not set)" };
    }
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<DesktopScreen> desktop(new DesktopScreen);
    desktop->Place = place;
    desktop->Zoom = zoom;
    desktop->Kept = KeptPlaces::Read();
    auto server = X11Display::Open();
    if (!server)
        return Failure { "desktop: " + server.Error() };
    auto x = std::make_unique<Connection>(std::move(*server));
    x->Screen = DefaultScreen(x->Display);
    x->Root = RootWindow(x->Display, x->Screen);
    XVisualInfo found {};
    // The 32-bit visual comes first, for its alpha. The default visual serves only at depth 24
    // with the same colour layout; then the backdrop is always mixed in by Compose.
    if (XMatchVisualInfo(x->Display, x->Screen, 32, TrueColor, &found) && IsRgb(found.visual)) {
        x->Look = found.visual;
        x->Depth = 32;
    } else if (IsRgb(DefaultVisual(x->Display, x->Screen)) && DefaultDepth(x->Display, x->Screen) == 24) {
        x->Look = DefaultVisual(x->Display, x->Screen);
        x->Depth = 24;
    } else {
        return Failure { std::string("desktop: the display ") + name + " has no 24- or 32-bit TrueColor visual" };
    }
    x->Colours = XCreateColormap(x->Display, x->Root, x->Look, AllocNone);
    // The selection's name ends in the screen's number, _NET_WM_CM_S0 for screen 0; a compositing
    // manager owns it while it runs.
    x->CompositingSelection = x->Intern(("_NET_WM_CM_S" + std::to_string(x->Screen)).c_str());
    x->RootPixmap = x->Intern("_XROOTPMAP_ID");
    x->DeleteWindow = x->Intern("WM_DELETE_WINDOW");
    // A compositing manager that starts or ends while the clocks stand (one started with
    // the session after them) is seen as it comes and goes.
    int fixesErrors = 0;
    if (XFixesQueryExtension(x->Display, &x->FixesEvents, &fixesErrors))
        XFixesSelectSelectionInput(x->Display, x->Root, x->CompositingSelection,
            XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask
                | XFixesSelectionClientCloseNotifyMask);
    else
        x->FixesEvents = -1;
    XSelectInput(x->Display, x->Root, PropertyChangeMask);
    // Asked after the selection's events are selected: a manager that starts in between is then
    // found here or announced by an event, not missed.
    desktop->Compositing = x->Depth == 32 && XGetSelectionOwner(x->Display, x->CompositingSelection) != None;
    desktop->Waiting = DisplayWait::Open(ConnectionNumber(x->Display));
    if (!desktop->Waiting)
        return Failure { std::string("desktop: cannot wait for the display and the signals (") + std::strerror(errno)
            + ")" };
    desktop->X = std::move(x);
    return desktop;
}

DesktopScreen::~DesktopScreen()
{
    // The windows go before the connection they belong to.
    Windows.clear();
}

// The black fill and OverWhite = false belong together: the next Show takes what stands on the
// screen as painted over black. Both references are kept as pointers, so the screen and the
// background must outlive their use here.
void DesktopScreen::Attach(TodayScreen& screen, Background& seeThrough, std::vector<std::uint32_t> own)
{
    Screen = &screen;
    SeeThrough = &seeThrough;
    Own = std::move(own);
    OverWhite = false;
    SeeThrough->Fill(RGB(0, 0, 0));
}

// Keeps the order of the screen's items, which PlaceFor stacks by. Items without a live window, or
// with nothing left after clipping, get no band.
std::vector<DesktopScreen::Band> DesktopScreen::Bands() const
{
    Device::ScreenSettings size = Device::Screen();
    std::vector<Band> bands;
    for (const auto& item : Screen->Items()) {
        HWND window = item->Window();
        RECT area {};
        if (!IsWindow(window) || !GetWindowRect(window, &area))
            continue;
        // What lies off the screen has no pixels to show.
        area = { std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0), std::min<LONG>(area.right, size.Width),
            std::min<LONG>(area.bottom, size.Height) };
        // Besides having nothing to show, an empty band would ask for a window of zero width or
        // height, which X refuses with an error.
        if (area.right > area.left && area.bottom > area.top)
            bands.push_back({ WideToUtf8(item->Name()), window, area });
    }
    return bands;
}

// A place asked for wins over the kept ones; without it a kept place wins over the default corner.
// Otherwise the bands are stacked downwards from a point or as a block in a corner, and each band
// counts in the stack, also one that stands at a kept place.
POINT DesktopScreen::PlaceFor(const std::vector<Band>& bands, std::size_t index) const
{
    if (!Place) {
        if (auto kept = Kept.Of(bands[index].Name))
            return *kept;
    }
    DesktopPlace place = Place.value_or(DesktopPlace {});
    int above = 0;
    int all = 0;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        int height = static_cast<int>(bands[i].Area.bottom - bands[i].Area.top) * Zoom;
        if (i < index)
            above += height;
        all += height;
    }
    if (place.Point)
        return { place.Point->x, place.Point->y + above };
    RECT work = X->Server->WorkArea();
    int width = static_cast<int>(bands[index].Area.right - bands[index].Area.left) * Zoom;
    bool right = place.Corner == DesktopCorner::TopRight || place.Corner == DesktopCorner::BottomRight;
    bool bottom = place.Corner == DesktopCorner::BottomLeft || place.Corner == DesktopCorner::BottomRight;
    // With a work area of 1920 by 1040 from 0,0, zoom 2 and bands 240 wide, 20 and 30 high, the
    // second has above = 40 and all = 100. Bottom right gives x = 1920 - 480 = 1440 and y = 1040 -
    // 100 + 40 = 980, so its 60 rows end at the work area's edge.
    return { right ? work.right - width : work.left, (bottom ? work.bottom - all : work.top) + above };
}

// Moves each window that still has a band from Windows to matched and makes the missing ones. What
// is left in Windows at the end has no band any more.
void DesktopScreen::MatchWindows(const std::vector<Band>& bands)
{
    std::vector<std::unique_ptr<ItemWindow>> matched;
    for (std::size_t index = 0; index < bands.size(); ++index) {
        const Band& band = bands[index];
        // Entries already matched are null after the move, hence the test for window; two items of
        // one name so take two windows in turn.
        auto found = std::find_if(
            Windows.begin(), Windows.end(), [&](const auto& window) { return window && window->Name == band.Name; });
        std::unique_ptr<ItemWindow> window;
        if (found != Windows.end()) {
            window = std::move(*found);
        } else {
            // Only a new window is placed: one that exists stays where it is, even when the bands
            // above it change height.
            POINT at = PlaceFor(bands, index);
            int width = static_cast<int>(band.Area.right - band.Area.left) * Zoom;
            int height = static_cast<int>(band.Area.bottom - band.Area.top) * Zoom;
            XSetWindowAttributes attributes {};
            attributes.colormap = X->Colours;
            // The border and the colormap must be given: where the depth or visual differs from
            // the root's, X cannot inherit them and refuses the window.
            attributes.border_pixel = 0;
            // Without a background the server does not paint the window itself when it is exposed,
            // so no blank flashes before the pixels are put.
            attributes.background_pixmap = None;
            attributes.event_mask
                = ExposureMask | ButtonPressMask | ButtonReleaseMask | Button1MotionMask | StructureNotifyMask;
            ::Window id = XCreateWindow(X->Display, X->Root, at.x, at.y, static_cast<unsigned>(width),
                static_cast<unsigned>(height), 0, X->Depth, InputOutput, X->Look,
                CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
            window = std::make_unique<ItemWindow>(X->Display, id);
            window->Name = band.Name;
            window->At = at;
            window->Area = band.Area;
            window->Item = band.Item;
            // A graphics context fits only drawables of the depth it was made for. The root's may
            // be another, so it waits for a window, and all the windows share it.
            if (!X->Context)
                X->Context = XCreateGC(X->Display, id, 0, nullptr);
            // The properties and hints go before the mapping, because a window manager reads them
            // when it first manages the window.
            Announce(*window);
            SetSizeHints(*window);
            XMapWindow(X->Display, id);
        }
        window->Item = band.Item;
        // Only a change of size concerns the X window. A band that just moved on the device's
        // screen is captured from its new area below.
        if (window->Area.right - window->Area.left != band.Area.right - band.Area.left
            || window->Area.bottom - window->Area.top != band.Area.bottom - band.Area.top) {
            window->Area = band.Area;
            // The hints fix the size, so they must allow the new one before it is asked for.
            SetSizeHints(*window);
            XResizeWindow(X->Display, window->Id, static_cast<unsigned>(window->Width(Zoom)),
                static_cast<unsigned>(window->Height(Zoom)));
            // Compose judges Behind by its count alone, and bands of 200 by 30 and 300 by 20 both
            // have 6000 pixels, so it has to be emptied here. Shown goes too, as the server may
            // drop a resized window's content.
            window->Behind.clear();
            window->Shown.clear();
        }
        window->Area = band.Area;
        matched.push_back(std::move(window));
    }
    // A window that goes with the stylus or the drag in it takes them along.
    for (const auto& window : Windows) {
        if (window && window.get() == Pressed)
            Pressed = nullptr;
        if (window && window.get() == Dragged)
            Dragged = nullptr;
    }
    // Moving the pointers leaves the ItemWindow objects where they are, so Pressed and Dragged
    // stay valid for matched windows. The assignment ends the ones left over.
    Windows = std::move(matched);
}

void DesktopScreen::Announce(const ItemWindow& window)
{
    ::Display* display = X->Display;
    std::string title = "Today: " + window.Name;
    XStoreName(display, window.Id, title.c_str());
    XChangeProperty(display, window.Id, X->Intern("_NET_WM_NAME"), X->Intern("UTF8_STRING"), 8, PropModeReplace,
        reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    XClassHint names { const_cast<char*>(WindowInstanceName), const_cast<char*>(WindowClassName) };
    XSetClassHint(display, window.Id, &names);
    // Input False and no WM_TAKE_FOCUS: a click on a clock leaves the focus where it was.
    XWMHints hints {};
    hints.flags = InputHint | StateHint;
    hints.input = False;
    hints.initial_state = NormalState;
    XSetWMHints(display, window.Id, &hints);
    // With this protocol a manager's close arrives as a client message, which HandleEvent turns
    // into Quit; without it the manager may cut the whole connection.
    Atom protocols[] = { X->DeleteWindow };
    XSetWMProtocols(display, window.Id, protocols, 1);

    auto atoms = [&](const char* property, std::initializer_list<const char*> values) {
        std::vector<Atom> list;
        for (const char* value : values)
            list.push_back(X->Intern(value));
        // Xlib takes items of format 32 as C longs, whatever their size. Atom is an unsigned long,
        // so the list can be passed as it is; the numbers below are longs for the same reason.
        XChangeProperty(display, window.Id, X->Intern(property), XA_ATOM, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
    };
    // NOTE: A normal window kept below, not a desktop-type one: managers stack desktop
    // windows as the desktop itself, where a file manager's desktop would cover them.
    atoms("_NET_WM_WINDOW_TYPE", { "_NET_WM_WINDOW_TYPE_NORMAL" });
    atoms("_NET_WM_STATE",
        { "_NET_WM_STATE_BELOW", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER" });
    long everyDesktop = 0xFFFFFFFF;
    XChangeProperty(display, window.Id, X->Intern("_NET_WM_DESKTOP"), XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&everyDesktop), 1);
    long pid = static_cast<long>(::getpid());
    XChangeProperty(display, window.Id, X->Intern("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&pid), 1);
    // Motif's hints: flags (decorations given), functions, decorations (none), input
    // mode, status.
    long motif[5] = { 2, 0, 0, 0, 0 };
    Atom motifHints = X->Intern("_MOTIF_WM_HINTS");
    XChangeProperty(display, window.Id, motifHints, motifHints, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(motif), 5);
}

void DesktopScreen::SetSizeHints(const ItemWindow& window)
{
    XSizeHints* size = XAllocSizeHints();
    // Without the memory for the hints the window still works, only unhinted.
    if (!size)
        return;
    // Placed by the user, so that the manager keeps it where it is asked to be.
    size->flags = USPosition | PPosition | PMinSize | PMaxSize | PWinGravity;
    size->x = static_cast<int>(window.At.x);
    size->y = static_cast<int>(window.At.y);
    size->min_width = size->max_width = window.Width(Zoom);
    size->min_height = size->max_height = window.Height(Zoom);
    // The place then means the window's own top left, not that of a frame around it, which is how
    // At is counted.
    size->win_gravity = StaticGravity;
    XSetWMNormalHints(X->Display, window.Id, size);
    XFree(size);
}

// Each show has the items paint once: the other picture of the pair is what the last show's
// background left on the screen, with the paints since.
Result<void> DesktopScreen::Show()
{
    if (!Screen)
        return {};
    MatchWindows(Bands());
    Capture(OverWhite);
    // Drawn again over the other background, which stays for the paints until the next
    // show: what they paint of a band is then over the same background as the rest of it.
    OverWhite = !OverWhite;
    SeeThrough->Fill(OverWhite ? RGB(255, 255, 255) : RGB(0, 0, 0));
    for (const auto& window : Windows)
        InvalidateRect(window->Item, nullptr, FALSE);
    // The paints must be done before the second Capture, which reads the screen's pixels straight
    // away.
    UpdateWindow(Screen->Window());
    Capture(OverWhite);
    for (const auto& window : Windows)
        Compose(*window);
    XFlush(X->Display);
    return {};
}

// Reads rows without any range check: Bands has clipped each Area to the screen. MatchWindows must
// have run first, so that Area is the present one.
void DesktopScreen::Capture(bool overWhite)
{
    const std::uint32_t* pixels = Device::ScreenPixels();
    std::size_t stride = static_cast<std::size_t>(Device::Screen().Width);
    for (const auto& window : Windows) {
        std::vector<std::uint32_t>& band = overWhite ? window->OverWhite : window->OverBlack;
        band.clear();
        for (LONG y = window->Area.top; y < window->Area.bottom; ++y) {
            const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * stride;
            band.insert(band.end(), row + window->Area.left, row + window->Area.right);
        }
    }
}

// Works from the stored captures alone, so Refresh can call it at any time after a Show. The pair
// tells what shows through: a pixel alike in both is the item's own, one black in the first and
// white in the second is all background.
void DesktopScreen::Compose(ItemWindow& window)
{
    int width = window.Width(Zoom);
    int height = window.Height(Zoom);
    std::size_t bandWidth = static_cast<std::size_t>(window.Area.right - window.Area.left);
    std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Both captures must fit the window's present size, or the indexes below would run past their
    // ends.
    if (window.OverBlack.size() * Zoom * Zoom != count || window.OverWhite.size() != window.OverBlack.size())
        return;
    // With a compositing manager Behind is not needed, and so not read; it is then usually empty.
    if (!Compositing && window.Behind.size() != count)
        ReadBehind(window);
    std::vector<std::uint32_t> pixels(count);
    // Without a compositing manager an ARGB window shows its colours as they are; its
    // alpha is kept opaque for one that comes before the next show.
    std::uint32_t opaque = X->Depth == 32 ? 0xFF000000u : 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each band pixel fills a square of Zoom by Zoom: at zoom 2 the window's pixel 5,3
            // comes from the band's 2,1. Behind is already in window pixels and is indexed by the
            // target.
            std::size_t from = static_cast<std::size_t>(y / Zoom) * bandWidth + static_cast<std::size_t>(x / Zoom);
            std::size_t to
                = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            pixels[to] = Compositing
                ? SeenPremultiplied(window.OverBlack[from], window.OverWhite[from])
                : opaque | SeenOver(window.OverBlack[from], window.OverWhite[from], window.Behind[to]);
        }
    }
    // A paint that changed nothing sends nothing to the server. An emptied Shown differs from any
    // picture, which is how the handlers force a put.
    if (pixels != window.Shown) {
        Put(window, pixels);
        window.Shown = std::move(pixels);
    }
}

// Lays the backdrop in layers: black, then the host's own background, then the root pixmap where
// it reaches. Each early return leaves the layers so far, and Behind has its full size from the
// first line on, as Compose needs.
void DesktopScreen::ReadBehind(ItemWindow& window)
{
    int width = window.Width(Zoom);
    int height = window.Height(Zoom);
    window.Behind.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    // The host's own background, where no root background covers the window.
    std::size_t stride = static_cast<std::size_t>(Device::Screen().Width);
    // A background of any other size than the screen's is left out, since the indexes below count
    // in the screen's rows.
    if (Own.size() == stride * static_cast<std::size_t>(Device::Screen().Height)) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                window.Behind[static_cast<std::size_t>(y * width + x)]
                    = Own[static_cast<std::size_t>(window.Area.top + y / Zoom) * stride
                        + static_cast<std::size_t>(window.Area.left + x / Zoom)];
        }
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    Pixmap root = None;
    // A missing property, or one of another type, comes back as a success with no items, hence the
    // test of count. Xlib hands out a 32-bit item as an unsigned long, and data may need freeing
    // even when it is not used.
    if (XGetWindowProperty(
            X->Display, X->Root, X->RootPixmap, 0, 1, False, XA_PIXMAP, &type, &format, &count, &left, &data)
            == Success
        && data && format == 32 && count == 1)
        root = static_cast<Pixmap>(*reinterpret_cast<const unsigned long*>(data));
    if (data)
        XFree(data);
    ::Window rootOfIt = 0;
    int pixmapX = 0;
    int pixmapY = 0;
    unsigned pixmapWidth = 0;
    unsigned pixmapHeight = 0;
    unsigned border = 0;
    unsigned depth = 0;
    // The depth must be the default one, because the pixels are decoded below with the default
    // visual's masks.
    if (root == None
        || !XGetGeometry(X->Display, root, &rootOfIt, &pixmapX, &pixmapY, &pixmapWidth, &pixmapHeight, &border, &depth)
        || static_cast<int>(depth) != DefaultDepth(X->Display, X->Screen))
        return;
    // The part of the window that the pixmap covers, the pixmap at the screen's top left.
    int fromX = std::max(0, static_cast<int>(window.At.x));
    int fromY = std::max(0, static_cast<int>(window.At.y));
    // A window 480 wide at x = -10 gets fromX = 0 and toX = 470, and its first 10 columns keep the
    // layer below. XGetImage fails for a rectangle that reaches outside the pixmap, so the
    // clipping comes first.
    int toX = std::min(static_cast<int>(pixmapWidth), static_cast<int>(window.At.x) + width);
    int toY = std::min(static_cast<int>(pixmapHeight), static_cast<int>(window.At.y) + height);
    if (toX <= fromX || toY <= fromY)
        return;
    XImage* image = XGetImage(X->Display, root, fromX, fromY, static_cast<unsigned>(toX - fromX),
        static_cast<unsigned>(toY - fromY), AllPlanes, ZPixmap);
    if (!image)
        return;
    const Visual* visual = DefaultVisual(X->Display, X->Screen);
    for (int y = fromY; y < toY; ++y) {
        for (int x = fromX; x < toX; ++x)
            window.Behind[static_cast<std::size_t>((y - window.At.y) * width + (x - window.At.x))]
                = RgbOf(XGetPixel(image, x - fromX, y - fromY), visual);
    }
    XDestroyImage(image);
}

void DesktopScreen::Put(ItemWindow& window, const std::vector<std::uint32_t>& pixels)
{
    int width = window.Width(Zoom);
    X->Server->Put(window.Id, X->Context, X->Depth, pixels.data(), width, 0, 0, width, window.Height(Zoom));
}

// Runs once after a batch of events, so a drag that queued ten motions reads the backdrop and puts
// the picture once. An empty Behind counts only when Compose would use it.
void DesktopScreen::Refresh()
{
    for (const auto& window : Windows) {
        if (window->Shown.empty() || (!Compositing && window->Behind.empty()))
            Compose(*window);
    }
    XFlush(X->Display);
}

// For changes that touch all windows: a new root background, or compositing come or gone, which
// changes how every pixel is made.
void DesktopScreen::Restale()
{
    for (const auto& window : Windows) {
        window->Behind.clear();
        window->Shown.clear();
    }
}

// Null for the root and for a window already destroyed, whose last events may still be queued; the
// callers test for it.
DesktopScreen::ItemWindow* DesktopScreen::WindowOf(unsigned long id)
{
    for (const auto& window : Windows) {
        if (window->Id == id)
            return window.get();
    }
    return nullptr;
}

void DesktopScreen::WaitForInput(std::optional<Device::LoopClock::time_point> until)
{
    // Events may already lie in Xlib's queue, read along with an earlier reply. The descriptor
    // would not become readable for them, so the wait is skipped. XPending also sends off requests
    // not yet flushed.
    if (XPending(X->Display) == 0)
        Waiting->Wait(until);
    while (XPending(X->Display) > 0)
        HandleEvent();
    Refresh();
}

void DesktopScreen::HandleEvent()
{
    XEvent event {};
    XNextEvent(X->Display, &event);
    // XFixes gets its event numbers from the server at run time, so this cannot be a case of the
    // switch.
    if (X->FixesEvents >= 0 && event.type == X->FixesEvents + XFixesSelectionNotify) {
        // Asks for the owner as it is now rather than reading it from the event, which may be out
        // of date when one manager has replaced another.
        bool now = X->Depth == 32 && XGetSelectionOwner(X->Display, X->CompositingSelection) != None;
        if (now != Compositing) {
            Compositing = now;
            Restale();
        }
        return;
    }
    switch (event.type) {
    case PropertyNotify:
        if (event.xproperty.window == X->Root && event.xproperty.atom == X->RootPixmap)
            Restale();
        break;
    case Expose:
        // The server sends exposed rectangles in a run that counts down to 0. The whole window is
        // put again, so the last one is enough.
        if (ItemWindow* window = WindowOf(event.xexpose.window); window && event.xexpose.count == 0)
            window->Shown.clear();
        break;
    case ConfigureNotify:
        if (ItemWindow* window = WindowOf(event.xconfigure.window)) {
            int x = 0;
            int y = 0;
            ::Window child = 0;
            // The event's own position may be relative to the manager's frame, so the window's
            // corner is translated to the root. After a drag At usually agrees already, and
            // nothing is read again.
            if (XTranslateCoordinates(X->Display, window->Id, X->Root, 0, 0, &x, &y, &child)
                && (x != window->At.x || y != window->At.y)) {
                window->At = { x, y };
                window->Behind.clear();
                window->Shown.clear();
            }
        }
        break;
    case ButtonPress:
    case ButtonRelease:
        if (ItemWindow* window = WindowOf(event.xbutton.window); window && event.xbutton.button == Button1)
            OnButton(*window, event.type == ButtonPress, event.xbutton.x, event.xbutton.y, event.xbutton.x_root,
                event.xbutton.y_root, event.xbutton.state);
        break;
    case MotionNotify:
        if (ItemWindow* window = WindowOf(event.xmotion.window))
            OnMotion(*window, event.xmotion.x, event.xmotion.y, event.xmotion.x_root, event.xmotion.y_root);
        break;
    case ClientMessage:
        // The first item names the protocol. Closing one clock's window asks the whole host to
        // quit.
        if (event.xclient.format == 32 && static_cast<Atom>(event.xclient.data.l[0]) == X->DeleteWindow)
            Quit = true;
        break;
    default:
        break;
    }
}

void DesktopScreen::OnButton(ItemWindow& window, bool down, int x, int y, int rootX, int rootY, unsigned state)
{
    // Ctrl and the button move the clock: a tap or a hold is the item's, anywhere on it.
    if (down && !Pressed && !Dragged && (state & ControlMask)) {
        Dragged = &window;
        // A window at 100,50 pressed at 130,60 gives the offset 30,10; with the pointer at 200,90
        // OnMotion then puts it at 170,80.
        DragOffset = { rootX - window.At.x, rootY - window.At.y };
        return;
    }
    // Tested by Dragged and not by Ctrl, so letting go of the key first still ends the drag. If
    // the place cannot be kept, that is only reported and the window stays.
    if (!down && Dragged == &window) {
        Dragged = nullptr;
        if (auto kept = Kept.Keep(window.Name, window.At); !kept)
            Say(stderr, "today: " + kept.Error() + "\n");
        return;
    }
    // From window to device pixels: with the band at 0,26 and zoom 2, a press at 11,7 lands on
    // 5,29. X sends the release to the window that was pressed even when the pointer has left it,
    // so the point can lie outside the band.
    POINT at { window.Area.left + x / Zoom, window.Area.top + y / Zoom };
    if (down && !Pressed && !Dragged) {
        Pressed = &window;
        Device::PressStylus(at.x, at.y);
    } else if (!down && Pressed == &window) {
        Pressed = nullptr;
        Device::ReleaseStylus(at.x, at.y);
    }
}

// The event mask asks for motion only while the left button is down, so this follows a press;
// motion in a window neither dragged nor pressed is dropped.
void DesktopScreen::OnMotion(ItemWindow& window, int x, int y, int rootX, int rootY)
{
    if (Dragged == &window) {
        // At is set at once, without waiting for the server's notice, so that the Refresh after
        // this batch reads the backdrop of the new place.
        window.At = { rootX - DragOffset.x, rootY - DragOffset.y };
        XMoveWindow(X->Display, window.Id, static_cast<int>(window.At.x), static_cast<int>(window.At.y));
        window.Behind.clear();
        window.Shown.clear();
    } else if (Pressed == &window) {
        Device::MoveStylus(window.Area.left + x / Zoom, window.Area.top + y / Zoom);
    }
}
