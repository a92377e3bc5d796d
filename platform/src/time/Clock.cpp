#include "platform/device.h"
#include "platform/time.h"

#include <chrono>
#include <ctime>

namespace {

using SystemClock = std::chrono::system_clock;

enum class ClockMode { System, Pinned, Started };

struct DeviceClock {
    ClockMode Mode = ClockMode::System;
    SYSTEMTIME Pinned {};
    SystemClock::duration Shift {};
};

DeviceClock& TheClock()
{
    static DeviceClock clock;
    return clock;
}

// The instant that a local SYSTEMTIME names, in the local time zone.
SystemClock::time_point FromLocal(const SYSTEMTIME& local)
{
    std::tm parts {};
    parts.tm_year = local.wYear - 1900;
    parts.tm_mon = local.wMonth - 1;
    parts.tm_mday = local.wDay;
    parts.tm_hour = local.wHour;
    parts.tm_min = local.wMinute;
    parts.tm_sec = local.wSecond;
    parts.tm_isdst = -1;
    return SystemClock::from_time_t(std::mktime(&parts)) + std::chrono::milliseconds(local.wMilliseconds);
}

SYSTEMTIME ToLocal(SystemClock::time_point instant)
{
    std::time_t seconds = SystemClock::to_time_t(instant);
    // to_time_t may round; take the milliseconds from what is left after the whole seconds.
    auto whole = SystemClock::from_time_t(seconds);
    if (whole > instant)
        whole = SystemClock::from_time_t(--seconds);
    std::tm parts {};
    localtime_r(&seconds, &parts);
    SYSTEMTIME local {};
    local.wYear = static_cast<WORD>(parts.tm_year + 1900);
    local.wMonth = static_cast<WORD>(parts.tm_mon + 1);
    local.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    local.wDay = static_cast<WORD>(parts.tm_mday);
    local.wHour = static_cast<WORD>(parts.tm_hour);
    local.wMinute = static_cast<WORD>(parts.tm_min);
    local.wSecond = static_cast<WORD>(parts.tm_sec);
    local.wMilliseconds
        = static_cast<WORD>(std::chrono::duration_cast<std::chrono::milliseconds>(instant - whole).count());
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

void PinClock(const SYSTEMTIME& localTime)
{
    DeviceClock& clock = TheClock();
    clock.Mode = ClockMode::Pinned;
    clock.Pinned = localTime;
    if (localTime.wMonth >= 1 && localTime.wMonth <= 12)
        clock.Pinned.wDayOfWeek = DayOfWeek(localTime.wYear, localTime.wMonth, localTime.wDay);
}

void StartClockAt(const SYSTEMTIME& localTime)
{
    DeviceClock& clock = TheClock();
    clock.Mode = ClockMode::Started;
    clock.Shift = FromLocal(localTime) - SystemClock::now();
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
    int year = number(0, 4), month = number(5, 2), day = number(8, 2), hour = number(11, 2), minute = number(14, 2);
    int second = text.size() == 19 ? number(17, 2) : 0;
    static const int monthDays[] = { 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (year < 1601 || month < 1 || month > 12 || day < 1 || day > monthDays[month - 1]
        || (month == 2 && day == 29 && !leap) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    SYSTEMTIME time {};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    time.wSecond = static_cast<WORD>(second);
    time.wDayOfWeek = DayOfWeek(year, month, day);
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
        *time = ToLocal(SystemClock::now() + clock.Shift);
        return;
    case ClockMode::System:
        *time = ToLocal(SystemClock::now());
        return;
    }
}

DWORD GetTickCount()
{
    auto since = Device::LoopClock::now().time_since_epoch();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}
