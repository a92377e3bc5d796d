#include "XDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Both ends close on exec; the server gets the write end as its descriptor 3.
struct Pipe {
    Pipe()
    {
        if (pipe2(Ends, O_CLOEXEC) != 0)
            Ends[0] = Ends[1] = -1;
    }
    ~Pipe()
    {
        for (int end : Ends) {
            if (end >= 0)
                close(end);
        }
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int Ends[2];
};

// Xvfb writes the display number it took, then a line feed, once it accepts clients.
std::optional<std::string> ReadDisplayNumber(int from, std::chrono::milliseconds wait)
{
    std::string number;
    auto end = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < end) {
        pollfd ready { from, POLLIN, 0 };
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char c = 0;
        if (read(from, &c, 1) != 1)
            return std::nullopt;
        if (c == '\n')
            return number.empty() ? std::nullopt : std::optional(number);
        number += c;
    }
    return std::nullopt;
}

std::uint32_t BigEndian(const std::string& bytes, std::size_t at)
{
    auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// The value of a mask's bits, scaled to 8 bits.
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask)
{
    if (!mask)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    std::uint32_t largest = mask >> shift;
    return ((pixel & mask) >> shift) * 255 / largest;
}

// An XWD file (what xwd writes): a header of 32-bit big-endian fields, the colours, then
// the pixels in the image's byte order. Only true-colour images of 32 or 24 bits a pixel
// (xwd writes a screen that shows windows of several depths in 24).
PngPicture DecodeXwd(const std::string& bytes)
{
    enum Field {
        HeaderSize,
        Version,
        Format,
        Depth,
        Width,
        Height,
        XOffset,
        ByteOrder,
        BitmapUnit,
        BitOrder,
        BitmapPad,
        BitsPerPixel,
        BytesPerLine,
        VisualClass,
        RedMask,
        GreenMask,
        BlueMask,
        BitsPerRgb,
        ColormapEntries,
        ColorCount,
        FieldCount = 25
    };
    if (bytes.size() < FieldCount * 4)
        return {};
    auto field = [&](int index) { return BigEndian(bytes, static_cast<std::size_t>(index) * 4); };
    std::size_t size = field(BitsPerPixel) / 8;
    if (field(Version) != 7 || field(Format) != 2 || (size != 4 && size != 3))
        return {};
    std::size_t pixels = field(HeaderSize) + static_cast<std::size_t>(field(ColorCount)) * 12;
    PngPicture picture;
    picture.Width = static_cast<int>(field(Width));
    picture.Height = static_cast<int>(field(Height));
    std::size_t line = field(BytesPerLine);
    if (bytes.size() < pixels + line * picture.Height)
        return {};
    bool mostFirst = field(ByteOrder) == 1;
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) {
            std::size_t at = pixels + y * line + static_cast<std::size_t>(x) * size;
            std::uint32_t value = 0;
            for (std::size_t i = 0; i < size; ++i) {
                auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
                value |= byte << (mostFirst ? 8 * (size - 1 - i) : 8 * i);
            }
            picture.Pixels.push_back(Channel(value, field(RedMask)) << 16 | Channel(value, field(GreenMask)) << 8
                | Channel(value, field(BlueMask)));
        }
    }
    return picture;
}

} // namespace

std::unique_ptr<XDisplay> XDisplay::Start(const std::filesystem::path& scratch)
{
    // NOTE: An X server starts afresh when its last client leaves, and refuses whoever
    // comes meanwhile (the window's program right after a tool looked): -noreset keeps it
    // up. Servers that look for a free display number at the same moment (other tests')
    // can both take the same one, and then one of them never lets a client in. So each
    // test asks for a number of its own, from its process id, far above the numbers
    // desktops use; one that is taken after all is followed by the next.
    constexpr int Attempts = 3;
    constexpr int FirstNumber = 200;
    constexpr int Numbers = 2000;
    int number = FirstNumber + static_cast<int>(getpid() % Numbers) * Attempts;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (auto display = StartOne(scratch, number + attempt))
            return display;
    }
    return nullptr;
}

std::unique_ptr<XDisplay> XDisplay::StartOne(const std::filesystem::path& scratch, int number)
{
    Pipe numbers;
    if (numbers.Ends[0] < 0)
        return nullptr;
    auto server = std::make_unique<ChildProcess>("Xvfb",
        std::vector<std::string> { ":" + std::to_string(number), "-displayfd", "3", "-screen", "0", "1024x768x24",
            "-nolisten", "tcp", "-noreset" },
        std::vector<std::string> {}, scratch / "xvfb.log", numbers.Ends[1]);
    if (!server->Started())
        return nullptr;
    close(numbers.Ends[1]);
    numbers.Ends[1] = -1;
    // The server writes its number once it lets clients in; nothing when it can't start.
    std::optional<std::string> ready = ReadDisplayNumber(numbers.Ends[0], Patience);
    if (ready != std::to_string(number))
        return nullptr;
    std::unique_ptr<XDisplay> display(new XDisplay(std::move(server), ":" + *ready, scratch));
    if (display->Tool("xdotool", { "getdisplaygeometry" }).ExitCode != 0)
        return nullptr;
    return display;
}

XDisplay::~XDisplay()
{
    Server->Stop(SIGTERM, Patience);
}

ProcessResult XDisplay::Tool(const std::string& program, const std::vector<std::string>& arguments)
{
    return RunProgram(program, arguments, Scratch, { Variable() });
}

std::optional<std::string> XDisplay::FindWindow(const std::string& title, std::chrono::milliseconds wait)
{
    std::string found;
    WaitFor(
        [&] {
            ProcessResult search = Tool("xdotool", { "search", "--name", "^" + title + "$" });
            found = search.Out.substr(0, search.Out.find('\n'));
            return !found.empty();
        },
        wait);
    return found.empty() ? std::nullopt : std::optional(found);
}

PngPicture XDisplay::ReadWindow(const std::string& window)
{
    std::filesystem::path file = Scratch / "window.xwd";
    if (Tool("xwd", { "-silent", "-id", window, "-out", file.string() }).ExitCode != 0)
        return {};
    return DecodeXwd(ReadWholeFile(file));
}

bool XDisplay::Resize(const std::string& window, int width, int height)
{
    return Tool("xdotool",
               { "windowmove", "--sync", window, "0", "0", "windowsize", "--sync", window, std::to_string(width),
                   std::to_string(height) })
               .ExitCode
        == 0;
}

bool XDisplay::Click(const std::string& window, int x, int y)
{
    return Tool("xdotool", { "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1" })
               .ExitCode
        == 0;
}

bool XDisplay::ClickGivingFocus(const std::string& window, int x, int y)
{
    // The search finds the root window alone, which the first windowfocus then takes.
    return Tool("xdotool",
               { "search", "--maxdepth", "0", "--name", "", "windowfocus", "windowfocus", window, "mousemove",
                   "--window", window, std::to_string(x), std::to_string(y), "click", "1" })
               .ExitCode
        == 0;
}

PngPicture XDisplay::ReadScreen()
{
    // The root window's own pixels, read by Xlib: xwd, seeing windows of several depths,
    // reads each window by itself and pastes them, which is not what a compositing
    // manager shows.
    ::Display* connection = XOpenDisplay(Name.c_str());
    if (!connection)
        return {};
    int screen = DefaultScreen(connection);
    PngPicture picture { DisplayWidth(connection, screen), DisplayHeight(connection, screen), {} };
    XImage* image = XGetImage(connection, RootWindow(connection, screen), 0, 0, static_cast<unsigned>(picture.Width),
        static_cast<unsigned>(picture.Height), AllPlanes, ZPixmap);
    if (image) {
        for (int y = 0; y < picture.Height; ++y) {
            for (int x = 0; x < picture.Width; ++x) {
                auto value = static_cast<std::uint32_t>(XGetPixel(image, x, y));
                picture.Pixels.push_back(Channel(value, static_cast<std::uint32_t>(image->red_mask)) << 16
                    | Channel(value, static_cast<std::uint32_t>(image->green_mask)) << 8
                    | Channel(value, static_cast<std::uint32_t>(image->blue_mask)));
            }
        }
        XDestroyImage(image);
    } else {
        picture = {};
    }
    XCloseDisplay(connection);
    return picture;
}

std::optional<POINT> XDisplay::WindowPlace(const std::string& window)
{
    ProcessResult info = Tool("xwininfo", { "-id", window });
    auto number = [&](const std::string& label) -> std::optional<LONG> {
        std::size_t at = info.Out.find(label);
        if (at == std::string::npos)
            return std::nullopt;
        return static_cast<LONG>(std::stol(info.Out.substr(at + label.size())));
    };
    auto x = number("Absolute upper-left X:");
    auto y = number("Absolute upper-left Y:");
    if (info.ExitCode != 0 || !x || !y)
        return std::nullopt;
    return POINT { *x, *y };
}

std::string XDisplay::Properties(const std::string& window)
{
    return Tool("xprop", { "-id", window }).Out;
}

bool XDisplay::DragWithCtrl(POINT from, POINT to)
{
    auto text = [](LONG value) { return std::to_string(value); };
    // A first step short of the end, so that the program sees the pointer move while the
    // button is down.
    return Tool("xdotool",
               { "mousemove", text(from.x), text(from.y), "keydown", "ctrl", "mousedown", "1", "mousemove",
                   text(from.x + (to.x - from.x) / 2), text(from.y + (to.y - from.y) / 2), "mousemove", text(to.x),
                   text(to.y), "mouseup", "1", "keyup", "ctrl" })
               .ExitCode
        == 0;
}

bool XDisplay::WaitForSelectionOwner(const std::string& selection, std::chrono::milliseconds wait)
{
    ::Display* connection = XOpenDisplay(Name.c_str());
    if (!connection)
        return false;
    Atom atom = XInternAtom(connection, selection.c_str(), False);
    bool owned = WaitFor([&] { return XGetSelectionOwner(connection, atom) != None; }, wait);
    XCloseDisplay(connection);
    return owned;
}
