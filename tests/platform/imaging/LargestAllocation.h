// The largest single allocation made while one of these is alive, as far as the
// AddressSanitizer's allocator sees it (operator new and malloc alike).
#pragma once

#include <cstddef>

class LargestAllocation {
public:
    LargestAllocation();
    ~LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    // False in a build without the sanitizer, where nothing is seen.
    static bool Observable();
    std::size_t Bytes() const;
};
