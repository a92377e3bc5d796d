#include "ClockHost.h"

#include "platform/device.h"
#include "platform/gdi.h"
#include "platform/registry.h"
#include "platform/sync.h"
#include "platform/today.h"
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

void Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
}

void RegisterItem()
{
    HKEY key = nullptr;
    RegCreateKeyExW(
        HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Today\\Items\\Ovalmere", 0, nullptr, 0, 0, nullptr, &key, nullptr);
    const std::u16string dll = u"\\Program Files\\Ovalmere\\Ovalmere.so";
    RegSetValueExW(key, u"DLL", 0, REG_SZ, reinterpret_cast<const BYTE*>(dll.c_str()),
        static_cast<DWORD>((dll.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
}

} // namespace

std::vector<std::uint32_t> BackgroundPixels(int width, int height)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x]
                = 0xFF000000 | ((x * 255 / width) << 16) | (y * 255 / height);
    return pixels;
}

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
    SYSTEMTIME pinned {};
    pinned.wYear = 2010;
    pinned.wMonth = 3;
    pinned.wDay = 5;
    pinned.wDayOfWeek = 5;
    pinned.wHour = 14;
    pinned.wMinute = 7;
    Device::PinClock(pinned);
    RegisterItem();
    Ready = CreateEventW(nullptr, TRUE, TRUE, u"SYSTEM/ShellAPIReady");

    std::vector<std::uint32_t> pixels = BackgroundPixels(screen.Width, screen.Height);
    PictureDc = CreateCompatibleDC(nullptr);
    Picture = CreateCompatibleBitmap(PictureDc, screen.Width, screen.Height);
    SelectObject(PictureDc, Picture);
    for (int y = 0; y < screen.Height; ++y)
        for (int x = 0; x < screen.Width; ++x) {
            std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * screen.Width + x];
            SetPixel(PictureDc, x, y, RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF));
        }

    WNDCLASSW hostClass {};
    hostClass.lpfnWndProc = &ClockHost::Procedure;
    hostClass.lpszClassName = HostClass;
    RegisterClassW(&hostClass);
    Host = CreateWindowExW(
        0, HostClass, u"Today", WS_VISIBLE, 0, 0, screen.Width, screen.Height, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongW(Host, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
    Library = LoadLibraryW(Utf8ToWide((install / "Ovalmere.so").string()).c_str());
    Initialize();
}

ClockHost::~ClockHost()
{
    if (Library)
        FreeLibrary(Library);
    DestroyWindow(Host);
    UnregisterClassW(HostClass, nullptr);
    DeleteDC(PictureDc);
    DeleteObject(Picture);
    CloseHandle(Ready);
    fs::remove_all(Root);
}

bool ClockHost::Initialize()
{
    using Entry = HWND (*)(TODAYLISTITEM*, HWND);
    auto entry = Library ? reinterpret_cast<Entry>(GetProcAddressW(Library, MAKEINTRESOURCE(240))) : nullptr;
    TODAYLISTITEM record {};
    Item = entry ? entry(&record, Host) : nullptr;
    if (!Item)
        return false;
    TODAYLISTITEM query {};
    SendMessageW(Item, WM_TODAYCUSTOM_QUERYREFRESHCACHE, reinterpret_cast<WPARAM>(&query), 0);
    Height = static_cast<int>(query.cyp);
    MoveWindow(Item, 0, 0, Device::Screen().Width, Height, TRUE);
    Pump();
    return true;
}

void ClockHost::Repaint()
{
    InvalidateRect(Item, nullptr, TRUE);
    UpdateWindow(Item);
}

LRESULT ClockHost::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<ClockHost*>(GetWindowLongW(window, GWL_USERDATA));
    if (message == TODAYM_DRAWWATERMARK && self) {
        auto* info = reinterpret_cast<TODAYDRAWWATERMARKINFO*>(lParam);
        RECT where {};
        GetWindowRect(info->hwnd, &where);
        BitBlt(info->hdc, info->rc.left, info->rc.top, info->rc.right - info->rc.left, info->rc.bottom - info->rc.top,
            self->PictureDc, where.left + info->rc.left, where.top + info->rc.top, SRCCOPY);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
