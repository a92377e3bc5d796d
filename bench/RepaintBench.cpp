// One repaint of the clock, as the Today screen asks for it each minute: the plug-in loaded
// into a host window that answers its background requests from a picture of the screen,
// the default skin, the default date line. Its peers, measured in the same run: the same
// face composed with cairo (the same PNG files, the same background, a date line in the
// same face and size, copied to the screen), and the floor of three passes over the canvas
// with memcpy (the background, the composition, the copy to the screen).
// Prints the ratios, and the heap calls one repaint makes.
#include "ClockHost.h"
#include "HeapCalls.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

void RepaintClock(benchmark::State& state)
{
    ClockHost host(BenchScreens[state.range(0)]);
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
    CairoFace(const BenchScreen& screen, int height)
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
int ItemHeight(const BenchScreen& screen)
{
    static std::map<int, int> heights;
    auto found = heights.find(screen.Dpi);
    if (found == heights.end())
        found = heights.emplace(screen.Dpi, ClockHost(screen).ItemHeight()).first;
    return found->second;
}

void RepaintCairo(benchmark::State& state)
{
    const BenchScreen& screen = BenchScreens[state.range(0)];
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
    const BenchScreen& screen = BenchScreens[state.range(0)];
    const std::size_t bytes = static_cast<std::size_t>(screen.Width) * ItemHeight(screen) * 4;
    std::vector<char> background(bytes, 1), canvas(bytes), onScreen(bytes);
    for (auto _ : state) {
        CopyPass(canvas.data(), background.data(), bytes);
        CopyPass(onScreen.data(), canvas.data(), bytes);
        CopyPass(canvas.data(), onScreen.data(), bytes);
    }
}

} // namespace

BENCHMARK(RepaintClock)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(RepaintCairo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(RepaintFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* arg : { "/0", "/1" }) {
        const char* size = arg[1] == '0' ? "96 dpi (240 wide) " : "192 dpi (480 wide)";
        auto cairo = reporter.Ratio(std::string("RepaintClock") + arg, std::string("RepaintCairo") + arg);
        auto floor = reporter.Ratio(std::string("RepaintClock") + arg, std::string("RepaintFloor") + arg);
        if (cairo && floor)
            std::printf(
                "repaint %s  %.2fx cairo's (goal <= 0.5)  %.2fx the memcpy floor (goal <= 3)\n", size, *cairo, *floor);
    }
    benchmark::Shutdown();
    return 0;
}
