// The message loop with a one-second timer: how often it wakes, how long a tick takes and
// how much of the time it is busy. A loop that spins shows many wakes per tick and a busy
// fraction near 1; one that sleeps shows one wake per tick and a fraction near 0.
#include "platform/device.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>
#include <ctime>

namespace {

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

double ProcessSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void OneSecondTimer(benchmark::State& state)
{
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = &Procedure;
    windowClass.lpszClassName = u"TimerLoop";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, u"TimerLoop", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    const int ticks = static_cast<int>(state.range(0));

    for (auto _ : state) {
        SetTimer(window, 1, 1000, nullptr);
        std::uint64_t waitsBefore = Device::IdleWaits();
        double cpuBefore = ProcessSeconds();
        auto start = Device::LoopClock::now();
        int seen = 0;
        MSG message;
        while (seen < ticks && GetMessageW(&message, nullptr, 0, 0) > 0) {
            seen += message.message == WM_TIMER;
            DispatchMessageW(&message);
        }
        std::chrono::duration<double> elapsed = Device::LoopClock::now() - start;
        KillTimer(window, 1);
        state.counters["wakes_per_tick"] = static_cast<double>(Device::IdleWaits() - waitsBefore) / ticks;
        state.counters["seconds_per_tick"] = elapsed.count() / ticks;
        state.counters["busy_fraction"] = (ProcessSeconds() - cpuBefore) / elapsed.count();
    }
    DestroyWindow(window);
    UnregisterClassW(u"TimerLoop", nullptr);
}

} // namespace

BENCHMARK(OneSecondTimer)->Arg(5)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
