// The device's events: kernel objects that are set or not, found by name across the
// system, and waited on.
#pragma once

#include "platform/types.h"

#pragma GCC visibility push(default)

constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD INFINITE = 0xFFFFFFFF;

constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD EVENT_MODIFY_STATE = 0x0002;
constexpr DWORD EVENT_ALL_ACCESS = 0x001F0003;

struct SECURITY_ATTRIBUTES;

// Creates an event, set or not (initialState), that stays set until ResetEvent
// (manualReset) or is reset by the wait it ends. With a name, an event of that name that
// exists already is opened instead (its state and kind unchanged) and GetLastError answers
// ERROR_ALREADY_EXISTS; ERROR_SUCCESS otherwise. Names are matched exactly. The caller
// closes the handle with CloseHandle; the event (and its name) lives while any handle to it
// is open. Security attributes are ignored.
HANDLE CreateEventW(SECURITY_ATTRIBUTES* security, BOOL manualReset, BOOL initialState, LPCWSTR name);
inline constexpr auto& CreateEvent = CreateEventW;

// A new handle to the event of that name, closed with CloseHandle; null when there is no
// such event (ERROR_FILE_NOT_FOUND). Access and inheritance are ignored.
HANDLE OpenEventW(DWORD access, BOOL inherit, LPCWSTR name);
inline constexpr auto& OpenEvent = OpenEventW;

// Set or reset the event. FALSE for a handle that is not an open event.
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// WAIT_OBJECT_0 when the event is set (resetting an auto-reset one), else WAIT_TIMEOUT
// after the time-out in milliseconds (0: at once). Everything runs on one thread, so
// nothing can set the event during the wait: a finite wait sleeps its time-out, and an
// INFINITE wait on an event that is not set, which could never end, fails at once.
// WAIT_FAILED for that, and for a handle that is not an open event (ERROR_INVALID_HANDLE).
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);

#pragma GCC visibility pop
