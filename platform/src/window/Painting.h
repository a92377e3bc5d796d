// The paint cycle: which window is painted next.
#pragma once

#include "MessageFilter.h"

namespace Platform {

// WM_PAINT for the first shown window, parents before children, that has something to
// paint and is not being painted. It is never removed: it comes again until painting
// clears the update region.
bool TakePaint(MSG& message, const MessageFilter& filter);

} // namespace Platform
