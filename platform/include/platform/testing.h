// Faults that only tests inject into the platform, and counts that only tests read.
#pragma once

#include <cstddef>

#pragma GCC visibility push(default)

namespace Testing {

// While set, GetLocaleInfoW fails every call as if the locale could not be had.
void FailLocale(bool fail);

// While set, GetDC fails every call as if no context could be had.
void FailGetDC(bool fail);

// How many objects of each kind are alive, so that a test can check that something (a
// library loaded and freed, say) left nothing behind.
struct LiveObjects {
    std::size_t Windows = 0;
    std::size_t WindowClasses = 0;
    std::size_t GdiObjects = 0; // pens, brushes, fonts and bitmaps, the stock objects included
    std::size_t DeviceContexts = 0;
    std::size_t Images = 0;
    std::size_t Libraries = 0;
    friend bool operator==(const LiveObjects&, const LiveObjects&) = default;
};
LiveObjects CountLiveObjects();

// How many programs, documents and addresses ShellExecuteEx has started so far, so that a
// test can tell at once that a tap started nothing more, without waiting to see.
std::size_t StartedProgramCount();

} // namespace Testing

#pragma GCC visibility pop
