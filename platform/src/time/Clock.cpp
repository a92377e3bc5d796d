// The device's clock: the host's own, pinned to one time or started at one, within the years
// the device can show; GetTickCount counts on the loop's clock.
#include "platform/device.h"
#include "platform/time.h"
#include "time/CivilTime.h"

#include <chrono>
#include <cstdint>
#include <ctime>

namespace {

// Instants are whole milliseconds since 1970 in 64 bits, never a std::chrono time point of
// the system clock: its nanoseconds only reach the years 1677 to 2262, and the device's
// clock reaches 1601 to 30827.
using Milliseconds = std::int64_t;

constexpr int FirstYear = 1601;
constexpr int LastYear = 30827;

enum class ClockMode { System, Pinned, Started };

struct DeviceClock {
    ClockMode Mode = ClockMode::System;
    SYSTEMTIME Pinned {};
    Milliseconds Shift = 0;
};

DeviceClock& TheClock()
{
    static DeviceClock clock;
    return clock;
}

// Asked of the C library, as the loop's clock is (see LoopClock::now).
Milliseconds Now()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<Milliseconds>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A date and time that exist, in the years the device's clock can show.
bool IsValidTime(const SYSTEMTIME& time)
{
    static const int monthDays[] = { 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    int year = time.wYear, month = time.wMonth, day = time.wDay;
    return year >= FirstYear && year <= LastYear && month >= 1 && month <= 12 && day >= 1 && day <= monthDays[month - 1]
        && !(month == 2 && day == 29 && !IsLeapYear(year)) && time.wHour <= 23 && time.wMinute <= 59
        && time.wSecond <= 59 && time.wMilliseconds <= 999;
}

// The instant that a local SYSTEMTIME names, in the local time zone; none when the C
// library can't place it.
std::optional<Milliseconds> FromLocal(const SYSTEMTIME& local)
{
    std::tm parts = Platform::PartsOf(local);
    parts.tm_isdst = -1;
    // mktime answers -1 for an error and for one second before 1970; only a success sets
    // the weekday.
    parts.tm_wday = -1;
    std::time_t seconds = std::mktime(&parts);
    if (parts.tm_wday < 0)
        return std::nullopt;
    return static_cast<Milliseconds>(seconds) * 1000 + local.wMilliseconds;
}

// The C library's time zone as tzset last set it.
struct ZoneState {
    long Offset;
    int Daylight;
    const char* Names[2];
    bool operator==(const ZoneState&) const = default;
};

ZoneState CurrentZone()
{
    return { timezone, daylight, { tzname[0], tzname[1] } };
}

// The local minute that the last conversion fell in, so that a caller that asks the time
// every second goes through the time zone's rules once a minute.
struct LocalMinute {
    Milliseconds Start = 0;
    Milliseconds End = 0; // Start when the minute isn't kept
    SYSTEMTIME Time {};
    ZoneState Zone {};
};

SYSTEMTIME ToLocal(Milliseconds instant)
{
    thread_local LocalMinute minute;
    ZoneState zone = CurrentZone();
    if (instant >= minute.Start && instant < minute.End && zone == minute.Zone) {
        Milliseconds into = instant - minute.Start;
        SYSTEMTIME local = minute.Time;
        local.wSecond = static_cast<WORD>(into / 1000);
        local.wMilliseconds = static_cast<WORD>(into % 1000);
        return local;
    }
    SYSTEMTIME local = Platform::DeviceLocalOf(instant);
    Milliseconds start = instant - local.wSecond * 1000 - local.wMilliseconds;
    // NOTE: Offsets of old were not whole minutes, so a zone's offset may change within a
    // minute: such a minute is not kept.
    SYSTEMTIME last = Platform::DeviceLocalOf(start + 59000);
    bool whole = last.wYear == local.wYear && last.wMonth == local.wMonth && last.wDay == local.wDay
        && last.wHour == local.wHour && last.wMinute == local.wMinute && last.wSecond == 59;
    minute = { start, whole ? start + 60000 : start, local, zone };
    return local;
}

// The weekday of a civil date (Sakamoto's method), so that a pinned time needs no time
// zone to tell it.
WORD DayOfWeek(int year, int month, int day)
{
    static const int offsets[] = { 0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4 };
    if (month < 3)
        --year;
    return static_cast<WORD>((year + year / 4 - year / 100 + year / 400 + offsets[(month - 1) % 12] + day) % 7);
}

} // namespace

namespace Device {

bool PinClock(const SYSTEMTIME& localTime)
{
    if (!IsValidTime(localTime))
        return false;
    DeviceClock& clock = TheClock();
    clock.Mode = ClockMode::Pinned;
    clock.Pinned = localTime;
    clock.Pinned.wDayOfWeek = DayOfWeek(localTime.wYear, localTime.wMonth, localTime.wDay);
    return true;
}

bool StartClockAt(const SYSTEMTIME& localTime)
{
    std::optional<Milliseconds> start = IsValidTime(localTime) ? FromLocal(localTime) : std::nullopt;
    if (!start)
        return false;
    DeviceClock& clock = TheClock();
    clock.Mode = ClockMode::Started;
    clock.Shift = *start - Now();
    return true;
}

void UseSystemClock()
{
    TheClock().Mode = ClockMode::System;
}

std::optional<SYSTEMTIME> ParseTime(std::string_view text)
{
    // Exactly "YYYY-MM-DD HH:MM" with an optional ":SS": digits where the pattern has 9.
    constexpr std::string_view Pattern = "9999-99-99 99:99:99";
    if (text.size() != 16 && text.size() != 19)
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        if (Pattern[i] == '9' ? !digit : text[i] != Pattern[i])
            return std::nullopt;
    }
    auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    SYSTEMTIME time {};
    time.wYear = static_cast<WORD>(number(0, 4));
    time.wMonth = static_cast<WORD>(number(5, 2));
    time.wDay = static_cast<WORD>(number(8, 2));
    time.wHour = static_cast<WORD>(number(11, 2));
    time.wMinute = static_cast<WORD>(number(14, 2));
    time.wSecond = static_cast<WORD>(text.size() == 19 ? number(17, 2) : 0);
    if (!IsValidTime(time))
        return std::nullopt;
    time.wDayOfWeek = DayOfWeek(time.wYear, time.wMonth, time.wDay);
    return time;
}

} // namespace Device

void GetLocalTime(SYSTEMTIME* time)
{
    const DeviceClock& clock = TheClock();
    switch (clock.Mode) {
    case ClockMode::Pinned:
        *time = clock.Pinned;
        return;
    case ClockMode::Started:
        *time = ToLocal(Now() + clock.Shift);
        return;
    case ClockMode::System:
        *time = ToLocal(Now());
        return;
    }
}

void GetSystemTime(SYSTEMTIME* time)
{
    const DeviceClock& clock = TheClock();
    switch (clock.Mode) {
    case ClockMode::Pinned:
        // NOTE: A pinned time that the device's zone skips or shows twice (at a change of
        // summer time) is placed as the C library's mktime places it.
        *time = Platform::UtcOf(FromLocal(clock.Pinned).value_or(0));
        return;
    case ClockMode::Started:
        *time = Platform::UtcOf(Now() + clock.Shift);
        return;
    case ClockMode::System:
        *time = Platform::UtcOf(Now());
        return;
    }
}

DWORD GetTickCount()
{
    auto since = Device::LoopClock::now().time_since_epoch();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}
