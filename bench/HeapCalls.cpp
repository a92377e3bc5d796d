#include "HeapCalls.h"

#include <atomic>

// glibc's own entry points: the definitions below take the place of malloc and its kin in
// the whole process, and pass each call on.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
}

namespace {

std::atomic<std::size_t> Calls { 0 };

} // namespace

extern "C" void* malloc(std::size_t size)
{
    Calls.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size)
{
    Calls.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* pointer, std::size_t size)
{
    Calls.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}

void HeapCalls::Reset()
{
    Calls.store(0);
}

std::size_t HeapCalls::Count()
{
    return Calls.load();
}
