// Asking the inotify descriptor whether anything waits, and emptying it when something does:
// any event at all sends the next call to the file itself.
#include "RegistryWatch.h"

#include <chrono>
#include <cstdint>
#include <sys/inotify.h>
#include <sys/ioctl.h>

namespace Platform {

namespace {

// In-place writes count from the first one (IN_MODIFY), as a stat of the file's times did.
constexpr std::uint32_t Changes = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM
    | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// A watch pays for itself in a process that runs on and reads the registry every second or
// so (a Today screen), not in a command that ends at once (a snapshot): closing one waits
// for the kernel's grace period, milliseconds, more than a short command spends on all of
// its looks at the file. So the first is made once a second has passed since the first
// look.
bool RunsOn()
{
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point first = Clock::now();
    return Clock::now() - first >= std::chrono::seconds(1);
}

} // namespace

bool RegistryWatch::Unchanged()
{
    if (!Following)
        return false;
    // Asking how many bytes wait is the cheapest question: a read of an empty queue also
    // goes on and off its wait queue.
    int waiting = 0;
    if (::ioctl(Notify.Get(), FIONREAD, &waiting) == 0 && waiting == 0)
        return true;
    // Whatever the events say, the file is looked at again; those waiting now are about
    // the past, and only those after the next Follow may vouch for it.
    alignas(inotify_event) char events[4096];
    ssize_t got = 0;
    do
        got = ::read(Notify.Get(), events, sizeof events);
    while (got > 0);
    Following = false;
    return false;
}

void RegistryWatch::Follow(const std::filesystem::path& folder)
{
    if (!Notify && RunsOn())
        Notify = FileDescriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    Following = Notify && inotify_add_watch(Notify.Get(), folder.c_str(), Changes) >= 0;
}

} // namespace Platform
