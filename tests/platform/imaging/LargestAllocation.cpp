/*
 * Keeps the largest allocation size reported by AddressSanitizer's allocation hook while a
 * LargestAllocation is alive. The constructor resets the shared record and starts the watching,
 * and the destructor stops it, but the hooks stay installed. The state belongs to the whole
 * process, so two objects alive at once would reset and stop each other.
 */
#include "LargestAllocation.h"

#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
#define OVALMERE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OVALMERE_ASAN 1
#endif
#endif

#ifdef OVALMERE_ASAN
// The sanitizer's runtime has this with both compilers; only clang ships its header.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*onAllocation)(const volatile void*, std::size_t), void (*onFree)(const volatile void*));
#endif

namespace {

std::atomic<bool> Watching = false;
std::atomic<std::size_t> Largest = 0;

[[maybe_unused]] void OnAllocation(const volatile void*, std::size_t size)
{
    if (!Watching)
        return;
    std::size_t seen = Largest;
    // A failed exchange reloads seen, so the loop ends once this size is stored or another thread
    // has stored one at least as large.
    while (size > seen && !Largest.compare_exchange_weak(seen, size)) { }
}

[[maybe_unused]] void OnFree(const volatile void*) { }

bool InstallHooks()
{
#ifdef OVALMERE_ASAN
    return __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnFree) != 0;
#else
    return false;
#endif
}

} // namespace

LargestAllocation::LargestAllocation()
{
    Largest = 0;
    Watching = Observable();
}

LargestAllocation::~LargestAllocation()
{
    Watching = false;
}

bool LargestAllocation::Observable()
{
    // The static runs InstallHooks once, however many objects are made.
    static const bool installed = InstallHooks();
    return installed;
}

std::size_t LargestAllocation::Bytes() const
{
    return Largest;
}
