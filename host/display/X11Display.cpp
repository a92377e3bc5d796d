/*
 * Holds one Xlib connection, reads the usable desktop area through it and sends pixels to windows
 * over it. Open checks the environment, connects and passes the connection to the private
 * constructor, which also swaps Xlib's error handler. That handler is one for the whole process,
 * so the destructor puts back the one the constructor found.
 */
#include "X11Display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <bit>
#include <cstdlib>
#include <string>

namespace {

// A window or pixmap that another client ended meanwhile (a wallpaper setter freeing the
// old root pixmap, a window manager gone) answers an error; Xlib's default handler would
// end the program for it.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

using ErrorHandler = int (*)(Display*, XErrorEvent*);

} // namespace

Result<std::unique_ptr<X11Display>> X11Display::Open()
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return Failure { "no X11 display (DISPLAY is not set)" };
    Display* connection = XOpenDisplay(nullptr);
    if (!connection)
        return Failure { std::string("cannot open the X11 display ") + name };
    return std::unique_ptr<X11Display>(new X11Display(connection));
}

X11Display::X11Display(Display* connection)
    : Connection(connection)
    , Before(reinterpret_cast<void (*)()>(XSetErrorHandler(IgnoreError)))
{
}

X11Display::~X11Display()
{
    // Closing comes first because XCloseDisplay does a last sync, and errors that arrive then must
    // still meet IgnoreError.
    XCloseDisplay(Connection);
    XSetErrorHandler(reinterpret_cast<ErrorHandler>(Before));
}

const char* X11Display::Name() const
{
    return DisplayString(Connection);
}

unsigned long X11Display::Intern(const char* atom) const
{
    return XInternAtom(Connection, atom, False);
}

RECT X11Display::WorkArea() const
{
    int screen = DefaultScreen(Connection);
    RECT area { 0, 0, DisplayWidth(Connection, screen), DisplayHeight(Connection, screen) };
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    // Asks for four values from offset 0; the property holds four for each desktop, so this is the
    // first desktop's area.
    if (XGetWindowProperty(Connection, RootWindow(Connection, screen), Intern("_NET_WORKAREA"), 0, 4, False,
            XA_CARDINAL, &type, &format, &count, &left, &data)
            == Success
        && data && format == 32 && count >= 4) {
        // Format 32 comes as longs, whatever their size.
        const long* values = reinterpret_cast<const long*>(data);
        auto at = [values](int i) { return static_cast<LONG>(values[i]); };
        // The property gives x, y, width and height, while a RECT wants edges: 0, 27, 1920, 1053
        // becomes 0, 27, 1920, 1080.
        area = { at(0), at(1), at(0) + at(2), at(1) + at(3) };
    }
    // A property that fails the test above can still have left memory to free.
    if (data)
        XFree(data);
    return area;
}

void X11Display::Put(unsigned long window, GC context, int depth, const std::uint32_t* pixels, int stride, int x, int y,
    int width, int height) const
{
    constexpr int native = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    // Built on the stack and never given to XDestroyImage, which would free the caller's pixels as
    // well.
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
    image.depth = depth;
    image.bytes_per_line = stride * 4;
    image.bits_per_pixel = 32;
    image.red_mask = 0xFF0000;
    image.green_mask = 0x00FF00;
    image.blue_mask = 0x0000FF;
    if (XInitImage(&image))
        XPutImage(Connection, window, context, &image, 0, 0, x, y, static_cast<unsigned>(width),
            static_cast<unsigned>(height));
}
