// The platform's live-object counts as text, for the messages of failed comparisons.
#pragma once

#include "platform/testing.h"

#include <ostream>

namespace Testing {
void PrintTo(const LiveObjects& objects, std::ostream* out);
} // namespace Testing
