#include "PngScreen.h"

#include "png/PngFile.h"

Result<void> PngScreen::Show()
{
    Device::ScreenSettings screen = Device::Screen();
    const std::uint32_t* pixels = Device::ScreenPixels();
    PngPicture picture { screen.Width, screen.Height,
        { pixels, pixels + static_cast<std::size_t>(screen.Width) * screen.Height } };
    return WritePng(File, picture, PngColor::Rgb);
}

void PngScreen::WaitForInput(std::optional<Device::LoopClock::time_point> until)
{
    if (until)
        Device::AdvanceLoopClock(*until);
}
