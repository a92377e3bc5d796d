// Window timers.
#pragma once

#include "MessageFilter.h"
#include "platform/device.h"

#include <optional>

namespace Platform {

// WM_TIMER for the timer that has been due longest among those the filter accepts; with
// remove, that timer becomes due again one interval on.
bool TakeDueTimer(MSG& message, const MessageFilter& filter, bool remove);

// When the earliest timer the filter accepts is due.
std::optional<Device::LoopClock::time_point> NextDue(const MessageFilter& filter);

void KillWindowTimers(HWND window);

} // namespace Platform
