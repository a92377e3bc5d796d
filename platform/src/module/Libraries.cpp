/*
 * Loads shared libraries with dlopen, hands out module handles for them and finds their exports by
 * ordinal. Both load functions turn a path into a host file and pass it to LoadFile, which either
 * counts another load of a library already in the table or adds it, registers its resources and
 * runs its entry point. FreeLibrary undoes this one load at a time, and the last one ends in
 * Unload. The text of a dlopen failure is kept per thread for LoadRefusal.
 */
#include "LoadedLibrary.h"
#include "device/DevicePath.h"
#include "platform/device.h"
#include "platform/wide.h"
#include "window/WindowClass.h"

#include <dlfcn.h>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

using namespace Platform;

namespace {

HandleTable<LoadedLibrary>& Libraries()
{
    static HandleTable<LoadedLibrary> table(static_cast<std::uint8_t>(HandleKind::Module));
    return table;
}

// The regular file at a device path, through no link that leads out of the root.
std::optional<std::filesystem::path> DeviceFile(std::u16string_view path)
{
    DeviceLocation location = ResolveDevicePath(path);
    std::error_code error;
    if (!location.Exists || !std::filesystem::is_regular_file(location.Host, error))
        return std::nullopt;
    return location.Host;
}

std::optional<std::filesystem::path> HostOrDeviceFile(std::u16string_view path)
{
    // A path that starts with a backslash is looked up on the device only; any other is tried as a
    // host path first and then as a device path.
    if (!path.starts_with(u'\\')) {
        std::filesystem::path host(WideToUtf8(path));
        std::error_code error;
        if (std::filesystem::is_regular_file(host, error))
            return host;
    }
    return DeviceFile(path);
}

// dlopen returns the same handle for a library that is already open, so equal handles mean the
// same library. LoadFile asks here before it adds an entry, which keeps at most one entry per
// handle.
HMODULE FindLoaded(void* handle)
{
    HMODULE found = nullptr;
    Libraries().ForEach([&](std::uintptr_t module, LoadedLibrary& loaded) {
        if (loaded.Handle == handle)
            found = reinterpret_cast<HMODULE>(module);
    });
    return found;
}

// The module must still be in the table, as the removed entry is used unchecked. dlclose comes
// last because the declaration, and the resource data it describes, belong to the library.
void Unload(HMODULE module)
{
    std::optional<LoadedLibrary> loaded = Libraries().Remove(reinterpret_cast<std::uintptr_t>(module));
    RemoveResources(*loaded);
    UnregisterClassesOf(module);
    dlclose(loaded->Handle);
}

} // namespace

namespace Platform {

std::size_t LoadedLibraryCount()
{
    return Libraries().Count();
}

LoadedLibrary* FindLibrary(HMODULE library)
{
    LoadedLibrary* loaded = Libraries().Find(reinterpret_cast<std::uintptr_t>(library));
    if (!loaded)
        SetLastError(ERROR_INVALID_HANDLE);
    return loaded;
}
} // namespace Platform

namespace {

// Each load call clears this first, so it holds text only when the thread's latest load failed in
// dlopen; other failures leave it empty.
std::string& Refusal()
{
    thread_local std::string refusal;
    return refusal;
}

// Keeps what the dynamic loader said, without the file's host path it starts with; a
// name the library needs and nothing loaded has is ERROR_PROC_NOT_FOUND, as it is for a
// missing import on the device.
void RefuseLoad(const std::filesystem::path& file)
{
    // dlerror forgets its message once read, so it is called a single time. For /x/a.so, "/x/a.so:
    // undefined symbol: Foo" is kept as "undefined symbol: Foo" and gives ERROR_PROC_NOT_FOUND.
    const char* said = dlerror();
    std::string_view reason = said ? said : "";
    std::string prefix = file.string() + ": ";
    if (reason.starts_with(prefix))
        reason.remove_prefix(prefix.size());
    Refusal() = reason;
    SetLastError(reason.starts_with("undefined symbol: ") ? ERROR_PROC_NOT_FOUND : ERROR_BAD_FORMAT);
}

HMODULE LoadFile(const std::optional<std::filesystem::path>& file)
{
    if (!file) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    void* handle = dlopen(file->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        RefuseLoad(*file);
        return nullptr;
    }
    if (HMODULE already = FindLoaded(handle)) {
        ++FindLibrary(already)->Loads;
        return already;
    }
    auto* declaration = static_cast<const LibraryDeclaration*>(dlsym(handle, "PlatformLibrary"));
    if (!declaration || declaration->Version != LibraryDeclarationVersion) {
        dlclose(handle);
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    // The entry point receives this handle, so the table entry and the resources must exist before
    // it runs.
    auto module = reinterpret_cast<HMODULE>(Libraries().Add({ handle, declaration, 1, {} }));
    AddResources(module, *FindLibrary(module));
    if (declaration->Entry && !declaration->Entry(module, DLL_PROCESS_ATTACH, nullptr)) {
        declaration->Entry(module, DLL_PROCESS_DETACH, nullptr);
        Unload(module);
        SetLastError(ERROR_DLL_INIT_FAILED);
        return nullptr;
    }
    return module;
}

} // namespace

HMODULE LoadLibraryW(LPCWSTR path)
{
    Refusal().clear();
    if (!path || !*path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return LoadFile(HostOrDeviceFile(path));
}

std::string Device::LoadRefusal()
{
    return Refusal();
}

HMODULE Device::LoadDeviceLibrary(LPCWSTR devicePath)
{
    Refusal().clear();
    if (!devicePath || !*devicePath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return LoadFile(DeviceFile(devicePath));
}

BOOL FreeLibrary(HMODULE library)
{
    LoadedLibrary* loaded = FindLibrary(library);
    if (!loaded)
        return FALSE;
    // Each load took its own dlopen reference. After two loads, the first free goes from 2 to 1
    // and closes once; the second reaches 0, runs the detach call and leaves the last dlclose to
    // Unload.
    if (--loaded->Loads > 0) {
        dlclose(loaded->Handle);
        return TRUE;
    }
    if (loaded->Declaration->Entry)
        loaded->Declaration->Entry(library, DLL_PROCESS_DETACH, nullptr);
    Unload(library);
    return TRUE;
}

FARPROC GetProcAddressW(HMODULE library, LPCWSTR ordinal)
{
    LoadedLibrary* loaded = FindLibrary(library);
    if (!loaded)
        return nullptr;
    // Exports are matched by number only; a null or textual name ends in ERROR_PROC_NOT_FOUND.
    if (ordinal && IS_INTRESOURCE(ordinal)) {
        auto wanted = static_cast<WORD>(reinterpret_cast<UINT_PTR>(ordinal));
        const LibraryDeclaration& declaration = *loaded->Declaration;
        for (DWORD i = 0; i < declaration.ExportCount; ++i) {
            if (declaration.Exports[i].Ordinal == wanted)
                return declaration.Exports[i].Function;
        }
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}
