// The device's local time, UTC and time zones.
#pragma once

#include "platform/types.h"

#pragma GCC visibility push(default)

// The current local time, as the device's clock gives it (see device.h for pinning it).
void GetLocalTime(SYSTEMTIME* time);

// The current time in UTC: the device's local time (pinned or not) taken back through the
// device's own time zone, so that the two always agree.
void GetSystemTime(SYSTEMTIME* time);

// A time zone's rules as the device keeps them: UTC = local time + Bias (minutes), plus
// DaylightBias while summer time holds, StandardBias otherwise. DaylightDate is when summer
// time begins, in standard time; StandardDate when it ends, in summer time; each a yearly
// rule: wMonth, wDayOfWeek, wDay the week of the month (1 … 4, 5 the last), the time of day.
// A wMonth of 0 in either: no summer time.
struct TIME_ZONE_INFORMATION {
    LONG Bias;
    WCHAR StandardName[32];
    SYSTEMTIME StandardDate;
    LONG StandardBias;
    WCHAR DaylightName[32];
    SYSTEMTIME DaylightDate;
    LONG DaylightBias;
};

// The local time in the zone of the rules (the device's own zone when zone is null) of a
// time in UTC. FALSE, with ERROR_INVALID_PARAMETER, for a null time or a date that doesn't
// exist.
BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* universal, SYSTEMTIME* local);

// Milliseconds since the device started, for measuring intervals; wraps after 49 days.
DWORD GetTickCount();

#pragma GCC visibility pop
