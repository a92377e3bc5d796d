// An event as a kernel object.
#pragma once

#include "core/KernelObject.h"

namespace Platform {

class EventObject : public KernelObject {
public:
    EventObject(bool manualReset, bool signaled)
        : ManualReset(manualReset)
        , Signaled(signaled)
    {
    }

    const bool ManualReset;
    bool Signaled;
};

} // namespace Platform
