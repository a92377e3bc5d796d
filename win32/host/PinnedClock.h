// A clock pinned to one time for one loaded library: its import of kernel32's GetLocalTime
// answers that time, for as long as the pin lives.
#pragma once

#include "Result.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class PinnedClock {
public:
    // Points the module's import address table entries for KERNEL32.dll's GetLocalTime at
    // a function that answers time (with its day of the week). Pin it before the library
    // runs any code of its own past its library entry. One pin at a time; fails, naming
    // the library, when it imports no GetLocalTime by name or the table can't be written.
    static Result<std::unique_ptr<PinnedClock>> Pin(HMODULE module, const std::wstring& name, const SYSTEMTIME& time);

    // Puts the real GetLocalTime back; the module must still be loaded.
    ~PinnedClock();
    PinnedClock(const PinnedClock&) = delete;
    PinnedClock& operator=(const PinnedClock&) = delete;

private:
    struct Patched {
        ULONG_PTR* Slot;
        ULONG_PTR Original;
    };

    PinnedClock() = default;

    std::vector<Patched> Slots;
};
