// How the loop waits when it has nothing to deliver.
#pragma once

#include "platform/device.h"

#include <cstdint>
#include <optional>

namespace Platform {

// Returns when input newer than seenInput (a StylusInput push count) may have come, or at
// until: through the host's waiter when it set one, else asleep.
void WaitForInput(std::uint64_t seenInput, std::optional<Device::LoopClock::time_point> until);

} // namespace Platform
