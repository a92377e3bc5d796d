/*
 * Counts the program's heap calls by replacing operator new and delete, and keeps a table of the
 * blocks that the watched module allocated. Allocations end in Record, which counts the call and,
 * while Watching is set, walks the stack to find who asked; the item's blocks go in the table, and
 * Release takes them out before freeing them. WatchModule must run first, since it fills the
 * address ranges that the stack walk compares with. The call counters are atomic, while the table
 * and its two totals belong to the spin lock.
 */
#include "HeapCounter.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <link.h>
#include <new>

namespace {

struct Range {
    std::uintptr_t Begin = 0;
    std::uintptr_t End = 0;
};

constexpr std::size_t MaxRanges = 8;

// A loaded module's address ranges, of which the first Count are in use. With Count 0 it holds no
// address, which is how a library that isn't loaded drops out of the stack walk.
struct Module {
    std::array<Range, MaxRanges> Ranges {};
    std::size_t Count = 0;

    bool Holds(const void* address) const
    {
        const auto a = reinterpret_cast<std::uintptr_t>(address);
        for (std::size_t i = 0; i < Count; ++i) {
            if (a >= Ranges[i].Begin && a < Ranges[i].End)
                return true;
        }
        return false;
    }
};

Module Item;
// Where the first caller that decides is not: this program, the C++ library and the
// sanitizers' run-times (which take over backtrace itself).
Module Program;
Module CxxLibrary;
Module AddressSanitizer;
Module UndefinedSanitizer;
// WatchModule stores true only after the ranges are filled, and Record reads it with acquire, so a
// thread that sees it set sees the ranges too.
std::atomic<bool> Watching = false;
std::atomic<std::uint64_t> Calls = 0;
std::atomic<std::uint64_t> ItemCalls = 0;

// The item's live blocks, by address: open addressing with tombstones, guarded by a spin
// lock, since nothing here may allocate.
struct Block {
    void* Address = nullptr;
    std::size_t Size = 0;
};
constexpr std::size_t TableSize = 1 << 16;
// Marks a slot whose block was freed. It must differ from null, where Remove stops probing: a null
// in the middle of a run would hide the blocks stored beyond it. No heap block has address 1.
void* const Tombstone = reinterpret_cast<void*>(1);
std::array<Block, TableSize> Blocks {};
std::size_t LiveBlocks = 0;
std::size_t LiveBytes = 0;
std::atomic_flag Lock = ATOMIC_FLAG_INIT;

struct Guard {
    Guard()
    {
        while (Lock.test_and_set(std::memory_order_acquire)) { }
    }
    ~Guard() { Lock.clear(std::memory_order_release); }
};

std::size_t Slot(const void* address)
{
    // The shift drops the low four bits, which are 0 in blocks aligned to 16. The product wraps at
    // 64 bits and the remainder keeps its low 16 bits: address 0x20 gives 2 * 0x7C15 = 63530
    // there.
    return (reinterpret_cast<std::uintptr_t>(address) >> 4) * 0x9E3779B97F4A7C15u % TableSize;
}

// Takes the first free slot without looking for the address further on, as Release removes a block
// before its address can be handed out again. The loop ends only at a free slot, so the item must
// hold fewer than 65536 blocks.
void Insert(void* address, std::size_t size)
{
    Guard guard;
    for (std::size_t i = Slot(address);; i = (i + 1) % TableSize) {
        if (!Blocks[i].Address || Blocks[i].Address == Tombstone) {
            Blocks[i] = { address, size };
            ++LiveBlocks;
            LiveBytes += size;
            return;
        }
    }
}

// Called for every block freed, whoever allocated it, so an address that isn't in the table is
// normal and changes nothing.
void Remove(void* address)
{
    Guard guard;
    if (LiveBlocks == 0)
        return;
    for (std::size_t i = Slot(address); Blocks[i].Address; i = (i + 1) % TableSize) {
        if (Blocks[i].Address == address) {
            --LiveBlocks;
            LiveBytes -= Blocks[i].Size;
            Blocks[i] = { Tombstone, 0 };
            return;
        }
    }
}

// Set while this thread walks its stack, so that a heap call made by the walk itself is counted in
// Calls but doesn't start another walk.
thread_local bool Inside = false;

// The first caller outside the modules that don't decide.
bool CalledByItem()
{
    void* frames[12];
    const int count = backtrace(frames, 12);
    for (int i = 0; i < count; ++i) {
        if (Program.Holds(frames[i]) || CxxLibrary.Holds(frames[i]) || AddressSanitizer.Holds(frames[i])
            || UndefinedSanitizer.Holds(frames[i]))
            continue;
        // The first frame elsewhere decides alone. If another library allocates while the item is
        // calling it, the call is that library's, though the item stands further up the stack.
        return Item.Holds(frames[i]);
    }
    return false;
}

void* Record(void* block, std::size_t size)
{
    // Counted before the null check, so a failed nothrow allocation counts as a call but never
    // reaches the table.
    Calls.fetch_add(1, std::memory_order_relaxed);
    if (block && Watching.load(std::memory_order_acquire) && !Inside) {
        Inside = true;
        if (CalledByItem()) {
            ItemCalls.fetch_add(1, std::memory_order_relaxed);
            Insert(block, size);
        }
        Inside = false;
    }
    return block;
}

void Release(void* block)
{
    // Taken out before the free: afterwards another thread could get the same address and insert
    // it, and this would remove the new entry.
    if (block)
        Remove(block);
    std::free(block);
}

void* Allocate(std::size_t size)
{
    // malloc(0) may return null, which would pass for a failure here. Record still gets the 0 that
    // was asked for.
    void* block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    return Record(block, size);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    const auto align = static_cast<std::size_t>(alignment);
    // The size is rounded up to a multiple of the alignment: 100 bytes at 64 become 163 / 64 * 64
    // = 128.
    void* block = std::aligned_alloc(align, (size + align - 1) / align * align);
    if (!block)
        throw std::bad_alloc();
    return Record(block, size);
}

const char* FileName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

bool EndsWith(const char* text, const char* suffix)
{
    const std::size_t length = std::strlen(text), suffixLength = std::strlen(suffix);
    return length >= suffixLength && std::strcmp(text + length - suffixLength, suffix) == 0;
}

enum class Match { Suffix, Prefix, Program };

struct Search {
    const char* Name;
    Match How;
    Module* Into;
};

// Called by dl_iterate_phdr for each loaded module. Returning 0 goes on to the next one and 1 ends
// the walk, so the first match wins.
int AddRanges(dl_phdr_info* info, std::size_t, void* data)
{
    auto* search = static_cast<Search*>(data);
    const char* name = FileName(info->dlpi_name);
    bool match = false;
    switch (search->How) {
    case Match::Suffix:
        match = EndsWith(info->dlpi_name, search->Name);
        break;
    case Match::Prefix:
        match = std::strncmp(name, search->Name, std::strlen(search->Name)) == 0;
        break;
    case Match::Program:
        // The main program is listed with an empty name.
        match = info->dlpi_name[0] == 0;
        break;
    }
    if (!match)
        return 0;
    Module& module = *search->Into;
    module.Count = 0;
    for (int i = 0; i < info->dlpi_phnum && module.Count < MaxRanges; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD)
            continue;
        // Segment addresses are relative to where the module was loaded, hence the added base.
        const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        module.Ranges[module.Count++] = { begin, begin + segment.p_memsz };
    }
    return 1;
}

} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Record(std::malloc(size ? size : 1), size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Record(std::malloc(size ? size : 1), size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}
void operator delete(void* block) noexcept
{
    Release(block);
}
void operator delete[](void* block) noexcept
{
    Release(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    Release(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    Release(block);
}
void operator delete(void* block, std::align_val_t) noexcept
{
    Release(block);
}
void operator delete[](void* block, std::align_val_t) noexcept
{
    Release(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    Release(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    Release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    Release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    Release(block);
}

namespace HeapCounter {

void WatchModule(const char* suffix)
{
    // The first backtrace loads the unwinder; done here, not inside a heap call.
    void* frames[2];
    backtrace(frames, 2);
    Search searches[] = {
        { "", Match::Program, &Program },
        { "libstdc++", Match::Prefix, &CxxLibrary },
        { "libasan", Match::Prefix, &AddressSanitizer },
        { "libubsan", Match::Prefix, &UndefinedSanitizer },
        { suffix, Match::Suffix, &Item },
    };
    for (Search& search : searches)
        dl_iterate_phdr(AddRanges, &search);
    Watching = Item.Count > 0;
}

// Clears the ranges because other code may be loaded at those addresses later. The totals and the
// table stay, so blocks freed afterwards are still taken off.
void Forget()
{
    Watching = false;
    Item.Count = 0;
}

Counts Now()
{
    // The lock makes blocks and bytes agree with each other; the two call counters may still move
    // on in other threads.
    Guard guard;
    return { Calls.load(), ItemCalls.load(), LiveBlocks, LiveBytes };
}

} // namespace HeapCounter
