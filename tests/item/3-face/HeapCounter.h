// Counts the program's heap calls (operator new, replaced for the whole program) and tells
// apart those that the item's own code makes, with the blocks it holds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace HeapCounter {

struct Counts {
    std::uint64_t Calls = 0; // every operator new since the program started
    std::uint64_t ItemCalls = 0; // those made by the item's code
    std::size_t ItemBlocks = 0; // blocks the item's code allocated and hasn't freed
    std::size_t ItemBytes = 0;
};

// Takes the loaded module whose file name ends in suffix as the item's code (call it after
// LoadLibrary, and Forget before FreeLibrary). A heap call is the item's when the first
// caller outside the C++ library lies in that module.
void WatchModule(const char* suffix);
void Forget();

Counts Now();

} // namespace HeapCounter
