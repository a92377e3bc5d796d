/*
 * Writes the screen's pixels to a PNG file, and answers a wait by advancing the loop clock,
 * without input.
 */
#include "PngScreen.h"
#include "PngFile.h"

std::optional<std::string> PngScreen::Show()
{
    Device::ScreenSettings screen = Device::Screen();
    return WritePng(File, Device::ScreenPixels(), screen.Width, screen.Height);
}

void PngScreen::WaitForInput(std::optional<Device::LoopClock::time_point> until)
{
    if (until)
        Device::AdvanceLoopClock(*until);
}
