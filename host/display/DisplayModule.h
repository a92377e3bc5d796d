// A display module (DisplayEntries.h), loaded for as long as this lives, and the back ends
// the program opens from one. The module is found beside the program (in the build tree)
// or in the private library folder under the program's prefix, where it is installed.
#pragma once

#include "DisplayEntries.h"

#include <memory>
#include <optional>
#include <string>

class DisplayModule {
public:
    // Fails with a one-line reason: where it looked and what the loader said.
    static Result<DisplayModule> Load(const char* file);

    // The entry of that name, of type Entry; null when the module has none.
    template <typename Entry> Entry* Find(const char* name) const { return reinterpret_cast<Entry*>(Symbol(name)); }

private:
    struct Unload {
        void operator()(void* handle) const;
    };
    explicit DisplayModule(void* handle)
        : Handle(handle)
    {
    }
    void* Symbol(const char* name) const;

    std::unique_ptr<void, Unload> Handle;
};

// A back end with the module its code is in.
template <typename Backend> struct ModuleBackend {
    DisplayModule Module; // first, so that it goes after the back end
    std::unique_ptr<Backend> Screen;
};

// The Today screen in a window: on the X11 display that $DISPLAY names, unless
// SDL_VIDEODRIVER asks for SDL; through SDL where there is none, or it could not be opened.
Result<ModuleBackend<ScreenBackend>> OpenWindowScreen(std::optional<int> zoom);

// Each item on the X11 desktop.
Result<ModuleBackend<DesktopBackend>> OpenDesktopScreen(const std::optional<DesktopPlace>& place, int zoom);
