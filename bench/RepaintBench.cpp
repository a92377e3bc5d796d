// One repaint of the clock, as the Today screen asks for it each minute: the plug-in loaded
// into a host window that answers its background requests from a picture of the screen,
// the default skin, the default date line. Its peers, measured in the same run: the same
// face composed with cairo (the same PNG files, the same background, a date line in the
// same face and size, copied to the screen), and the floor of three passes over the canvas
// with memcpy (the background, the composition, the copy to the screen).
// Prints the ratios, and the heap calls one repaint makes.
#include "HeapCalls.h"

#include "platform/device.h"
#include "platform/gdi.h"
#include "platform/module.h"
#include "platform/registry.h"
#include "platform/sync.h"
#include "platform/today.h"
#include "platform/wide.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Screen {
    int Width;
    int Height;
    int Dpi;
    const char* SkinFolder;
};

const Screen Screens[] = {
    { 240, 320, 96, OVALMERE_SKIN_DIR },
    { 480, 640, 192, OVALMERE_SKIN_HIRES_DIR },
};

// A background with some detail, so that no copy of it can be skipped.
std::vector<std::uint32_t> BackgroundPixels(int width, int height)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x]
                = 0xFF000000 | ((x * 255 / width) << 16) | (y * 255 / height);
    return pixels;
}

// The clock loaded into a host window on a device of its own.
class ClockHost {
public:
    explicit ClockHost(const Screen& screen)
        : Root(fs::temp_directory_path() / ("repaint-bench-" + std::to_string(::getpid())))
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
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Today\\Items\\Ovalmere", 0, nullptr, 0, 0, nullptr,
            &key, nullptr);
        const std::u16string dll = u"\\Program Files\\Ovalmere\\Ovalmere.so";
        RegSetValueExW(key, u"DLL", 0, REG_SZ, reinterpret_cast<const BYTE*>(dll.c_str()),
            static_cast<DWORD>((dll.size() + 1) * sizeof(char16_t)));
        RegCloseKey(key);
        Ready = CreateEventW(nullptr, TRUE, TRUE, u"SYSTEM/ShellAPIReady");

        Pixels = BackgroundPixels(screen.Width, screen.Height);
        Picture = CreateCompatibleBitmap(nullptr, screen.Width, screen.Height);
        PictureDc = CreateCompatibleDC(nullptr);
        SelectObject(PictureDc, Picture);
        for (int y = 0; y < screen.Height; ++y)
            for (int x = 0; x < screen.Width; ++x)
                SetPixel(PictureDc, x, y, ToColor(Pixels[static_cast<std::size_t>(y) * screen.Width + x]));

        WNDCLASSW hostClass {};
        hostClass.lpfnWndProc = &ClockHost::Procedure;
        hostClass.lpszClassName = u"RepaintBenchHost";
        RegisterClassW(&hostClass);
        Host = CreateWindowExW(0, u"RepaintBenchHost", u"Today", WS_VISIBLE, 0, 0, screen.Width, screen.Height, nullptr,
            nullptr, nullptr, nullptr);
        SetWindowLongW(Host, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
        Library = LoadLibraryW(Utf8ToWide((install / "Ovalmere.so").string()).c_str());
        using Entry = HWND (*)(TODAYLISTITEM*, HWND);
        auto entry = reinterpret_cast<Entry>(GetProcAddressW(Library, MAKEINTRESOURCE(240)));
        TODAYLISTITEM record {};
        Item = entry ? entry(&record, Host) : nullptr;
        if (Item) {
            TODAYLISTITEM query {};
            SendMessageW(Item, WM_TODAYCUSTOM_QUERYREFRESHCACHE, reinterpret_cast<WPARAM>(&query), 0);
            Height = static_cast<int>(query.cyp);
            MoveWindow(Item, 0, 0, screen.Width, Height, TRUE);
        }
        Pump();
    }
    ~ClockHost()
    {
        if (Library)
            FreeLibrary(Library);
        DestroyWindow(Host);
        UnregisterClassW(u"RepaintBenchHost", nullptr);
        DeleteDC(PictureDc);
        DeleteObject(Picture);
        CloseHandle(Ready);
        fs::remove_all(Root);
    }

    bool Ok() const { return Item != nullptr; }
    int ItemHeight() const { return Height; }
    const std::vector<std::uint32_t>& Background() const { return Pixels; }

    void Repaint()
    {
        InvalidateRect(Item, nullptr, TRUE);
        UpdateWindow(Item);
    }

private:
    static COLORREF ToColor(std::uint32_t pixel) { return RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF); }

    static void Pump()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }

    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<ClockHost*>(GetWindowLongW(window, GWL_USERDATA));
        if (message == TODAYM_DRAWWATERMARK && self) {
            auto* info = reinterpret_cast<TODAYDRAWWATERMARKINFO*>(lParam);
            RECT where {};
            GetWindowRect(info->hwnd, &where);
            BitBlt(info->hdc, info->rc.left, info->rc.top, info->rc.right - info->rc.left,
                info->rc.bottom - info->rc.top, self->PictureDc, where.left + info->rc.left, where.top + info->rc.top,
                SRCCOPY);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    fs::path Root;
    HANDLE Ready = nullptr;
    std::vector<std::uint32_t> Pixels;
    HBITMAP Picture = nullptr;
    HDC PictureDc = nullptr;
    HWND Host = nullptr;
    HMODULE Library = nullptr;
    HWND Item = nullptr;
    int Height = 0;
};

void RepaintClock(benchmark::State& state)
{
    ClockHost host(Screens[state.range(0)]);
    if (!host.Ok()) {
        state.SkipWithError("the clock didn't start");
        return;
    }
    host.Repaint();
    HeapCalls::Reset();
    for (auto _ : state)
        host.Repaint();
    state.counters["heap_calls"] = benchmark::Counter(static_cast<double>(HeapCalls::Count()) / state.iterations());
    state.counters["height"] = host.ItemHeight();
}

// The same face with cairo: background, back.png, four digits, the date line, the copy.
class CairoFace {
public:
    CairoFace(const Screen& screen, int height)
        : Width(screen.Width)
        , Height(height)
        , Scale(screen.Dpi / 96.0)
    {
        std::string folder = screen.SkinFolder;
        Back = cairo_image_surface_create_from_png((folder + "/back.png").c_str());
        for (int digit = 0; digit < 10; ++digit)
            Digits.push_back(
                cairo_image_surface_create_from_png((folder + "/" + std::to_string(digit) + ".png").c_str()));
        BackgroundPixels = ::BackgroundPixels(screen.Width, screen.Height);
        Background = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(BackgroundPixels.data()),
            CAIRO_FORMAT_RGB24, screen.Width, screen.Height, screen.Width * 4);
        Canvas = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height);
        ScreenSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, screen.Width, screen.Height);
    }
    ~CairoFace()
    {
        for (cairo_surface_t* surface : Digits)
            cairo_surface_destroy(surface);
        cairo_surface_destroy(Back);
        cairo_surface_destroy(Background);
        cairo_surface_destroy(Canvas);
        cairo_surface_destroy(ScreenSurface);
    }

    void Paint()
    {
        cairo_t* cr = cairo_create(Canvas);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, Background, 0, 0);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        const int textHeight = static_cast<int>(16 * Scale);
        const int backWidth = cairo_image_surface_get_width(Back);
        const double x0 = (Width - backWidth) / 2.0;
        cairo_set_source_surface(cr, Back, x0, textHeight);
        cairo_paint(cr);
        double x = x0 + 4 * Scale;
        for (int digit : { 1, 4, 0, 7 }) {
            cairo_set_source_surface(cr, Digits[digit], x, textHeight + 4 * Scale);
            cairo_paint(cr);
            x += cairo_image_surface_get_width(Digits[digit]) + (digit == 4 ? 12 * Scale : 0);
        }
        cairo_select_font_face(cr, "Tahoma", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 12 * Scale);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_text_extents_t extents;
        const char* line = "5 March, Friday";
        cairo_text_extents(cr, line, &extents);
        cairo_move_to(cr, (Width - extents.x_advance) / 2, 12 * Scale);
        cairo_show_text(cr, line);
        cairo_destroy(cr);

        cairo_t* screen = cairo_create(ScreenSurface);
        cairo_set_operator(screen, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(screen, Canvas, 0, 0);
        cairo_rectangle(screen, 0, 0, Width, Height);
        cairo_fill(screen);
        cairo_destroy(screen);
        cairo_surface_flush(ScreenSurface);
    }

private:
    int Width;
    int Height;
    double Scale;
    cairo_surface_t* Back = nullptr;
    std::vector<cairo_surface_t*> Digits;
    std::vector<std::uint32_t> BackgroundPixels;
    cairo_surface_t* Background = nullptr;
    cairo_surface_t* Canvas = nullptr;
    cairo_surface_t* ScreenSurface = nullptr;
};

// The height the clock asks for on this screen, measured once.
int ItemHeight(const Screen& screen)
{
    static std::map<int, int> heights;
    auto found = heights.find(screen.Dpi);
    if (found == heights.end())
        found = heights.emplace(screen.Dpi, ClockHost(screen).ItemHeight()).first;
    return found->second;
}

void RepaintCairo(benchmark::State& state)
{
    const Screen& screen = Screens[state.range(0)];
    CairoFace face(screen, ItemHeight(screen));
    face.Paint();
    HeapCalls::Reset();
    for (auto _ : state)
        face.Paint();
    state.counters["heap_calls"] = benchmark::Counter(static_cast<double>(HeapCalls::Count()) / state.iterations());
}

// memcpy in pieces that stay in the cache: one large call would take glibc's path for copies
// bigger than the cache (stores that bypass it), which no repaint of a canvas needs.
void CopyPass(char* to, const char* from, std::size_t bytes)
{
    constexpr std::size_t Piece = 16 * 1024;
    for (std::size_t at = 0; at < bytes; at += Piece)
        std::memcpy(to + at, from + at, std::min(Piece, bytes - at));
    benchmark::ClobberMemory();
}

void RepaintFloor(benchmark::State& state)
{
    const Screen& screen = Screens[state.range(0)];
    const std::size_t bytes = static_cast<std::size_t>(screen.Width) * ItemHeight(screen) * 4;
    std::vector<char> background(bytes, 1), canvas(bytes), onScreen(bytes);
    for (auto _ : state) {
        CopyPass(canvas.data(), background.data(), bytes);
        CopyPass(onScreen.data(), canvas.data(), bytes);
        CopyPass(canvas.data(), onScreen.data(), bytes);
    }
}

// Collects each run's time per iteration, for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            Times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> Times;
};

} // namespace

BENCHMARK(RepaintClock)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(RepaintCairo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(RepaintFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* arg : { "0", "1" }) {
        const std::string suffix = std::string("/") + arg;
        const char* size = arg[0] == '0' ? "96 dpi (240 wide) " : "192 dpi (480 wide)";
        auto clock = reporter.Times.find("RepaintClock" + suffix);
        auto cairo = reporter.Times.find("RepaintCairo" + suffix);
        auto floor = reporter.Times.find("RepaintFloor" + suffix);
        if (clock == reporter.Times.end() || cairo == reporter.Times.end() || floor == reporter.Times.end())
            continue;
        std::printf("repaint %s  %.2fx cairo's (goal <= 0.5)  %.2fx the memcpy floor (goal <= 3)\n", size,
            clock->second / cairo->second, clock->second / floor->second);
    }
    benchmark::Shutdown();
    return 0;
}
