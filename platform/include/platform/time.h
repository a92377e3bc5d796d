// The device's local time.
#pragma once

#include "platform/types.h"

#pragma GCC visibility push(default)

// The current local time, as the device's clock gives it (see device.h for pinning it).
void GetLocalTime(SYSTEMTIME* time);

// Milliseconds since the device started, for measuring intervals; wraps after 49 days.
DWORD GetTickCount();

#pragma GCC visibility pop
