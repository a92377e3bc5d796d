#include "Display.h"

#include "platform/owners.h"

#include <string>

Result<void> CheckDisplay(SIZE screen, std::optional<int> dpi)
{
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    if (width != screen.cx || height != screen.cy)
        return Failure { "the display is " + std::to_string(width) + "x" + std::to_string(height) + ", not the "
            + std::to_string(screen.cx) + "x" + std::to_string(screen.cy)
            + " screen; the item takes its width from the display" };
    if (!dpi)
        return {};
    const WindowContext display(nullptr);
    const int has = GetDeviceCaps(display.Get(), LOGPIXELSY);
    if (has != *dpi)
        return Failure { "the display has " + std::to_string(has) + " dots per inch, not " + std::to_string(*dpi)
            + "; the item scales itself by it" };
    return {};
}
