// A clock with TimeZone: it shows the zone's time, and its minute changes on the zone's
// minute, across the zone's change of summer time too.
#include "FaceFixture.h"

#include "platform/device.h"
#include "platform/window.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace {

class ZoneClockTest : public FaceFixture {
protected:
    // The device's own zone is UTC, so that a pinned time is the time in UTC.
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        FaceFixture::SetUp();
    }
    void TearDown() override
    {
        FaceFixture::TearDown();
        unsetenv("TZ");
        tzset();
    }

    // The digits of hh:mm where the test skin puts them.
    static std::vector<Digit> Digits(int hour, int minute)
    {
        int h1 = hour / 10, h2 = hour % 10, m1 = minute / 10, m2 = minute % 10;
        return { { h1, OffsetX1 }, { h2, OffsetX1 + DigitWidth(h1) }, { m1, OffsetX2 },
            { m2, OffsetX2 + DigitWidth(m1) } };
    }

    // The face without a date line: the background at (70, 2), the digits at row 12.
    ExpectedFace FaceAt(int hour, int minute) const { return Face(45, 70, 2, 12, Digits(hour, minute)); }

    void TickAt(const SYSTEMTIME& universal)
    {
        Device::PinClock(universal);
        SendMessageW(Item, WM_TIMER, 123, 0);
        Pump();
    }
};

TEST_F(ZoneClockTest, TheMinuteAfterOneFiftyNineInNewYorkOnTheDaySummerTimeBeginsIsThree)
{
    WriteFaceSettings({ "Template=", "TimeZone=America/New_York" });
    Device::PinClock(MakeTime(2010, 3, 14, 6, 59));
    Start();
    ExpectFace(FaceAt(1, 59));
    TickAt(MakeTime(2010, 3, 14, 7, 0));
    ExpectFace(FaceAt(3, 0));
    // And back in autumn: 01:59 summer time is followed by 01:00 again.
    TickAt(MakeTime(2010, 11, 7, 5, 59));
    ExpectFace(FaceAt(1, 59));
    TickAt(MakeTime(2010, 11, 7, 6, 0));
    ExpectFace(FaceAt(1, 0));
}

TEST_F(ZoneClockTest, ANameIsMatchedWithoutRegardToCase)
{
    WriteFaceSettings({ "Template=", "TimeZone=europe/berlin" });
    Device::PinClock(MakeTime(2010, 3, 20, 14, 7));
    Start();
    ExpectFace(FaceAt(15, 7));
}

TEST_F(ZoneClockTest, AnEmptyOrUnknownZoneIsTheDevicesLocalTime)
{
    // A minute of its own for each, so that each start shows a new minute.
    int minute = 7;
    for (const char* line :
        { "TimeZone=", "TimeZone=Europe/Berln", "TimeZone=Europe", "TimeZone=Europe/Berlin\\TZI" }) {
        SCOPED_TRACE(line);
        WriteFaceSettings({ "Template=", line });
        Device::PinClock(MakeTime(2010, 3, 20, 14, minute));
        Start();
        ExpectFace(FaceAt(14, minute++));
    }
}

} // namespace
