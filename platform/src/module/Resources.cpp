// The resources a library declares, each named by a handle from its load to its unload.
#include "LoadedLibrary.h"
#include "platform/wide.h"

using namespace Platform;

namespace {

// Gives each declared resource of a library a handle and finds, sizes and reads resources through
// it. An entry ties the handle to its library and points into that library's declaration, so
// entries must go before the library is closed. Finding searches the declaration and returns the
// handle made at load; the later calls look that handle up in one table shared by all libraries.
struct ResourceEntry {
    HMODULE Library;
    const LibraryResource* Resource;
};

HandleTable<ResourceEntry>& ResourceHandles()
{
    static HandleTable<ResourceEntry> table(static_cast<std::uint8_t>(HandleKind::Resource));
    return table;
}

bool SameName(LPCWSTR declared, LPCWSTR wanted)
{
    // An integer name is a number in a pointer's place, so it is compared by value and never read
    // as text; it doesn't match a string such as "5".
    if (IS_INTRESOURCE(declared) || IS_INTRESOURCE(wanted))
        return declared == wanted;
    return _wcsicmp(declared, wanted) == 0;
}

// The resource a handle names, when it is the library's.
const LibraryResource* FindResourceOf(HMODULE library, HRSRC resource)
{
    ResourceEntry* entry = ResourceHandles().Find(reinterpret_cast<std::uintptr_t>(resource));
    // A live handle of another library is refused just like an unknown one.
    if (!entry || entry->Library != library) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return entry->Resource;
}

} // namespace

namespace Platform {

void AddResources(HMODULE library, LoadedLibrary& loaded)
{
    const LibraryDeclaration& declaration = *loaded.Declaration;
    for (DWORD i = 0; i < declaration.ResourceCount; ++i) {
        // Handles are added in declaration order, so index i means the same resource in both
        // lists; FindResourceW relies on this.
        std::uintptr_t handle = ResourceHandles().Add({ library, &declaration.Resources[i] });
        loaded.Resources.push_back(reinterpret_cast<HRSRC>(handle));
    }
}

void RemoveResources(LoadedLibrary& loaded)
{
    for (HRSRC resource : loaded.Resources)
        ResourceHandles().Remove(reinterpret_cast<std::uintptr_t>(resource));
    loaded.Resources.clear();
}
} // namespace Platform

HRSRC FindResourceW(HMODULE library, LPCWSTR name, LPCWSTR type)
{
    LoadedLibrary* loaded = FindLibrary(library);
    if (!loaded)
        return nullptr;
    if (!name || !type) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Tells the two failures apart: a type seen under other names gives the name error, a type
    // never seen the type error.
    bool typeFound = false;
    for (std::size_t i = 0; i < loaded->Resources.size(); ++i) {
        const LibraryResource& resource = loaded->Declaration->Resources[i];
        if (!SameName(resource.Type, type))
            continue;
        typeFound = true;
        if (SameName(resource.Name, name))
            return loaded->Resources[i];
    }
    SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

HGLOBAL LoadResource(HMODULE library, HRSRC resource)
{
    // NOTE: The loaded resource is named by the same handle; LockResource reads it.
    return FindResourceOf(library, resource) ? reinterpret_cast<HGLOBAL>(resource) : nullptr;
}

DWORD SizeofResource(HMODULE library, HRSRC resource)
{
    const LibraryResource* found = FindResourceOf(library, resource);
    // A resource declared with size 0 gives 0 too, but without setting an error.
    return found ? found->Size : 0;
}

LPVOID LockResource(HGLOBAL resource)
{
    ResourceEntry* entry = ResourceHandles().Find(reinterpret_cast<std::uintptr_t>(resource));
    if (!entry) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The pointer is the declaration's own, not a copy.
    return const_cast<void*>(entry->Resource->Data);
}
