// Registered window classes.
#pragma once

#include "platform/window.h"

#include <memory>
#include <string>

namespace Platform {

struct WindowClass {
    std::u16string Name;
    HINSTANCE Instance = nullptr;
    UINT Style = 0;
    WNDPROC Procedure = nullptr;
    HBRUSH Background = nullptr;
};

// The class registered under name (without regard to case) for instance, or null. Each
// window holds its class, so a class with windows is still referenced elsewhere.
std::shared_ptr<WindowClass> FindWindowClass(LPCWSTR name, HINSTANCE instance);

// Removes every class of a library that is being unloaded: their procedures go with it.
// Windows of them that are still alive keep their class until they are destroyed.
void UnregisterClassesOf(HINSTANCE instance);

// How many classes are registered.
std::size_t WindowClassCount();

} // namespace Platform
