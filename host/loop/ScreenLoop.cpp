#include "ScreenLoop.h"
#include "FileFollower.h"
#include "Say.h"

#include "platform/window.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>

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
        if (generation == Shown)
            return;
        auto shown = Backend.Show();
        if (shown) {
            // NOTE: Taken after the showing, which may draw (the desktop paints the items
            // again over another background); what it drew is shown by then.
            Shown = Device::ScreenGeneration();
            LastFailure.clear();
        } else if (shown.Error() != LastFailure) {
            // Told once: the next picture is tried again, and may well show.
            LastFailure = shown.Error();
            Say(stderr, "today: " + LastFailure + "\n");
        }
    }

private:
    ScreenBackend& Backend;
    std::uint64_t Shown = ~std::uint64_t {};
    std::string LastFailure;
};

// While it lives, the window system waits through the back end (the gesture recogniser
// while the stylus is held), showing what was drawn first when there is a presenter.
class InputFromBackend {
public:
    explicit InputFromBackend(ScreenBackend& backend, Presenter* presenter = nullptr)
    {
        Device::SetInputWaiter([&backend, presenter](std::optional<Device::LoopClock::time_point> until) {
            if (presenter)
                presenter->ShowIfChanged();
            backend.WaitForInput(until);
        });
    }
    ~InputFromBackend() { Device::SetInputWaiter({}); }
    InputFromBackend(const InputFromBackend&) = delete;
    InputFromBackend& operator=(const InputFromBackend&) = delete;
};

// Lets every timer that runs come due once, at once: the loop's clock moves on to the
// moment the last of them is due. Right after items started, each of them has then had
// its first tick, so the screen never shows what an item drew before it (a clock, the
// minute before).
void PassFirstTimers(TodayScreen& screen)
{
    if (auto last = Device::LastTimerDue())
        Device::AdvanceLoopClock(*last);
    DispatchReadyMessages();
    if (screen.Poll())
        DispatchReadyMessages();
}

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

void RunScreen(TodayScreen& screen, ScreenBackend& backend, FollowFiles follow)
{
    Presenter presenter(backend);
    InputFromBackend waiter(backend, &presenter);
    std::optional<FileFollower> follower;
    if (follow == FollowFiles::Yes) {
        if (auto watch = FileWatch::Open()) {
            follower.emplace(std::move(watch), backend);
            follower->FollowItems(screen);
        } else {
            Say(stderr,
                std::string("today: cannot follow the device's files (inotify: ") + std::strerror(errno)
                    + "); changes show after a restart\n");
        }
    }
    PassFirstTimers(screen);
    auto nextPoll = Device::LoopClock::now() + PollInterval;
    while (!backend.QuitRequested()) {
        DispatchReadyMessages();
        auto now = Device::LoopClock::now();
        if (follower) {
            if (backend.TakeReadable())
                follower->Look(now);
            if (auto due = follower->Due(); due && now >= *due) {
                follower->Reload(screen);
                PassFirstTimers(screen);
                continue;
            }
        }
        if (now >= nextPoll) {
            screen.Poll();
            nextPoll = now + PollInterval;
            continue;
        }
        presenter.ShowIfChanged();
        auto until = Device::NextTimerDue();
        if (!until || *until > nextPoll + PollSlack)
            until = nextPoll + PollSlack;
        if (follower) {
            if (auto due = follower->Due(); due && *due < *until)
                until = due;
        }
        backend.WaitForInput(until);
    }
}

void PrepareSnapshot(
    TodayScreen& screen, ScreenBackend& backend, const std::vector<POINT>& taps, const std::optional<POINT>& press)
{
    InputFromBackend waiter(backend);
    auto settle = [&screen] {
        DispatchReadyMessages();
        if (screen.Poll())
            DispatchReadyMessages();
    };
    PassFirstTimers(screen);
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
