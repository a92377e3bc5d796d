// SystemTimeToTzSpecificLocalTime: a zone's yearly rules applied to an instant in UTC.
#include "platform/time.h"
#include "time/CivilTime.h"

using namespace Platform;

namespace {

constexpr Milliseconds MinuteLength = 60 * 1000;

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// When a yearly rule falls in the year, as a clock of the zone shows it then: its weekday
// in the rule's week of the month, the fifth week standing for the last.
std::optional<Milliseconds> RuleInYear(const SYSTEMTIME& rule, int year)
{
    if (rule.wMonth < 1 || rule.wMonth > 12 || rule.wDayOfWeek > 6 || rule.wDay < 1 || rule.wDay > 5)
        return std::nullopt;
    SYSTEMTIME first {};
    first.wYear = static_cast<WORD>(year);
    first.wMonth = rule.wMonth;
    first.wDay = 1;
    std::optional<Milliseconds> start = InstantOfUtc(first);
    if (!start)
        return std::nullopt;
    int firstWeekday = UtcOf(*start).wDayOfWeek;
    int day = 1 + (rule.wDayOfWeek - firstWeekday + 7) % 7 + (rule.wDay - 1) * 7;
    while (day > DaysInMonth(year, rule.wMonth))
        day -= 7;
    SYSTEMTIME when = first;
    when.wDay = static_cast<WORD>(day);
    when.wHour = rule.wHour;
    when.wMinute = rule.wMinute;
    when.wSecond = rule.wSecond;
    return InstantOfUtc(when);
}

// Whether summer time holds at the instant; false for a zone without it.
bool InSummerTime(const TIME_ZONE_INFORMATION& zone, Milliseconds instant)
{
    if (zone.StandardDate.wMonth == 0 || zone.DaylightDate.wMonth == 0)
        return false;
    int year = UtcOf(instant - zone.Bias * MinuteLength).wYear;
    std::optional<Milliseconds> begins = RuleInYear(zone.DaylightDate, year);
    std::optional<Milliseconds> ends = RuleInYear(zone.StandardDate, year);
    if (!begins || !ends)
        return false;
    // Each rule is written in the time that holds until it.
    Milliseconds begin = *begins + (zone.Bias + zone.StandardBias) * MinuteLength;
    Milliseconds end = *ends + (zone.Bias + zone.DaylightBias) * MinuteLength;
    // South of the equator summer time spans the turn of the year.
    if (begin < end)
        return instant >= begin && instant < end;
    return instant >= begin || instant < end;
}

} // namespace

BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* universal, SYSTEMTIME* local)
{
    std::optional<Milliseconds> instant = universal && local ? InstantOfUtc(*universal) : std::nullopt;
    if (!instant) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!zone) {
        *local = DeviceLocalOf(*instant);
        return TRUE;
    }
    LONG bias = zone->Bias + (InSummerTime(*zone, *instant) ? zone->DaylightBias : zone->StandardBias);
    *local = UtcOf(*instant - bias * MinuteLength);
    return TRUE;
}
