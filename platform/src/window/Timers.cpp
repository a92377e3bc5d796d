// Window timers on the loop's clock: a timer that fell behind is due once, not once for each
// interval it missed.
#include "Timers.h"
#include "MessageQueue.h"
#include "StylusInput.h"
#include "Window.h"

#include <algorithm>
#include <vector>

using namespace Platform;

namespace {

// NOTE: Shorter intervals are stretched to this, so that no timer can make the loop spin.
constexpr std::chrono::milliseconds ShortestInterval { 10 };

// Keeps the timers of all windows in one unsorted list and makes WM_TIMER from it on demand, by
// comparing due times with the clock. SetTimer adds or restarts an entry, TakeDueTimer hands out
// the one longest overdue and moves it on, and NextDue tells GetMessageW how long it may sleep.
// The list has no lock, so these calls belong on one thread.
struct Timer {
    HWND Window;
    UINT_PTR Id;
    Device::LoopClock::duration Interval;
    Device::LoopClock::time_point Due;
};

std::vector<Timer>& Timers()
{
    static std::vector<Timer> timers;
    return timers;
}

auto FindTimer(HWND window, UINT_PTR id)
{
    return std::find_if(
        Timers().begin(), Timers().end(), [&](const Timer& t) { return t.Window == window && t.Id == id; });
}

} // namespace

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT interval, TIMERPROC timerProc)
{
    if (!RequireWindow(window))
        return 0;
    if (timerProc) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    // An interval of 0 or 5 ms becomes 10 ms; 50 ms stays as it is.
    auto every = std::max<Device::LoopClock::duration>(std::chrono::milliseconds(interval), ShortestInterval);
    Timer timer { window, id, every, Device::LoopClock::now() + every };
    // Window and id together name a timer. Setting it again replaces the interval and starts a
    // full new one, so a pair is never listed twice.
    if (auto existing = FindTimer(window, id); existing != Timers().end())
        *existing = timer;
    else
        Timers().push_back(timer);
    return id ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    auto timer = FindTimer(window, id);
    if (timer == Timers().end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Timers().erase(timer);
    return TRUE;
}

namespace Platform {

void KillWindowTimers(HWND window)
{
    std::erase_if(Timers(), [&](const Timer& t) { return t.Window == window; });
}

bool TakeDueTimer(MSG& message, const MessageFilter& filter, bool remove)
{
    auto now = Device::LoopClock::now();
    Timer* due = nullptr;
    for (Timer& timer : Timers()) {
        // The strict comparison lets the earlier list entry win when two timers are due at the
        // same moment.
        if (timer.Due <= now && filter.Accepts(timer.Window, WM_TIMER) && (!due || timer.Due < due->Due))
            due = &timer;
    }
    if (!due)
        return false;
    message = { due->Window, WM_TIMER, due->Id, 0, MessageTime(now), StylusInput::The().LastPoint() };
    if (remove) {
        // Counting from the old due time keeps the rhythm: with interval 100 and due 1000, taking
        // it at 1030 gives 1100. Taken at 1250, 1100 has already passed, so the next is 1350 and
        // the missed ones are skipped.
        due->Due += due->Interval;
        if (due->Due <= now)
            due->Due = now + due->Interval;
    }
    return true;
}

std::optional<Device::LoopClock::time_point> NextDue(const MessageFilter& filter)
{
    std::optional<Device::LoopClock::time_point> next;
    for (const Timer& timer : Timers()) {
        if (filter.Accepts(timer.Window, WM_TIMER) && (!next || timer.Due < *next))
            next = timer.Due;
    }
    // May lie in the past when a timer is already overdue; empty when the filter accepts none.
    return next;
}
} // namespace Platform

namespace Device {

std::optional<LoopClock::time_point> NextTimerDue()
{
    return NextDue({});
}

std::optional<LoopClock::time_point> LastTimerDue()
{
    std::optional<LoopClock::time_point> last;
    for (const Timer& timer : Timers()) {
        // The latest due time, over all timers and without a filter.
        if (!last || timer.Due > *last)
            last = timer.Due;
    }
    return last;
}

} // namespace Device
