#include "PngScreen.h"
#include "PngFile.h"

#include <thread>

Result<void> PngScreen::Show()
{
    Device::ScreenSettings screen = Device::Screen();
    return WritePng(File, Device::ScreenPixels(), screen.Width, screen.Height);
}

void PngScreen::WaitForInput(std::optional<Device::LoopClock::time_point> until)
{
    if (until)
        std::this_thread::sleep_until(*until);
}
