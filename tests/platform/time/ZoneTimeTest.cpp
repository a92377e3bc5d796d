// Time zones: the rules the registry serves from the zone database, and the conversions
// of SystemTimeToTzSpecificLocalTime and GetSystemTime.
#include "platform/device.h"
#include "platform/registry.h"
#include "platform/time.h"
#include "support/DeviceRootFixture.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// The device's layout of a zone's "TZI" value.
struct StoredRules {
    // The registry copies its bytes straight over this struct, so the order and size of the fields
    // must match the value's. Biases are minutes, with UTC = local time + bias, so zones east of
    // Greenwich are negative: -60 for Berlin, and another -60 from DaylightBias in summer.
    LONG Bias;
    LONG StandardBias;
    LONG DaylightBias;
    SYSTEMTIME StandardDate;
    SYSTEMTIME DaylightDate;
};

// Zone reads a zone's rules, LocalIn converts a UTC time with them and Text turns the result into
// a string the tests can compare. Some tests change process-wide state, TZ and the device's clock,
// which TearDown puts back.
class ZoneTime : public DeviceRootFixture {
protected:
    // The zone's rules as an item reads them: the registry's "Time Zones\<name>".
    static std::optional<TIME_ZONE_INFORMATION> Zone(const std::u16string& name)
    {
        HKEY key = nullptr;
        // A key that won't open is the only case that gives nullopt. Whatever goes wrong later
        // shows as a failed expectation.
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, (u"Time Zones\\" + name).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return std::nullopt;
        StoredRules stored {};
        DWORD type = 0;
        DWORD size = sizeof stored;
        // size goes in as the room in stored and comes back as the bytes of the value, so the
        // check below catches a shorter layout.
        LONG read = RegQueryValueExW(key, u"TZI", nullptr, &type, reinterpret_cast<BYTE*>(&stored), &size);
        RegCloseKey(key);
        // EXPECT and not ASSERT: GoogleTest's fatal checks return without a value, which a
        // function with a result can't do.
        EXPECT_EQ(read, ERROR_SUCCESS) << "TZI of " << std::string(name.begin(), name.end());
        EXPECT_EQ(type, REG_BINARY);
        EXPECT_EQ(size, sizeof stored);
        // TIME_ZONE_INFORMATION has the two names between these fields, so the bytes can't be read
        // into it directly. The names stay empty.
        TIME_ZONE_INFORMATION zone {};
        zone.Bias = stored.Bias;
        zone.StandardBias = stored.StandardBias;
        zone.DaylightBias = stored.DaylightBias;
        zone.StandardDate = stored.StandardDate;
        zone.DaylightDate = stored.DaylightDate;
        return zone;
    }

    // "2010-03-14 03:00 Sun" in the zone at a time in UTC.
    static std::string LocalIn(const std::u16string& name, const SYSTEMTIME& universal)
    {
        std::optional<TIME_ZONE_INFORMATION> zone = Zone(name);
        if (!zone)
            return "no zone";
        SYSTEMTIME local {};
        if (!SystemTimeToTzSpecificLocalTime(&*zone, &universal, &local))
            return "failed";
        return Text(local);
    }

    static std::string Text(const SYSTEMTIME& t)
    {
        static const char* const days[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
        char text[40];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d %s", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
            t.wDayOfWeek <= 6 ? days[t.wDayOfWeek] : "?");
        return text;
    }

    void TearDown() override
    {
        unsetenv("TZ");
        // Makes the C library take up the removal; otherwise later tests could keep the last
        // case's zone.
        tzset();
        Device::UseSystemClock();
        DeviceRootFixture::TearDown();
    }
};

TEST_F(ZoneTime, ZonesShowTheirLocalTimeSummerTimeIncluded)
{
    // Universal is UTC. At 13:07 on 20 March New York is already four hours behind, 09:07, while
    // Berlin is still one ahead, 14:07. On 31 October Berlin goes from two hours ahead to one at
    // 01:00 UTC, so 02:59 is followed by 02:00.
    struct Case {
        const char16_t* Zone;
        SYSTEMTIME Universal;
        const char* Local;
    } cases[] = {
        // The US went to summer time on 14 March 2010, the EU on 28 March.
        { u"America/New_York", MakeTime(2010, 3, 20, 13, 7), "2010-03-20 09:07 Sat" },
        { u"Europe/Berlin", MakeTime(2010, 3, 20, 13, 7), "2010-03-20 14:07 Sat" },
        { u"Europe/Berlin", MakeTime(2010, 3, 28, 0, 59), "2010-03-28 01:59 Sun" },
        { u"Europe/Berlin", MakeTime(2010, 3, 28, 1, 0), "2010-03-28 03:00 Sun" },
        { u"Europe/Berlin", MakeTime(2010, 10, 31, 0, 59), "2010-10-31 02:59 Sun" },
        { u"Europe/Berlin", MakeTime(2010, 10, 31, 1, 0), "2010-10-31 02:00 Sun" },
        // The minute after 01:59 in New York on 14 March 2010 is 03:00.
        { u"America/New_York", MakeTime(2010, 3, 14, 6, 59), "2010-03-14 01:59 Sun" },
        { u"America/New_York", MakeTime(2010, 3, 14, 7, 0), "2010-03-14 03:00 Sun" },
        { u"America/New_York", MakeTime(2010, 11, 7, 5, 59), "2010-11-07 01:59 Sun" },
        { u"America/New_York", MakeTime(2010, 11, 7, 6, 0), "2010-11-07 01:00 Sun" },
        // South of the equator summer time spans the new year.
        { u"Australia/Sydney", MakeTime(2010, 1, 1, 0, 0), "2010-01-01 11:00 Fri" },
        { u"Australia/Sydney", MakeTime(2010, 7, 1, 0, 0), "2010-07-01 10:00 Thu" },
        // Without summer time; half an hour; a date line crossed; names in any case.
        { u"Asia/Tokyo", MakeTime(2010, 12, 31, 20, 30), "2011-01-01 05:30 Sat" },
        { u"Asia/Kolkata", MakeTime(2010, 3, 20, 13, 7), "2010-03-20 18:37 Sat" },
        { u"pacific/honolulu", MakeTime(2010, 1, 1, 5, 0), "2009-12-31 19:00 Thu" },
        { u"UTC", MakeTime(2010, 3, 20, 13, 7), "2010-03-20 13:07 Sat" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalIn(c.Zone, c.Universal), c.Local)
            << std::string(c.Zone, c.Zone + std::char_traits<char16_t>::length(c.Zone));
}

TEST_F(ZoneTime, EveryZoneOfTheDatabaseHasRulesAndNoOtherNameDoes)
{
    std::vector<std::string> names = Device::TimeZoneNames();
    // Fatal, because the loop below would pass on an empty list without checking anything.
    ASSERT_GT(names.size(), 300u) << "tzdata's tzdata.zi lists the zones";
    for (const std::string& name : names)
        EXPECT_TRUE(Zone(std::u16string(name.begin(), name.end()))) << name;
    // Near misses: a misspelling, no name, a directory of zones, a path that leaves the folder and
    // returns, a value's name taken for a key, and two files of the zone folder that aren't listed
    // as zones.
    for (const char16_t* name :
        { u"Europe/Berln", u"", u"Europe", u"../zoneinfo/UTC", u"Europe/Berlin\\TZI", u"posixrules", u"zone.tab" }) {
        HKEY key = nullptr;
        EXPECT_EQ(
            RegOpenKeyExW(HKEY_LOCAL_MACHINE, (std::u16string(u"Time Zones\\") + name).c_str(), 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
    }
}

TEST_F(ZoneTime, TheZonesKeyHoldsTheirNamesAndRegistryFileKeysComeFirst)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"time zones\\Europe/Berlin", 0, KEY_READ, &key), ERROR_SUCCESS);
    WCHAR name[32] = {};
    DWORD size = sizeof name;
    EXPECT_EQ(RegQueryValueExW(key, u"Dlt", nullptr, nullptr, reinterpret_cast<BYTE*>(name), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"CEST");
    RegCloseKey(key);
    EXPECT_FALSE(std::filesystem::exists(Root / "registry.reg")) << "nothing is written";

    // A key of the registry's own stands in for the database's.
    SetRegistryText(u"Time Zones\\Europe/Berlin", u"Std", u"Mine");
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Time Zones\\Europe/Berlin", 0, KEY_READ, &key), ERROR_SUCCESS);
    // The registry's own key has only Std, so TZI is gone: the key replaces the database's as a
    // whole and isn't merged with it.
    EXPECT_EQ(RegQueryValueExW(key, u"TZI", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(ZoneTime, SystemTimeFollowsThePinnedLocalTimeThroughTheDevicesZone)
{
    struct Case {
        const char* DeviceZone;
        SYSTEMTIME Local;
        const char* Universal;
    } cases[] = {
        { "UTC", MakeTime(2010, 3, 20, 14, 7), "2010-03-20 14:07 Sat" },
        { "Europe/Berlin", MakeTime(2010, 3, 20, 14, 7), "2010-03-20 13:07 Sat" },
        { "America/New_York", MakeTime(2010, 3, 20, 14, 7), "2010-03-20 18:07 Sat" },
        { "Asia/Tokyo", MakeTime(2010, 1, 1, 5, 0), "2009-12-31 20:00 Thu" },
    };
    for (const Case& c : cases) {
        // The zone is in force before the clock is pinned, as Local is a time in that zone.
        // Berlin's 14:07 is then 13:07 UTC, and Tokyo's 05:00 on 1 January is 20:00 the day
        // before.
        setenv("TZ", c.DeviceZone, 1);
        tzset();
        ASSERT_TRUE(Device::PinClock(c.Local));
        SYSTEMTIME universal {};
        GetSystemTime(&universal);
        EXPECT_EQ(Text(universal), c.Universal) << c.DeviceZone;
        // The device's own zone, asked for with no rules, gives the pinned time back.
        SYSTEMTIME local {};
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local));
        SYSTEMTIME pinned {};
        GetLocalTime(&pinned);
        EXPECT_EQ(Text(local), Text(pinned)) << c.DeviceZone;
    }
}

TEST_F(ZoneTime, ADateThatDoesNotExistIsRefused)
{
    std::optional<TIME_ZONE_INFORMATION> zone = Zone(u"Europe/Berlin");
    ASSERT_TRUE(zone);
    SYSTEMTIME local {};
    // April has 30 days, there is no month 13, 2010 is no leap year, and hours end at 23.
    for (const SYSTEMTIME& universal :
        { MakeTime(2010, 4, 31), MakeTime(2010, 13, 1), MakeTime(2010, 2, 29, 0, 0), MakeTime(2010, 3, 1, 24, 0) }) {
        // Clears the code the previous round left, which would otherwise satisfy the check.
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToTzSpecificLocalTime(&*zone, &universal, &local));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_FALSE(SystemTimeToTzSpecificLocalTime(&*zone, nullptr, &local));
}

} // namespace
