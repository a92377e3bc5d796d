#include "ScreenLoop.h"

#include "platform/window.h"

#include <chrono>
#include <cstdint>

namespace {

using namespace std::chrono_literals;

constexpr auto PollInterval = 2s;
// The poll waits for a wake-up that comes anyway (a timer, input) up to this long after it
// is due, so that it never costs one of its own while an item's timer runs.
constexpr auto PollSlack = 1s;

// Shows the screen on the back end when something drew on it since it was last shown.
class Presenter {
public:
    explicit Presenter(ScreenBackend& backend)
        : Backend(backend)
    {
    }

    void ShowIfChanged()
    {
        std::uint64_t generation = Device::ScreenGeneration();
        if (generation != Shown && Backend.Show())
            Shown = generation;
    }

private:
    ScreenBackend& Backend;
    std::uint64_t Shown = ~std::uint64_t {};
};

// While it lives, the window system waits through the back end (the gesture recogniser
// while the stylus is held), showing what was drawn first.
class BackendWaiter {
public:
    BackendWaiter(ScreenBackend& backend, Presenter& presenter)
    {
        Device::SetInputWaiter([&backend, &presenter](std::optional<Device::LoopClock::time_point> until) {
            presenter.ShowIfChanged();
            backend.WaitForInput(until);
        });
    }
    ~BackendWaiter() { Device::SetInputWaiter({}); }
    BackendWaiter(const BackendWaiter&) = delete;
    BackendWaiter& operator=(const BackendWaiter&) = delete;
};

} // namespace

bool DispatchReadyMessages()
{
    bool timer = false;
    MSG message {};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT)
            break;
        timer = timer || message.message == WM_TIMER;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return timer;
}

void RunScreen(TodayScreen& screen, ScreenBackend& backend)
{
    Presenter presenter(backend);
    BackendWaiter waiter(backend, presenter);
    auto nextPoll = Device::LoopClock::now() + PollInterval;
    while (!backend.QuitRequested()) {
        DispatchReadyMessages();
        auto now = Device::LoopClock::now();
        if (now >= nextPoll) {
            screen.Poll();
            nextPoll = now + PollInterval;
            continue;
        }
        presenter.ShowIfChanged();
        auto until = Device::NextTimerDue();
        if (!until || *until > nextPoll + PollSlack)
            until = nextPoll + PollSlack;
        backend.WaitForInput(until);
    }
}

void PrepareSnapshot(
    TodayScreen& screen, ScreenBackend& backend, const std::vector<POINT>& taps, const std::optional<POINT>& press)
{
    while (!DispatchReadyMessages()) {
        auto due = Device::NextTimerDue();
        if (!due)
            break;
        backend.WaitForInput(due);
    }
    auto settle = [&screen] {
        DispatchReadyMessages();
        if (screen.Poll())
            DispatchReadyMessages();
    };
    for (POINT tap : taps) {
        Device::PressStylus(tap.x, tap.y);
        Device::ReleaseStylus(tap.x, tap.y);
        settle();
    }
    if (press) {
        Device::PressStylus(press->x, press->y);
        settle();
    }
}
