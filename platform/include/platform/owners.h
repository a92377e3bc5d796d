// One owner for each kind of handle the device gives out, freeing it with the call that
// matches how it was had. Header-only and written with names that a desktop's headers have
// too, so that every program of the tree, and the Win32 build of an item, uses these.
#pragma once

#include "platform/gdi.h"
#include "platform/module.h"
#include "platform/registry.h"
#include "platform/types.h"
#include "platform/window.h"

#include <memory>
#include <type_traits>

// ---- GDI

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};

// One GDI object of a kind (HFONT, HBRUSH, HBITMAP ...), deleted when its owner goes. Null
// when the object couldn't be made; release() hands the object to someone else.
template <class Object> using GdiObjectOf = std::unique_ptr<std::remove_pointer_t<Object>, GdiObjectDeleter>;

// One GDI object of any kind.
using GdiObject = GdiObjectOf<HGDIOBJ>;

struct MemoryContextDeleter {
    void operator()(HDC context) const { DeleteDC(context); }
};

// A memory context from CreateCompatibleDC, deleted when its owner goes. Whatever is
// selected into it must have been selected back by then (RestoringSelection, declared
// after the context, does that).
using MemoryContext = std::unique_ptr<std::remove_pointer_t<HDC>, MemoryContextDeleter>;

// A window's device context, or the whole screen's for a null window, from GetDC to
// ReleaseDC.
class WindowContext {
public:
    explicit WindowContext(HWND window)
        : Window(window)
        , Context(GetDC(window))
    {
    }
    WindowContext(const WindowContext&) = delete;
    WindowContext& operator=(const WindowContext&) = delete;
    ~WindowContext()
    {
        if (Context)
            ReleaseDC(Window, Context);
    }

    // Null when GetDC failed.
    HDC Get() const { return Context; }

private:
    HWND Window;
    HDC Context;
};

// Selects an object it doesn't own (a font, a stock brush, a bitmap owned elsewhere) and
// selects back what it replaced when it goes.
class RestoringSelection {
public:
    RestoringSelection(HDC context, HGDIOBJ object)
        : Context(context)
        , Previous(SelectObject(context, object))
    {
    }
    RestoringSelection(const RestoringSelection&) = delete;
    RestoringSelection& operator=(const RestoringSelection&) = delete;
    ~RestoringSelection()
    {
        if (Previous)
            SelectObject(Context, Previous);
    }

private:
    HDC Context;
    HGDIOBJ Previous;
};

// ---- Kernel objects and files

struct KernelHandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};

// The handle of a kernel object that is null on failure (an event), closed when its owner
// goes. Not for files: a file that failed to open is INVALID_HANDLE_VALUE (FileHandle).
using KernelHandle = std::unique_ptr<void, KernelHandleCloser>;

struct FileHandleCloser {
    void operator()(HANDLE file) const
    {
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
};

// A file from CreateFileW, closed when its owner goes. It holds INVALID_HANDLE_VALUE, not
// null, when the file couldn't be opened: test get() against that.
using FileHandle = std::unique_ptr<void, FileHandleCloser>;

// ---- The registry

struct RegistryKeyCloser {
    void operator()(HKEY key) const { RegCloseKey(key); }
};

// A key from RegOpenKeyExW or RegCreateKeyExW, closed when its owner goes. Not for the
// predefined roots (HKEY_LOCAL_MACHINE ...), which are never closed.
using RegistryKey = std::unique_ptr<std::remove_pointer_t<HKEY>, RegistryKeyCloser>;

// ---- Libraries and windows

struct LibraryFreer {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};

// One LoadLibrary, freed (the library detached, then unloaded) when its owner goes.
using LibraryHandle = std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryFreer>;

struct WindowDestroyer {
    void operator()(HWND window) const { DestroyWindow(window); }
};

// A top-level window, destroyed with its children when its owner goes.
using OwnedWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;
