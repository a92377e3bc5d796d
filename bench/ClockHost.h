// The clock plug-in loaded into a host window of its own, on a device root of its own with
// the build's default skin, as the Today screen runs it; for the benchmarks.
#pragma once

#include "library/TodayItem.h"

#include "platform/owners.h"
#include "platform/types.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

struct BenchScreen {
    int Width;
    int Height;
    int Dpi;
    // The build's skin for this screen.
    const char* SkinFolder;
};

// The minute of the day that the clock is pinned at when the host starts: 14:07.
constexpr int StartMinute = 14 * 60 + 7;

// 240 × 320 at 96 dpi with the default skin, 480 × 640 at 192 dpi with its hi-res set.
extern const BenchScreen BenchScreens[2];

// A picture of the screen with some detail, so that no copy of it can be skipped;
// 0xFFRRGGBB, row by row.
std::vector<std::uint32_t> BackgroundPixels(int width, int height);

class ClockHost {
public:
    // Loads the plug-in as the Today screen does (TodayItem) and calls its item entry; Ok()
    // tells whether it gave a window.
    explicit ClockHost(const BenchScreen& screen);
    ~ClockHost();
    ClockHost(const ClockHost&) = delete;
    ClockHost& operator=(const ClockHost&) = delete;

    bool Ok() const { return Item != nullptr; }
    int ItemHeight() const { return Loaded ? Loaded->Height() : 0; }

    // The entry again, as the Today screen calls it when the item's files changed.
    bool Initialize();
    // Invalidates the item and paints it, the clock where it is.
    void Repaint();
    // Pins the device clock at the minute of the pinned day (0 to 1439) and gives the item a
    // timer tick, as the minute turning does: the item sees the new minute, invalidates
    // itself and is painted.
    void ShowMinute(int minuteOfDay);

private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Declared in the order they are made, so that they go in the reverse one.
    std::filesystem::path Root;
    KernelHandle Ready;
    MemoryContext PictureDc;
    GdiObjectOf<HBITMAP> Picture;
    std::optional<RestoringSelection> PictureSelected;
    OwnedWindow Host;
    std::unique_ptr<TodayItem> Loaded;
    HWND Item = nullptr;
};
