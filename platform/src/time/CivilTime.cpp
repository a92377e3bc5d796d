// Dates of instants through the C library's broken-down time.
#include "CivilTime.h"

namespace Platform {

namespace {

SYSTEMTIME FromParts(const std::tm& parts, Milliseconds milliseconds)
{
    SYSTEMTIME time {};
    // A std::tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2.
    time.wYear = static_cast<WORD>(parts.tm_year + 1900);
    time.wMonth = static_cast<WORD>(parts.tm_mon + 1);
    time.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    time.wDay = static_cast<WORD>(parts.tm_mday);
    time.wHour = static_cast<WORD>(parts.tm_hour);
    time.wMinute = static_cast<WORD>(parts.tm_min);
    time.wSecond = static_cast<WORD>(parts.tm_sec);
    time.wMilliseconds = static_cast<WORD>(milliseconds);
    return time;
}

using BreakDown = std::tm* (*)(const std::time_t*, std::tm*);

SYSTEMTIME DateOf(Milliseconds instant, BreakDown breakDown)
{
    Milliseconds seconds = instant / 1000;
    Milliseconds milliseconds = instant % 1000;
    // Division rounds toward zero, so an instant before 1970 can leave a negative remainder.
    // Instant -1 gives 0 seconds and -1 ms, which becomes second -1 and 999 ms: 23:59:59.999 on 31
    // December 1969.
    if (milliseconds < 0) {
        milliseconds += 1000;
        --seconds;
    }
    auto whole = static_cast<std::time_t>(seconds);
    std::tm parts {};
    breakDown(&whole, &parts);
    return FromParts(parts, milliseconds);
}

} // namespace

SYSTEMTIME UtcOf(Milliseconds instant)
{
    return DateOf(instant, gmtime_r);
}

SYSTEMTIME DeviceLocalOf(Milliseconds instant)
{
    return DateOf(instant, localtime_r);
}

std::tm PartsOf(const SYSTEMTIME& time)
{
    // The zeroed tm_isdst means standard time; a caller that passes the parts to mktime sets it
    // first, as the clock's FromLocal does with -1.
    std::tm parts {};
    parts.tm_year = time.wYear - 1900;
    parts.tm_mon = time.wMonth - 1;
    parts.tm_mday = time.wDay;
    parts.tm_hour = time.wHour;
    parts.tm_min = time.wMinute;
    parts.tm_sec = time.wSecond;
    return parts;
}

std::optional<Milliseconds> InstantOfUtc(const SYSTEMTIME& time)
{
    // Checked before the conversion because timegm accepts fields out of range and carries them
    // over: hour 25 would become 01:00 of the next day.
    if (time.wMonth < 1 || time.wMonth > 12 || time.wDay < 1 || time.wDay > 31 || time.wHour > 23 || time.wMinute > 59
        || time.wSecond > 59 || time.wMilliseconds > 999)
        return std::nullopt;
    std::tm parts = PartsOf(time);
    // It also rewrites parts to the date it settled on, which the next test compares with the day
    // asked for.
    std::time_t seconds = timegm(&parts);
    // timegm carries a 31 April into May; such a date doesn't exist.
    if (parts.tm_mday != time.wDay)
        return std::nullopt;
    // The milliseconds are added even before 1970, which undoes the split in DateOf: second -1
    // with 999 ms gives -1 again.
    return static_cast<Milliseconds>(seconds) * 1000 + time.wMilliseconds;
}

} // namespace Platform
