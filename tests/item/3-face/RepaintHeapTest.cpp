// A repaint of the clock makes no heap call in the item's own code: no text is built and
// nothing is allocated per paint, whatever the face shows.
#include "FaceFixture.h"
#include "HeapCounter.h"

#include "platform/device.h"
#include "platform/window.h"

#include <gtest/gtest.h>
#include <iostream>

namespace {

class RepaintHeap : public FaceFixture {
protected:
    void TearDown() override
    {
        HeapCounter::Forget();
        FaceFixture::TearDown();
    }

    // Repaints the whole item that many times; the heap calls made meanwhile.
    HeapCounter::Counts Repaint(int times)
    {
        const HeapCounter::Counts before = HeapCounter::Now();
        const int paints = WatermarkRequests;
        for (int i = 0; i < times; ++i) {
            InvalidateRect(Item, nullptr, FALSE);
            UpdateWindow(Item);
        }
        EXPECT_EQ(WatermarkRequests, paints + times);
        const HeapCounter::Counts after = HeapCounter::Now();
        return { after.Calls - before.Calls, after.ItemCalls - before.ItemCalls, 0, 0 };
    }
};

TEST_F(RepaintHeap, ARepaintMakesNoHeapCallInTheItemsCode)
{
    constexpr int Repaints = 50;
    WriteFaceSettings({ "Template=dd mm, ww\\nyy", "Show12Hours=1", "Row=2", "Column=2" });
    Device::PinClock(MakeTime(2010, 3, 5, 12, 34));
    Start();
    HeapCounter::WatchModule("Ovalmere.so");

    const HeapCounter::Counts plain = Repaint(Repaints);
    EXPECT_EQ(plain.ItemCalls, 0u) << "the face with its date line";
    // The platform's share, for whoever works on it.
    std::cout << "heap calls per repaint, the platform's included: " << plain.Calls / Repaints << '\n';

    Device::PressStylus(10, 10);
    Pump();
    EXPECT_EQ(Repaint(Repaints).ItemCalls, 0u) << "with the frame of a pressed cell";
    Device::ReleaseStylus(10, 10);
    Pump();

    // The count does see the item's own calls: a new minute composes the date line.
    const HeapCounter::Counts before = HeapCounter::Now();
    Device::PinClock(MakeTime(2010, 3, 5, 12, 35));
    SendMessageW(Item, WM_TIMER, 123, 0);
    EXPECT_GT(HeapCounter::Now().ItemCalls, before.ItemCalls);
}

} // namespace
