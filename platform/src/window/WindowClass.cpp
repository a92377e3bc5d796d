// Registered window classes, found by name without regard to case within their instance; a
// class that still has windows is not unregistered.
#include "WindowClass.h"
#include "platform/wide.h"

#include <algorithm>
#include <vector>

using namespace Platform;

namespace {

// Keeps the registered classes as shared pointers in one list, with at most one entry for a name
// and instance. RegisterClassW checks the request and adds an entry, and FindWindowClass hands out
// a further reference to it. UnregisterClassW reads the reference count to tell whether a class is
// in use, while UnregisterClassesOf removes entries without asking.
std::vector<std::shared_ptr<WindowClass>>& Classes()
{
    static std::vector<std::shared_ptr<WindowClass>> classes;
    return classes;
}

auto FindEntry(LPCWSTR name, HINSTANCE instance)
{
    // The name must not be null here, since it is compared directly; the callers check it first.
    return std::find_if(Classes().begin(), Classes().end(),
        [&](const auto& entry) { return entry->Instance == instance && _wcsicmp(entry->Name.c_str(), name) == 0; });
}

// Atoms only tell success from failure here; classes are found by name.
ATOM NextAtom()
{
    static unsigned counter = 0;
    // Runs from 0xC000 to 0xFFFF and then starts over, so it is never 0, which RegisterClassW
    // returns for failure.
    return static_cast<ATOM>(0xC000 + counter++ % 0x4000);
}

} // namespace

namespace Platform {

std::shared_ptr<WindowClass> FindWindowClass(LPCWSTR name, HINSTANCE instance)
{
    if (!name)
        return nullptr;
    auto entry = FindEntry(name, instance);
    return entry == Classes().end() ? nullptr : *entry;
}

void UnregisterClassesOf(HINSTANCE instance)
{
    std::erase_if(Classes(), [&](const auto& entry) { return entry->Instance == instance; });
}

std::size_t WindowClassCount()
{
    return Classes().size();
}
} // namespace Platform

ATOM RegisterClassW(const WNDCLASSW* windowClass)
{
    if (!windowClass || !windowClass->lpszClassName || !*windowClass->lpszClassName || !windowClass->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // WindowClass has no room for extra bytes, so a request for them fails instead of being
    // ignored.
    if (windowClass->cbClsExtra != 0 || windowClass->cbWndExtra != 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    // "Main" and "MAIN" collide within one instance, but another instance may use either name.
    if (FindWindowClass(windowClass->lpszClassName, windowClass->hInstance)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    // The name is copied into the entry, so the caller's buffer may go afterwards; the brush is
    // kept only as a handle.
    Classes().push_back(std::make_shared<WindowClass>(WindowClass {
        windowClass->lpszClassName,
        windowClass->hInstance,
        windowClass->style,
        windowClass->lpfnWndProc,
        windowClass->hbrBackground,
    }));
    return NextAtom();
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance)
{
    auto entry = className ? FindEntry(className, instance) : Classes().end();
    if (entry == Classes().end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // The list itself holds one reference. A class held by two windows counts 3 and is refused;
    // one that nobody else holds counts 1 and may go.
    if (entry->use_count() > 1) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    Classes().erase(entry);
    return TRUE;
}
