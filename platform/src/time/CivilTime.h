// Instants as whole milliseconds since 1970, and the dates they fall on in UTC and in the
// device's own zone.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <ctime>
#include <optional>

namespace Platform {

// 64 bits of milliseconds reach the device's years 1601 to 30827, which a std::chrono time
// point of the system clock doesn't.
using Milliseconds = std::int64_t;

// The date and time of an instant in UTC, with its day of the week; timegm and gmtime_r
// read no time zone, so nothing the process sets changes it.
SYSTEMTIME UtcOf(Milliseconds instant);

// The same in the device's own zone, the C library's local time.
SYSTEMTIME DeviceLocalOf(Milliseconds instant);

// The date and time's fields as the C library takes them, milliseconds and weekday left
// out.
std::tm PartsOf(const SYSTEMTIME& time);

// The instant of a date and time in UTC; none for one that doesn't exist (a 31 April, a
// 25th hour). The day of the week is not looked at.
std::optional<Milliseconds> InstantOfUtc(const SYSTEMTIME& time);

} // namespace Platform
