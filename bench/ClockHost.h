// The clock plug-in loaded into a host window of its own, on a device root of its own with
// the build's default skin, as the Today screen runs it; for the benchmarks.
#pragma once

#include "platform/module.h"
#include "platform/types.h"

#include <cstdint>
#include <filesystem>
#include <vector>

struct BenchScreen {
    int Width;
    int Height;
    int Dpi;
    // The build's skin for this screen.
    const char* SkinFolder;
};

// 240 × 320 at 96 dpi with the default skin, 480 × 640 at 192 dpi with its hi-res set.
extern const BenchScreen BenchScreens[2];

// A picture of the screen with some detail, so that no copy of it can be skipped;
// 0xFFRRGGBB, row by row.
std::vector<std::uint32_t> BackgroundPixels(int width, int height);

class ClockHost {
public:
    // Loads the plug-in and calls its item entry; Ok() tells whether it gave a window.
    explicit ClockHost(const BenchScreen& screen);
    ~ClockHost();
    ClockHost(const ClockHost&) = delete;
    ClockHost& operator=(const ClockHost&) = delete;

    bool Ok() const { return Item != nullptr; }
    int ItemHeight() const { return Height; }

    // The entry again, as the Today screen calls it when the item's files changed.
    bool Initialize();
    // Invalidates the item and paints it.
    void Repaint();

private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::filesystem::path Root;
    HANDLE Ready = nullptr;
    HBITMAP Picture = nullptr;
    HDC PictureDc = nullptr;
    HWND Host = nullptr;
    HMODULE Library = nullptr;
    HWND Item = nullptr;
    int Height = 0;
};
