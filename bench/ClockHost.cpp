/*
 * Runs the clock plug-in inside a host window, on a temporary device root filled with its skin,
 * settings and library. The constructor prepares files, registry, clock and background picture
 * before it loads the library, then calls Initialize, which obtains the item's window and places
 * it. Repaint and ShowMinute drive that window synchronously, so its painting is finished when
 * they return. While the item paints, it can ask the host for its background, and Procedure
 * answers from the picture kept in PictureDc.
 */
#include "ClockHost.h"

#include "platform/device.h"
#include "platform/gdi.h"
#include "platform/registry.h"
#include "platform/sync.h"
#include "platform/wide.h"
#include "platform/window.h"

#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

const BenchScreen BenchScreens[2] = {
    { 240, 320, 96, OVALMERE_SKIN_DIR },
    { 480, 640, 192, OVALMERE_SKIN_HIRES_DIR },
};

namespace {

constexpr const char16_t* HostClass = u"BenchTodayHost";

// Empties the message queue without waiting for more, so work that was posted is done before the
// caller goes on.
void Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
}

constexpr const char16_t* RegisteredLibrary = u"\\Program Files\\Ovalmere\\Ovalmere.so";

void RegisterItem()
{
    HKEY created = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Today\\Items\\Ovalmere", 0, nullptr, 0, 0, nullptr,
        &created, nullptr);
    const RegistryKey key(created);
    const std::u16string dll = RegisteredLibrary;
    // The size is in bytes and includes the terminating zero: 35 characters give (35 + 1) * 2 =
    // 72.
    RegSetValueExW(key.get(), u"DLL", 0, REG_SZ, reinterpret_cast<const BYTE*>(dll.c_str()),
        static_cast<DWORD>((dll.size() + 1) * sizeof(char16_t)));
}

// 5 March 2010, a Friday, at the minute of the day.
SYSTEMTIME PinnedTime(int minuteOfDay)
{
    SYSTEMTIME time {};
    time.wYear = 2010;
    time.wMonth = 3;
    time.wDay = 5;
    // Days of the week count from Sunday as 0, so 5 is Friday and agrees with the date above.
    time.wDayOfWeek = 5;
    time.wHour = static_cast<WORD>(minuteOfDay / 60);
    time.wMinute = static_cast<WORD>(minuteOfDay % 60);
    return time;
}

} // namespace

// Red grows from left to right and blue from top to bottom. At width 240 the last column has red
// 239 * 255 / 240 = 253, so no channel overflows its byte.
std::vector<std::uint32_t> BackgroundPixels(int width, int height)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x]
                = 0xFF000000 | ((x * 255 / width) << 16) | (y * 255 / height);
    return pixels;
}

// The folder is named after the process id and the device settings are shared by the process, so
// only one host may live in a process at a time.
ClockHost::ClockHost(const BenchScreen& screen)
    : Root(fs::temp_directory_path() / ("ovalmere-bench-" + std::to_string(::getpid())))
{
    fs::remove_all(Root);
    fs::path install = Root / "Program Files" / "Ovalmere";
    fs::create_directories(install / "Skins");
    fs::copy(screen.SkinFolder, install / "Skins" / "Default", fs::copy_options::recursive);
    std::ofstream(install / "Ovalmere.txt") << "[Main]\r\nSkin=Default\r\n";
    fs::copy_file(OVALMERE_LIBRARY, install / "Ovalmere.so");
    Device::SetRoot(Root);
    Device::SetScreen({ screen.Width, screen.Height, screen.Dpi, screen.Dpi });
    Device::PinClock(PinnedTime(StartMinute));
    RegisterItem();
    // Manual-reset and signalled from the start, so a wait on this name passes at once for as long
    // as Ready is held.
    Ready.reset(CreateEventW(nullptr, TRUE, TRUE, ShellReadyEventName));

    std::vector<std::uint32_t> pixels = BackgroundPixels(screen.Width, screen.Height);
    PictureDc.reset(CreateCompatibleDC(nullptr));
    Picture.reset(CreateCompatibleBitmap(PictureDc.get(), screen.Width, screen.Height));
    // The bitmap stays selected for the host's whole life, because Procedure copies from PictureDc
    // whenever the item asks.
    PictureSelected.emplace(PictureDc.get(), Picture.get());
    for (int y = 0; y < screen.Height; ++y)
        for (int x = 0; x < screen.Width; ++x) {
            std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * screen.Width + x];
            SetPixel(PictureDc.get(), x, y, RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF));
        }

    WNDCLASSW hostClass {};
    hostClass.lpfnWndProc = &ClockHost::Procedure;
    hostClass.lpszClassName = HostClass;
    RegisterClassW(&hostClass);
    Host.reset(CreateWindowExW(
        0, HostClass, u"Today", WS_VISIBLE, 0, 0, screen.Width, screen.Height, nullptr, nullptr, nullptr, nullptr));
    // Messages sent during CreateWindowExW arrive before this pointer is stored, which is why
    // Procedure checks self for null. It has to be set before Initialize, when the item may first
    // ask for its background.
    SetWindowLongW(Host.get(), GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
    auto loaded = TodayItem::Load(u"Ovalmere", RegisteredLibrary, Utf8ToWide((install / "Ovalmere.so").string()));
    if (loaded)
        Loaded = std::move(*loaded);
    Initialize();
}

// The members would be destroyed only after this body, too late for unregistering the class and
// removing the folder, so both owners are emptied by hand.
ClockHost::~ClockHost()
{
    // The library goes before the window it was given, and the class after the window.
    Loaded.reset();
    Host.reset();
    UnregisterClassW(HostClass, nullptr);
    fs::remove_all(Root);
}

// If the library didn't load or its entry fails, Item becomes null and Ok() turns false; a later
// call fetches the window afresh.
bool ClockHost::Initialize()
{
    Item = Loaded && Loaded->Initialize(Host.get()) ? Loaded->Window() : nullptr;
    if (!Item)
        return false;
    Loaded->QueryRefresh();
    MoveWindow(Item, 0, 0, Device::Screen().Width, Loaded->Height(), TRUE);
    // Paints and other messages still waiting are handled here, so a benchmark of this call
    // includes them.
    Pump();
    return true;
}

// Needs Ok() to be true. UpdateWindow sends the paint message directly instead of leaving it to
// the queue.
void ClockHost::Repaint()
{
    InvalidateRect(Item, nullptr, TRUE);
    UpdateWindow(Item);
}

void ClockHost::ShowMinute(int minuteOfDay)
{
    // The clock moves first, since SendMessageW runs the item's timer handling before it returns.
    // If the item invalidates nothing, UpdateWindow paints nothing.
    Device::PinClock(PinnedTime(minuteOfDay));
    SendMessageW(Item, WM_TIMER, 0, 0);
    UpdateWindow(Item);
}

LRESULT ClockHost::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<ClockHost*>(GetWindowLongW(window, GWL_USERDATA));
    if (message == TODAYM_DRAWWATERMARK && self) {
        auto* info = reinterpret_cast<TODAYDRAWWATERMARKINFO*>(lParam);
        RECT where {};
        GetWindowRect(info->hwnd, &where);
        // The picture covers the whole screen, so the item's rectangle is shifted by its window's
        // position: row 10 of a window whose top is at 40 is copied from row 50.
        BitBlt(info->hdc, info->rc.left, info->rc.top, info->rc.right - info->rc.left, info->rc.bottom - info->rc.top,
            self->PictureDc.get(), where.left + info->rc.left, where.top + info->rc.top, SRCCOPY);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
