// The posted messages, taken in the order they came as a filter allows, the quit request,
// and the time that stamps every message.
#include "MessageQueue.h"
#include "StylusInput.h"

#include <algorithm>
#include <deque>

using namespace Platform;

namespace {

// Holds the posted messages and a possible exit code in one function-local object. Posting
// appends, taking scans from the front for the first message the filter accepts, and a quit
// request becomes a message only when TakeQuit is asked for one. Nothing here takes a lock, so the
// calls belong on one thread.
struct Queue {
    std::deque<MSG> Posted;
    // Empty means no quit is pending, so an exit code of 0 still counts as a request.
    std::optional<int> QuitCode;
};

Queue& TheQueue()
{
    static Queue queue;
    return queue;
}

} // namespace

namespace Platform {

void PostToQueue(const MSG& message)
{
    TheQueue().Posted.push_back(message);
}

bool TakePosted(MSG& message, const MessageFilter& filter, bool remove)
{
    std::deque<MSG>& posted = TheQueue().Posted;
    auto found
        = std::find_if(posted.begin(), posted.end(), [&](const MSG& m) { return filter.Accepts(m.hwnd, m.message); });
    if (found == posted.end())
        return false;
    message = *found;
    if (remove)
        posted.erase(found);
    return true;
}

void DropPostedMessages(HWND window)
{
    std::erase_if(TheQueue().Posted, [&](const MSG& m) { return m.hwnd == window; });
}

void RequestQuit(int exitCode)
{
    TheQueue().QuitCode = exitCode;
}

bool TakeQuit(MSG& message, const MessageFilter& filter, bool remove)
{
    std::optional<int>& code = TheQueue().QuitCode;
    // The quit belongs to no window, so only the filter's number range is asked, not its window.
    if (!code || !filter.AcceptsNumber(WM_QUIT))
        return false;
    message = { nullptr, WM_QUIT, static_cast<WPARAM>(*code), 0, MessageTime(), StylusInput::The().LastPoint() };
    if (remove)
        code.reset();
    return true;
}

DWORD MessageTime(Device::LoopClock::time_point when)
{
    static const Device::LoopClock::time_point start = Device::LoopClock::now();
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(when - start).count();
    // A time before start would be negative and wrap to a huge stamp (-5 would read as
    // 4294967291), so it counts as 0. The cast itself wraps after 2^32 ms, about 49.7 days.
    return static_cast<DWORD>(std::max<std::int64_t>(elapsed, 0));
}

} // namespace Platform
