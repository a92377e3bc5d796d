// Libraries loaded by LoadLibrary, and their resources.
#pragma once

#include "core/HandleTable.h"
#include "device/FileDescriptor.h"
#include "device/PrivateLink.h"
#include "platform/module.h"

#include <string>
#include <vector>

namespace Platform {

// The file a library was loaded from, held open, and the name the dynamic loader knows it
// by: a private link to the descriptor, so that the loader, and whoever reads its list of
// objects (a debugger, the sanitizers' reports), reach that file by a name that ends in its
// own, while the library is loaded; the descriptor's own name when no link can be made.
struct LoaderFile {
    FileDescriptor File;
    PrivateLink Link;
    std::string Name;
};

struct LoadedLibrary {
    void* Handle = nullptr; // dlopen's; one reference per load
    const LibraryDeclaration* Declaration = nullptr;
    int Loads = 0;
    std::vector<HRSRC> Resources; // one per declared resource, in order
    LoaderFile Loaded;
    std::u16string Path; // what GetModuleFileNameW answers
};

// The loaded library a handle names, or null (with ERROR_INVALID_HANDLE).
LoadedLibrary* FindLibrary(HMODULE library);

// How many libraries are loaded.
std::size_t LoadedLibraryCount();

// Gives each declared resource of a library a handle, and takes them back.
void AddResources(HMODULE library, LoadedLibrary& loaded);
void RemoveResources(LoadedLibrary& loaded);

} // namespace Platform
