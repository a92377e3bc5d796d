// An event as a kernel object.
#pragma once

#include "core/KernelObject.h"

namespace Platform {

class EventObject : public KernelObject {
public:
    static constexpr KernelKind ObjectKind = KernelKind::Event;

    EventObject(bool manualReset, bool signaled)
        : KernelObject(ObjectKind)
        , ManualReset(manualReset)
        , Signaled(signaled)
    {
    }

    const bool ManualReset;
    bool Signaled;
};

} // namespace Platform
