// The screen's device context, for measuring and asking the screen, released when it goes.
#pragma once

#include "platform/owners.h"

// Get() is null when the screen's context couldn't be had.
class ScreenContext : public WindowContext {
public:
    ScreenContext()
        : WindowContext(nullptr)
    {
    }
};
