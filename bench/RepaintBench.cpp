// The clock's repaint as the Today screen sees it each minute: the plug-in loaded into a host
// window that answers its background requests from a picture of the screen, the default
// skin, the default date line, 240 and 480 wide (96 and 192 dpi). Per iteration:
//   RepaintMinutes     the device clock pinned one minute later (through all 1440 of a day),
//                      a timer tick to the item, which invalidates itself, and its paint
//   CairoKept          cairo: the background and panel composed once, then per minute that
//                      layer, four digits of the minute, the date line, the copy to the screen
//   CairoComposed      cairo: the background, the panel, four digits, the date line and the
//                      copy, all composed again each minute
//   RepaintFloor       three memcpy passes over the item (background, composition, copy)
//   RepaintSameMinute  the item invalidated and painted at the same minute: nothing differs
//                      from the last paint, so little is drawn; no figure for a minute's repaint
// Also counts, over a whole day outside the timing, the bytes each minute's repaint writes to
// the screen (the changed rectangle the screen reports) against the bytes of pixels that
// really change, and the heap calls of a repaint.
#include "CairoFace.h"
#include "ClockHost.h"
#include "HeapCalls.h"
#include "RatioReporter.h"

#include "platform/device.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int MinutesADay = 24 * 60;

// The minutes after the host's start, one a call, round the day.
class MinuteCounter {
public:
    int Next()
    {
        Minute = (Minute + 1) % MinutesADay;
        return Minute;
    }

private:
    int Minute = StartMinute;
};

void CountHeapCalls(benchmark::State& state)
{
    state.counters["heap_calls"] = benchmark::Counter(static_cast<double>(HeapCalls::Count()) / state.iterations());
}

void RepaintMinutes(benchmark::State& state)
{
    ClockHost host(BenchScreens[state.range(0)]);
    if (!host.Ok()) {
        state.SkipWithError("the clock didn't start");
        return;
    }
    MinuteCounter minutes;
    host.ShowMinute(minutes.Next());
    HeapCalls::Reset();
    for (auto _ : state)
        host.ShowMinute(minutes.Next());
    CountHeapCalls(state);
}

void RepaintSameMinute(benchmark::State& state)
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
    CountHeapCalls(state);
}

// The height the clock asks for on this screen, measured once.
int ItemHeight(const BenchScreen& screen)
{
    static std::map<int, int> heights;
    auto found = heights.find(screen.Dpi);
    if (found == heights.end())
        found = heights.emplace(screen.Dpi, ClockHost(screen).ItemHeight()).first;
    return found->second;
}

void PaintCairo(benchmark::State& state, CairoFace::StaticLayer layer)
{
    const BenchScreen& screen = BenchScreens[state.range(0)];
    CairoFace face(screen, ItemHeight(screen), layer);
    MinuteCounter minutes;
    face.Paint(minutes.Next());
    HeapCalls::Reset();
    for (auto _ : state)
        face.Paint(minutes.Next());
    CountHeapCalls(state);
}

void CairoKept(benchmark::State& state)
{
    PaintCairo(state, CairoFace::StaticLayer::Kept);
}
void CairoComposed(benchmark::State& state)
{
    PaintCairo(state, CairoFace::StaticLayer::Composed);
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

struct MinuteWrites {
    // Bytes a minute, averaged over the day: of the rectangle the screen reports drawn on,
    // and of the pixels whose value differs from the minute before.
    double Written = 0;
    double Changed = 0;
};

MinuteWrites WritesThroughADay(const BenchScreen& screen)
{
    ClockHost host(screen);
    MinuteCounter minutes;
    host.ShowMinute(minutes.Next());
    Device::TakeScreenChanges();
    const std::size_t pixels = static_cast<std::size_t>(screen.Width) * screen.Height;
    std::vector<std::uint32_t> before(Device::ScreenPixels(), Device::ScreenPixels() + pixels);
    double written = 0;
    double changed = 0;
    for (int minute = 0; minute < MinutesADay; ++minute) {
        host.ShowMinute(minutes.Next());
        const RECT drawn = Device::TakeScreenChanges();
        written += 4.0 * std::max(0L, static_cast<long>(drawn.right - drawn.left))
            * std::max(0L, static_cast<long>(drawn.bottom - drawn.top));
        const std::uint32_t* now = Device::ScreenPixels();
        for (std::size_t at = 0; at < pixels; ++at)
            if (now[at] != before[at]) {
                changed += 4;
                before[at] = now[at];
            }
    }
    return { written / MinutesADay, changed / MinutesADay };
}

} // namespace

BENCHMARK(RepaintMinutes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(CairoKept)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(CairoComposed)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(RepaintFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(RepaintSameMinute)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int screen : { 0, 1 }) {
        const std::string arg = "/" + std::to_string(screen);
        const char* size = screen == 0 ? "96 dpi" : "192 dpi";
        auto ratio = [&](const char* name, const char* peer) { return reporter.Ratio(name + arg, peer + arg); };
        if (auto kept = ratio("RepaintMinutes", "CairoKept"))
            std::printf(
                "repaint a minute later, %-7s %6.2fx cairo keeping its static layer (goal <= 0.5)\n", size, *kept);
        if (auto composed = ratio("RepaintMinutes", "CairoComposed"))
            std::printf(
                "repaint a minute later, %-7s %6.2fx cairo composing everything (goal <= 0.5)\n", size, *composed);
        if (auto floor = ratio("RepaintMinutes", "RepaintFloor"))
            std::printf("repaint a minute later, %-7s %6.2fx the memcpy floor (goal <= 3)\n", size, *floor);
        if (auto replay = ratio("RepaintSameMinute", "CairoKept"))
            std::printf("same-minute repaint, %-7s %6.2fx cairo keeping its static layer "
                        "(goal: none, nothing differs)\n",
                size, *replay);
        const MinuteWrites writes = WritesThroughADay(BenchScreens[screen]);
        if (writes.Changed > 0)
            std::printf("screen bytes a minute, %-7s %6.1fx the bytes that change: %.1f KB written, %.1f KB "
                        "changed (goal: said)\n",
                size, writes.Written / writes.Changed, writes.Written / 1000, writes.Changed / 1000);
    }
    benchmark::Shutdown();
    return 0;
}
