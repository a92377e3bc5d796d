/*
 * Sets the device clock through its three modes (pinned, started from a given time, following the
 * system) and reads the outcome back through GetLocalTime. The mode and the TZ variable belong to
 * the whole process, so a test that changes them ends by going back to the system clock and, for
 * the zone, by unsetenv followed by tzset. Started clocks move with real time, so their tests
 * begin just short of a boundary and poll until it has passed. The text form is tried with good
 * and bad strings, and what it yields at both ends of its years is handed to the clock.
 */
#include "platform/device.h"
#include "platform/time.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Builds the time without checking it, so the refusal test can make month 13 or hour 24 with it
// too. Milliseconds and weekday stay 0, which leaves the weekday for the clock to work out.
SYSTEMTIME At(int year, int month, int day, int hour, int minute, int second = 0)
{
    SYSTEMTIME t {};
    t.wYear = WORD(year), t.wMonth = WORD(month), t.wDay = WORD(day), t.wHour = WORD(hour), t.wMinute = WORD(minute),
    t.wSecond = WORD(second);
    return t;
}

} // namespace

TEST(Clock, APinnedClockStaysAndKnowsItsWeekday)
{
    // Weekdays count from Sunday as 0, so 5 is a Friday. None of the expected values is 0, so a
    // clock that handed back the weekday it was given would fail.
    struct Case {
        SYSTEMTIME Time;
        WORD Weekday;
    } cases[] = {
        { At(2010, 3, 5, 14, 7), 5 },
        { At(2010, 2, 1, 0, 0), 1 },
        { At(2000, 2, 29, 23, 59), 2 },
        { At(2026, 12, 22, 1, 58), 2 },
        { At(1999, 12, 31, 12, 0), 5 },
    };
    for (const Case& c : cases) {
        Device::PinClock(c.Time);
        SYSTEMTIME now {};
        GetLocalTime(&now);
        EXPECT_EQ(now.wYear, c.Time.wYear);
        EXPECT_EQ(now.wMinute, c.Time.wMinute);
        EXPECT_EQ(now.wDayOfWeek, c.Weekday) << c.Time.wYear << "-" << c.Time.wMonth << "-" << c.Time.wDay;
    }
    Device::UseSystemClock();
}

TEST(Clock, AStartedClockRunsOnFromItsStart)
{
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // Berlin goes from 02:00 straight to 03:00 that night, so the second after 01:59:59 reads
    // 03:00:00 and hour 2 doesn't appear. The zone has to be set before the clock is started.
    Device::StartClockAt(At(2010, 3, 28, 1, 59, 59)); // a second before summer time begins
    SYSTEMTIME now {};
    do
        GetLocalTime(&now);
    while (now.wSecond == 59);
    EXPECT_EQ(now.wHour, 3);
    EXPECT_EQ(now.wMinute, 0);
    EXPECT_EQ(now.wDayOfWeek, 0);
    Device::UseSystemClock();
    unsetenv("TZ");
    tzset();
}

TEST(Clock, TheSystemClockIsTheLocalTime)
{
    Device::UseSystemClock();
    std::time_t before = std::time(nullptr);
    SYSTEMTIME now {};
    GetLocalTime(&now);
    std::tm local {};
    localtime_r(&before, &local);
    // tm_year counts from 1900 while wYear holds the full year; both weekdays count from Sunday as
    // 0.
    EXPECT_EQ(now.wYear, local.tm_year + 1900);
    EXPECT_EQ(now.wDayOfWeek, local.tm_wday);
    EXPECT_LT(now.wMilliseconds, 1000);
}

// Asked again and again, the clock runs on into the next minute, and a zone that tzset
// sets meanwhile shows at once, a half-hour one included.
TEST(Clock, TheLocalTimeRunsIntoTheNextMinuteAndFollowsAZoneSetMeanwhile)
{
    setenv("TZ", "UTC", 1);
    tzset();
    SYSTEMTIME start = At(2010, 3, 5, 14, 6, 59);
    // Leaves 100 milliseconds before 14:07:00, so the loop below sees both minutes.
    start.wMilliseconds = 900;
    ASSERT_TRUE(Device::StartClockAt(start));
    SYSTEMTIME now {};
    // Bounds the polling: a clock stuck in minute 6 leaves the loop after 30 seconds and fails the
    // check for minute 7 instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        GetLocalTime(&now);
        ASSERT_EQ(now.wHour, 14);
        // Catches a reading whose minute and second don't belong together: 14:07:59 or 14:06:00
        // fails on the spot.
        ASSERT_TRUE((now.wMinute == 6 && now.wSecond == 59) || (now.wMinute == 7 && now.wSecond < 30))
            << now.wMinute << ":" << now.wSecond;
    } while (now.wMinute == 6 && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(now.wMinute, 7);

    // One moment in three zones: 14:07 UTC is 23:07 in Tokyo, nine hours ahead, and 10:37 in St.
    // John's, three and a half hours behind in winter. The clock isn't started again in between,
    // so each read has to apply the zone then in force.
    const struct {
        const char* Zone;
        WORD Hour;
        WORD Minute;
    } zones[] = { { "Asia/Tokyo", 23, 7 }, { "America/St_Johns", 10, 37 }, { "UTC", 14, 7 } };
    for (const auto& zone : zones) {
        setenv("TZ", zone.Zone, 1);
        tzset();
        GetLocalTime(&now);
        EXPECT_EQ(now.wHour, zone.Hour) << zone.Zone;
        EXPECT_EQ(now.wMinute, zone.Minute) << zone.Zone;
    }
    Device::UseSystemClock();
    unsetenv("TZ");
    tzset();
}

TEST(Clock, ParseTimeTakesTheCommandLineForm)
{
    auto time = Device::ParseTime("2010-03-05 14:07");
    ASSERT_TRUE(time);
    EXPECT_EQ(time->wYear, 2010);
    EXPECT_EQ(time->wMonth, 3);
    EXPECT_EQ(time->wDay, 5);
    EXPECT_EQ(time->wHour, 14);
    EXPECT_EQ(time->wMinute, 7);
    EXPECT_EQ(time->wSecond, 0);
    EXPECT_EQ(time->wDayOfWeek, 5);
    EXPECT_EQ(Device::ParseTime("2000-02-29 23:59:58")->wSecond, 58);
    // Covers missing parts, stray characters before and after, wrong separators and fields out of
    // range. 2010-02-29 is refused although 2000-02-29 passes above, since 2010 is no leap year.
    for (const char* bad : { "", "2010-03-05", "2010-03-05 14:07 ", "2010-13-01 00:00", "2010-02-29 00:00",
             "2010-04-31 00:00", "2010-03-05 24:00", "2010-03-05 12:60", "2010-03-05 12:00:60", "2010/03/05 12:00",
             "x2010-03-05 12:00", "2010-03-05 12:00:5x" })
        EXPECT_FALSE(Device::ParseTime(bad)) << bad;
}

// The edges where a clock kept in nanoseconds wraps (1677, 2262), the first second of
// 1970, and the device's first and the text form's last year: a clock started a few
// milliseconds before midnight shows the next day once the real clock has moved on.
TEST(Clock, AStartedClockRunsOnAtTheEdgesOfItsYears)
{
    // UTC has no summer time and no offset, so the expected dates follow from the calendar alone.
    setenv("TZ", "UTC", 1);
    tzset();
    struct Case {
        SYSTEMTIME Start;
        SYSTEMTIME Next;
        WORD Weekday;
    } cases[] = {
        { At(9999, 12, 31, 23, 59, 59), At(10000, 1, 1, 0, 0, 0), 6 },
        { At(2262, 4, 11, 23, 59, 59), At(2262, 4, 12, 0, 0, 0), 6 },
        { At(1677, 9, 20, 23, 59, 59), At(1677, 9, 21, 0, 0, 0), 2 },
        { At(1969, 12, 31, 23, 59, 59), At(1970, 1, 1, 0, 0, 0), 4 },
        { At(1601, 1, 1, 0, 0, 0), At(1601, 1, 1, 0, 0, 1), 1 },
    };
    for (Case& c : cases) {
        // Five milliseconds of real time now carry the clock into the next second. Weekday belongs
        // to Next: the last day of 9999 is a Friday, so the first case expects 6.
        c.Start.wMilliseconds = 995;
        ASSERT_TRUE(Device::StartClockAt(c.Start)) << c.Start.wYear;
        SYSTEMTIME now {};
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        do {
            GetLocalTime(&now);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (now.wSecond == c.Start.wSecond && std::chrono::steady_clock::now() < deadline);
        EXPECT_EQ(now.wYear, c.Next.wYear) << c.Start.wYear;
        EXPECT_EQ(now.wMonth, c.Next.wMonth) << c.Start.wYear;
        EXPECT_EQ(now.wDay, c.Next.wDay) << c.Start.wYear;
        EXPECT_EQ(now.wHour, c.Next.wHour) << c.Start.wYear;
        EXPECT_EQ(now.wSecond, c.Next.wSecond) << c.Start.wYear;
        EXPECT_EQ(now.wDayOfWeek, c.Weekday) << c.Start.wYear;
    }
    Device::UseSystemClock();
    unsetenv("TZ");
    tzset();
}

TEST(Clock, TimesTheClockCantShowAreRefusedAndChangeNothing)
{
    // A valid time is pinned first, so the reads after the loop show whether a refused call
    // disturbed it.
    ASSERT_TRUE(Device::PinClock(At(2010, 3, 5, 14, 7)));
    // The first two lie one second before 1601 and one second after the end of 30827, the last
    // year the clock takes; the others name a day, month or hour that doesn't exist.
    for (const SYSTEMTIME& bad : { At(1600, 12, 31, 23, 59, 59), At(30828, 1, 1, 0, 0), At(2010, 2, 29, 0, 0),
             At(2010, 13, 1, 0, 0), At(2010, 1, 0, 0, 0), At(2010, 1, 1, 24, 0) }) {
        EXPECT_FALSE(Device::StartClockAt(bad)) << bad.wYear << "-" << bad.wMonth << "-" << bad.wDay;
        EXPECT_FALSE(Device::PinClock(bad)) << bad.wYear << "-" << bad.wMonth << "-" << bad.wDay;
    }
    SYSTEMTIME now {};
    GetLocalTime(&now);
    EXPECT_EQ(now.wYear, 2010);
    EXPECT_EQ(now.wMinute, 7);
    EXPECT_TRUE(Device::PinClock(At(30827, 12, 31, 23, 59, 59)));
    Device::UseSystemClock();

    EXPECT_FALSE(Device::ParseTime("1600-12-31 23:59"));
    auto last = Device::ParseTime("9999-12-31 23:59:30");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->wYear, 9999);
    EXPECT_EQ(last->wDayOfWeek, 5);
    // Whatever the parser accepts at either end of its years, the clock must be able to start
    // from.
    EXPECT_TRUE(Device::StartClockAt(*last));
    EXPECT_TRUE(Device::StartClockAt(*Device::ParseTime("1601-01-01 00:00")));
    Device::UseSystemClock();
}
