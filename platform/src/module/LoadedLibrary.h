// Libraries loaded by LoadLibrary, and their resources.
#pragma once

#include "core/HandleTable.h"
#include "platform/module.h"

#include <vector>

namespace Platform {

struct LoadedLibrary {
    void* Handle = nullptr; // dlopen's; one reference per load
    const LibraryDeclaration* Declaration = nullptr;
    int Loads = 0;
    std::vector<HRSRC> Resources; // one per declared resource, in order
};

// The loaded library a handle names, or null (with ERROR_INVALID_HANDLE).
LoadedLibrary* FindLibrary(HMODULE library);

// How many libraries are loaded.
std::size_t LoadedLibraryCount();

// Gives each declared resource of a library a handle, and takes them back.
void AddResources(HMODULE library, LoadedLibrary& loaded);
void RemoveResources(LoadedLibrary& loaded);

} // namespace Platform
