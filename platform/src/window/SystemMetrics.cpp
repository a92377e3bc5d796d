// GetSystemMetrics: the screen's size, as the device's settings give it; nothing else.
#include "platform/device.h"
#include "platform/window.h"

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
        return Device::Screen().Width;
    case SM_CYSCREEN:
        return Device::Screen().Height;
    default:
        return 0;
    }
}
