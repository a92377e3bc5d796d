// A private X server for each test, and `today run` started on it.
#pragma once

#include "HostFixture.h"
#include "XDisplay.h"

class RunWindowFixture : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        Display = XDisplay::Start(Scratch);
        if (!Display)
            GTEST_SKIP() << "Xvfb could not be started";
    }

    void TearDown() override
    {
        Display.reset();
        HostFixture::TearDown();
    }

    // Waits for the window of `today run` to come up; empty, with the failure told, when
    // it never did.
    std::string WaitForWindow()
    {
        std::optional<std::string> window = Display->FindWindow("Today", Patience);
        if (!window)
            ADD_FAILURE() << "no window: " << ReadWholeFile(ScratchFile("run.log"));
        return window.value_or("");
    }

    // Waits until the pixel of the window at (x, y) is the colour; false, with the colour
    // last seen, when it never was.
    ::testing::AssertionResult WaitForPixel(const std::string& window, int x, int y, std::uint32_t color)
    {
        std::uint32_t seen = 0;
        bool shown = WaitFor(
            [&] {
                seen = PixelAt(Display->ReadWindow(window), x, y);
                return seen == color;
            },
            Patience);
        if (shown)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << std::hex << "at " << std::dec << x << "," << y << " the window shows "
                                             << std::hex << seen << ", not " << color;
    }

    // environment: variables besides the display's.
    std::unique_ptr<ChildProcess> StartToday(
        std::vector<std::string> arguments, std::vector<std::string> environment = {})
    {
        arguments.insert(arguments.begin(), "run");
        arguments.insert(arguments.end(), { "--root", Root.string() });
        environment.insert(environment.end(),
            { Display->Variable(), "LSAN_OPTIONS=print_suppressions=0:suppressions=" LSAN_DISPLAY_SUPPRESSIONS });
        return std::make_unique<ChildProcess>(TODAY_COMMAND, arguments, environment, ScratchFile("run.log"));
    }

    // The window shows picture in its middle, each of its pixels zoom × zoom window
    // pixels, with black around it.
    static bool Shows(const PngPicture& window, const PngPicture& picture, int zoom)
    {
        int left = (window.Width - picture.Width * zoom) / 2;
        int top = (window.Height - picture.Height * zoom) / 2;
        if (window.Width == 0 || left < 0 || top < 0)
            return false;
        for (int y = 0; y < window.Height; ++y) {
            for (int x = 0; x < window.Width; ++x) {
                bool inside
                    = x >= left && x < left + picture.Width * zoom && y >= top && y < top + picture.Height * zoom;
                std::uint32_t expected = inside ? PixelAt(picture, (x - left) / zoom, (y - top) / zoom) : 0;
                if (PixelAt(window, x, y) != expected)
                    return false;
            }
        }
        return true;
    }

    std::unique_ptr<XDisplay> Display;
};
