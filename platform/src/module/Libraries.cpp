// LoadLibraryW and FreeLibrary on the dynamic loader: a library is loaded from the very file
// that was found, by a name that never comes to mean another file.
#include "LoadedLibrary.h"
#include "device/DevicePath.h"
#include "platform/device.h"
#include "platform/wide.h"
#include "window/WindowClass.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <link.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

using namespace Platform;

namespace {

HandleTable<LoadedLibrary>& Libraries()
{
    static HandleTable<LoadedLibrary> table(static_cast<std::uint8_t>(HandleKind::Module));
    return table;
}

// A file found to be loaded: held open, what the descriptor is open on whatever happens to
// its path since, and its name.
struct FoundFile {
    FileDescriptor File;
    std::string Name;
};

FoundFile RegularFile(FileDescriptor file, std::string name)
{
    struct stat status { };
    if (!file || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return { std::move(file), std::move(name) };
}

// The regular file at a device path, opened through no link that leads out of the root.
FoundFile DeviceFile(std::u16string_view path)
{
    DeviceLocation location = ResolveDevicePath(path);
    if (!location.Exists)
        return {};
    return RegularFile(OpenLocation(location, O_PATH, 0), location.Name);
}

FoundFile HostOrDeviceFile(std::u16string_view path)
{
    if (!path.starts_with(u'\\')) {
        std::filesystem::path host(WideToUtf8(path));
        FoundFile found = RegularFile(FileDescriptor(::open(host.c_str(), O_PATH | O_CLOEXEC)), host.filename());
        if (found.File)
            return found;
    }
    return DeviceFile(path);
}

// NOTE: The dynamic loader takes an object that it holds under the name asked for without
// opening the file, and keeps every name an object was asked for while it stays loaded,
// some to the end (one with unique symbols can't be unloaded). A descriptor's own name
// ("/proc/self/fd/5") names another file once the number is used again; the private link
// that the file is loaded by names it alone, and is never made again. Without one, the
// descriptor whose name the loader took is held as long as the loader may know that name.
std::optional<LoaderFile> LoaderFileOf(FoundFile found)
{
    if (!found.File)
        return std::nullopt;
    PrivateLink link(found.Name, "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(found.File.Get()));
    std::string name = link.Path().empty() ? Device::DescriptorPath(found.File.Get()) : link.Path();
    return LoaderFile { std::move(found.File), std::move(link), std::move(name) };
}

// The name the loader knows an object by.
std::string LoaderName(void* handle)
{
    link_map* map = nullptr;
    return dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name ? map->l_name : "";
}

// Files of libraries freed that the loader could not unload: it keeps them by their names.
std::vector<LoaderFile>& KeptByTheLoader()
{
    static std::vector<LoaderFile> kept;
    return kept;
}

bool LoaderHolds(const std::string& name)
{
    struct Search {
        const std::string& Name;
        bool Found = false;
    } search { name };
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto* search = static_cast<Search*>(data);
            search->Found = search->Found || (info->dlpi_name && search->Name == info->dlpi_name);
            return 0;
        },
        &search);
    return search.Found;
}

// Lets go of one load; the file stays held while the loader keeps the object all the same.
void CloseLoaded(void* handle, LoaderFile file)
{
    dlclose(handle);
    if (!file.Name.empty() && LoaderHolds(file.Name))
        KeptByTheLoader().push_back(std::move(file));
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

void Unload(HMODULE module)
{
    std::optional<LoadedLibrary> loaded = Libraries().Remove(reinterpret_cast<std::uintptr_t>(module));
    RemoveResources(*loaded);
    UnregisterClassesOf(module);
    CloseLoaded(loaded->Handle, std::move(loaded->Loaded));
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
void RefuseLoad(const std::string& file)
{
    const char* said = dlerror();
    std::string_view reason = said ? said : "";
    std::string prefix = file + ": ";
    if (reason.starts_with(prefix))
        reason.remove_prefix(prefix.size());
    Refusal() = reason;
    SetLastError(reason.starts_with("undefined symbol: ") ? ERROR_PROC_NOT_FOUND : ERROR_BAD_FORMAT);
}

HMODULE LoadFile(FoundFile found, std::u16string_view modulePath)
{
    std::optional<LoaderFile> file = LoaderFileOf(std::move(found));
    if (!file) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // The loader opens the descriptor's file, never a path that could lead elsewhere by then.
    const std::string name = file->Name;
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        RefuseLoad(name);
        return nullptr;
    }
    // A file the loader held already (loaded here before, kept by it, or one of the
    // program's) is that object, known by the name it had; the loader keeps this one's too.
    if (LoaderName(handle) != name) {
        if (file->Link.Path().empty())
            KeptByTheLoader().push_back(std::move(*file));
        file.reset();
    }
    if (HMODULE already = FindLoaded(handle)) {
        ++FindLibrary(already)->Loads;
        return already;
    }
    auto* declaration = static_cast<const LibraryDeclaration*>(dlsym(handle, "PlatformLibrary"));
    if (!declaration || declaration->Version != LibraryDeclarationVersion) {
        CloseLoaded(handle, file ? std::move(*file) : LoaderFile {});
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    auto module = reinterpret_cast<HMODULE>(Libraries().Add(
        { handle, declaration, 1, {}, file ? std::move(*file) : LoaderFile {}, std::u16string(modulePath) }));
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
    return LoadFile(HostOrDeviceFile(path), path);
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
    return LoadFile(DeviceFile(devicePath), devicePath);
}

HMODULE Device::LoadLibraryAs(LPCWSTR loadPath, LPCWSTR name)
{
    Refusal().clear();
    if (!loadPath || !*loadPath || !name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return LoadFile(HostOrDeviceFile(loadPath), name);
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
