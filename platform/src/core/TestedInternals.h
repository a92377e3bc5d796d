// Marks internal calls that the platform's own tests reach past the public headers.
#pragma once

// The library hides everything but its public headers; these few internals stay
// visible so that tests can drive them directly.
#define PLATFORM_TESTED __attribute__((visibility("default")))
