// The device context of a paint in progress, owned by the window being painted.
#pragma once

#include "gdi/ScreenContext.h"

#include <utility>

namespace Platform {

class PaintContext {
public:
    PaintContext() = default;
    ~PaintContext() { Close(); }
    PaintContext(const PaintContext&) = delete;
    PaintContext& operator=(const PaintContext&) = delete;

    HDC Open(POINT origin, const RECT& clip)
    {
        Close();
        Context = OpenScreenContext(origin, clip);
        return Context;
    }

    void Close()
    {
        if (Context)
            CloseScreenContext(std::exchange(Context, nullptr));
    }

private:
    HDC Context = nullptr;
};

} // namespace Platform
