// A week of the clock on a pinned clock moved on minute by minute: one repaint for each
// new minute and none between, and the item's heap, GDI objects and descriptors the same
// at the end as after the first hour.
#include "FaceFixture.h"
#include "HeapCounter.h"

#include "platform/device.h"
#include "platform/window.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>

namespace {

constexpr int MinutesInAWeek = 7 * 24 * 60;

// Monday 2 March 2026 plus the minutes and seconds; the week stays in March.
SYSTEMTIME WeekTime(int minute, int second)
{
    return MakeTime(2026, 3, 2 + minute / (24 * 60), minute / 60 % 24, minute % 60, second);
}

std::size_t OpenDescriptors()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

struct Holdings {
    Testing::LiveObjects Objects;
    std::size_t ItemBlocks = 0;
    std::size_t ItemBytes = 0;
    std::size_t Descriptors = 0;
    friend bool operator==(const Holdings&, const Holdings&) = default;
};

void PrintTo(const Holdings& h, std::ostream* out)
{
    *out << "{ ";
    Testing::PrintTo(h.Objects, out);
    *out << ", item blocks " << h.ItemBlocks << " of " << h.ItemBytes << " bytes, descriptors " << h.Descriptors
         << " }";
}

Holdings Now()
{
    const HeapCounter::Counts heap = HeapCounter::Now();
    return { Testing::CountLiveObjects(), heap.ItemBlocks, heap.ItemBytes, OpenDescriptors() };
}

class SimulatedWeek : public FaceFixture {
protected:
    void TearDown() override
    {
        HeapCounter::Forget();
        FaceFixture::TearDown();
    }
};

TEST_F(SimulatedWeek, TheClockRepaintsOncePerMinuteAndHoldsOnlyWhatItHeld)
{
    WriteFaceSettings({ "Template=dd mm, ww" });
    Device::PinClock(WeekTime(0, 0));
    Start();
    HeapCounter::WatchModule("Ovalmere.so");

    Holdings firstHour;
    int paints = WatermarkRequests;
    for (int minute = 1; minute <= MinutesInAWeek; ++minute) {
        // The timer comes about once a second; twice a minute is enough to show that only
        // the new minute repaints.
        for (int second : { 0, 30 }) {
            Device::PinClock(WeekTime(minute, second));
            SendMessageW(Item, WM_TIMER, 123, 0);
            Pump();
        }
        if (WatermarkRequests != paints + 1) {
            ADD_FAILURE() << "minute " << minute << " painted " << WatermarkRequests - paints << " times";
            return;
        }
        paints = WatermarkRequests;
        if (minute == 60)
            firstHour = Now();
    }
    EXPECT_EQ(Now(), firstHour);
    // Monday 9 March, 00:00: the digits of midnight under the date line.
    ExpectFace(Face(61, 70, 18, 28, { { 0, 4 }, { 0, 14 }, { 0, 52 }, { 0, 62 } }), { 0, 2, 240, 18 });
}

} // namespace
