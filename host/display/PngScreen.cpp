/*
 * Stands in for a display by writing the device's pixels to a file and stepping its clock.
 */
#include "PngScreen.h"

#include "png/PngFile.h"

Result<void> PngScreen::Show()
{
    Device::ScreenSettings screen = Device::Screen();
    return WritePng(File, PngPixels(screen.Width, screen.Height, Device::ScreenPixels()), PngColor::Rgb);
}

void PngScreen::WaitForInput(std::optional<Device::LoopClock::time_point> until)
{
    if (until)
        Device::AdvanceLoopClock(*until);
}
