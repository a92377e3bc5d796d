// Events, named or not, on a single thread: nothing can set an event during a wait, so a
// wait on one that is not set sleeps out its time.
#include "EventObject.h"
#include "platform/sync.h"

#include <chrono>
#include <map>
#include <string_view>
#include <thread>

using namespace Platform;

namespace {

// Named events, held weakly: a name lives as long as its event. The names are looked up
// as they are given, without a copy, so that asking for an event allocates nothing (a
// program may look the same one up again and again).
using NameMap = std::map<std::u16string, std::weak_ptr<EventObject>, std::less<>>;

NameMap& Names()
{
    static NameMap names;
    return names;
}

std::shared_ptr<EventObject> Named(LPCWSTR name)
{
    auto found = Names().find(std::u16string_view(name));
    return found == Names().end() ? nullptr : found->second.lock();
}

EventObject* FindEvent(HANDLE handle)
{
    EventObject* event = FindKernelObject<EventObject>(handle);
    if (!event)
        SetLastError(ERROR_INVALID_HANDLE);
    return event;
}

} // namespace

HANDLE CreateEventW(SECURITY_ATTRIBUTES*, BOOL manualReset, BOOL initialState, LPCWSTR name)
{
    if (name) {
        if (std::shared_ptr<EventObject> existing = Named(name)) {
            HANDLE handle = AddKernelHandle(existing);
            SetLastError(ERROR_ALREADY_EXISTS);
            return handle;
        }
    }
    auto event = std::make_shared<EventObject>(manualReset, initialState);
    if (name) {
        // Names whose events are gone go when a new one comes, so that looking one up
        // walks no other.
        std::erase_if(Names(), [](const auto& entry) { return entry.second.expired(); });
        Names()[name] = event;
    }
    HANDLE handle = AddKernelHandle(event);
    SetLastError(ERROR_SUCCESS);
    return handle;
}

HANDLE OpenEventW(DWORD, BOOL, LPCWSTR name)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::shared_ptr<EventObject> existing = Named(name);
    if (!existing) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return AddKernelHandle(existing);
}

BOOL SetEvent(HANDLE handle)
{
    EventObject* event = FindEvent(handle);
    if (!event)
        return FALSE;
    event->Signaled = true;
    return TRUE;
}

BOOL ResetEvent(HANDLE handle)
{
    EventObject* event = FindEvent(handle);
    if (!event)
        return FALSE;
    event->Signaled = false;
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    EventObject* event = FindEvent(handle);
    if (!event)
        return WAIT_FAILED;
    if (event->Signaled) {
        if (!event->ManualReset)
            event->Signaled = false;
        return WAIT_OBJECT_0;
    }
    if (milliseconds == INFINITE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return WAIT_TIMEOUT;
}
