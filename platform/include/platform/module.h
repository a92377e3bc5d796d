// The device's libraries: loading and freeing them, their exports by ordinal, their
// resources, and the declaration with which a library makes itself loadable.
#pragma once

#include "platform/types.h"

#include <cstddef>

#pragma GCC visibility push(default)

// The reasons the library entry is called for.
constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;
constexpr DWORD DLL_THREAD_DETACH = 3;

constexpr DWORD ERROR_DLL_INIT_FAILED = 1114;

// Any exported function; cast it to its own type before calling it.
using FARPROC = void (*)();

// An integer in place of the name of an export or a resource.
inline LPWSTR MAKEINTRESOURCEW(WORD value)
{
    return reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(value));
}
inline constexpr auto& MAKEINTRESOURCE = MAKEINTRESOURCEW;
inline bool IS_INTRESOURCE(LPCWSTR name)
{
    return (reinterpret_cast<UINT_PTR>(name) >> 16) == 0;
}

// ---- Using libraries

// Loads a library and calls its entry with DLL_PROCESS_ATTACH (after its global objects
// are built). A path that starts with '\' is a device path (device.h's HostPath: no link
// leads out of the root); any other is a host path when a file is there, and a device
// path otherwise. What the registry names is loaded with device.h's LoadDeviceLibrary,
// which never takes a host path. Loading the same
// file again answers the same handle and counts the load; only the first calls the entry.
// The handle stays valid until as many FreeLibrary calls. Null when there is no such file
// (ERROR_MOD_NOT_FOUND), when the file is not a shared library or declares no library
// (ERROR_BAD_FORMAT), when it needs a name that nothing loaded has (ERROR_PROC_NOT_FOUND),
// or when the entry answers FALSE (ERROR_DLL_INIT_FAILED; the entry is then called with
// DLL_PROCESS_DETACH and the library unloaded). device.h's LoadRefusal tells why the
// dynamic loader refused a file.
HMODULE LoadLibraryW(LPCWSTR path);
inline constexpr auto& LoadLibrary = LoadLibraryW;

// Undoes one LoadLibrary. The last one calls the entry with DLL_PROCESS_DETACH and then
// unloads the library, which runs its exit list (its global objects' destructors); its
// handle, exports and resources are invalid from then on. FALSE for a handle that is not
// a loaded library.
BOOL FreeLibrary(HMODULE library);

// The library's export with an ordinal given as MAKEINTRESOURCE(ordinal); valid until the
// library is freed. Null when there is none (ERROR_PROC_NOT_FOUND: exports have no names
// here) or for a handle that is not a loaded library (ERROR_INVALID_HANDLE).
FARPROC GetProcAddressW(HMODULE library, LPCWSTR ordinal);
inline constexpr auto& GetProcAddress = GetProcAddressW;

// The path the library was loaded by, as LoadLibraryW or LoadDeviceLibrary was given it
// (device.h's LoadLibraryAs gives one of its own), copied with its zero into name; null
// for the program's own file, as a host path. Answers the characters copied without the
// zero; when the path doesn't fit, as much as fits with a zero, size, and
// ERROR_INSUFFICIENT_BUFFER. 0 for a handle that is not a loaded library.
DWORD GetModuleFileNameW(HMODULE library, LPWSTR name, DWORD size);
inline constexpr auto& GetModuleFileName = GetModuleFileNameW;

// The library's resource of that type and name (texts matched without regard to case, or
// MAKEINTRESOURCE integers). Null when there is none (ERROR_RESOURCE_TYPE_NOT_FOUND,
// ERROR_RESOURCE_NAME_NOT_FOUND) or for a handle that is not a loaded library.
HRSRC FindResourceW(HMODULE library, LPCWSTR name, LPCWSTR type);
inline constexpr auto& FindResource = FindResourceW;

// The loaded resource: a handle for LockResource, which needs no freeing. Null for a
// resource that is not the library's.
HGLOBAL LoadResource(HMODULE library, HRSRC resource);

// The resource's size in bytes; 0 for a resource that is not the library's.
DWORD SizeofResource(HMODULE library, HRSRC resource);

// The resource's bytes, read-only, valid until the library is freed; null for a handle
// that is not a loaded resource.
LPVOID LockResource(HGLOBAL resource);

// ---- Declaring a library
//
// A library that LoadLibrary loads declares its entry, its exports and its resources once,
// in one of its source files:
//
//     static const WORD HiResAware = 1;
//     static const LibraryExport Exports[] = { LIBRARY_EXPORT(ItemEntryOrdinal, InitializeItem) };
//     static const LibraryResource Resources[] = {
//         LIBRARY_RESOURCE(TEXT("CEUX"), TEXT("HI_RES_AWARE"), HiResAware),
//     };
//     DECLARE_LIBRARY(DllMain, Exports, Resources);
//
// Any of the three may be nullptr. DECLARE_LIBRARY defines `PlatformLibrary`, the one
// symbol the platform looks up, and the only one a library exports: it is built with
// hidden visibility and the version script that CMake's platform_library(TARGET) applies
// (platform/src/module/Library.map), so that `nm -D --defined-only` lists PlatformLibrary
// alone. Exported functions need no names and no visibility of their own.

using LibraryEntry = BOOL (*)(HINSTANCE instance, DWORD reason, LPVOID reserved);

struct LibraryExport {
    WORD Ordinal;
    FARPROC Function;
};

struct LibraryResource {
    LPCWSTR Type;
    LPCWSTR Name;
    const void* Data;
    DWORD Size;
};

// The layout's version: a library declared against another layout is refused.
constexpr DWORD LibraryDeclarationVersion = 1;

struct LibraryDeclaration {
    DWORD Version;
    LibraryEntry Entry;
    const LibraryExport* Exports;
    DWORD ExportCount;
    const LibraryResource* Resources;
    DWORD ResourceCount;
};

#define LIBRARY_EXPORT(ordinal, function) (LibraryExport { ordinal, reinterpret_cast<FARPROC>(&function) })
#define LIBRARY_RESOURCE(type, name, object) (LibraryResource { type, name, &object, sizeof(object) })
#define DECLARE_LIBRARY(entry, exports, resources)                                                                     \
    extern "C" __attribute__((visibility("default"))) const LibraryDeclaration PlatformLibrary                         \
        = { LibraryDeclarationVersion, entry, LibraryItems(exports), LibraryItemCount(exports),                        \
              LibraryItems(resources), LibraryItemCount(resources) }

template <typename T, std::size_t N> constexpr const T* LibraryItems(const T (&items)[N])
{
    return items;
}
template <typename T, std::size_t N> constexpr DWORD LibraryItemCount(const T (&)[N])
{
    return static_cast<DWORD>(N);
}
constexpr std::nullptr_t LibraryItems(std::nullptr_t)
{
    return nullptr;
}
constexpr DWORD LibraryItemCount(std::nullptr_t)
{
    return 0;
}

#pragma GCC visibility pop
