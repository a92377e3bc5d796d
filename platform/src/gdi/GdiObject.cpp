// The table of GDI objects, whose memory is reused from freed ones, and the names of pixels.
#include "GdiObject.h"

#include <array>
#include <atomic>
#include <new>
#include <vector>

namespace Platform {

std::uint64_t NewPixelsVersion()
{
    static std::atomic<std::uint64_t> last { 0 };
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint64_t DrawnPixelsVersion(const DrawingKey& drawing)
{
    struct Named {
        DrawingKey Drawing {};
        std::uint64_t Version = 0;
        std::uint64_t LastUse = 0;
    };
    // Enough for a paint's drawings on two or three canvases; the one unused longest makes
    // room, as a paint repeats most of its drawings each time.
    static std::array<Named, 32> named;
    static std::uint64_t uses = 0;
    ++uses;
    Named* oldest = &named[0];
    for (Named& entry : named) {
        if (entry.Version != 0 && entry.Drawing == drawing) {
            entry.LastUse = uses;
            return entry.Version;
        }
        if (entry.LastUse < oldest->LastUse)
            oldest = &entry;
    }
    *oldest = Named { drawing, NewPixelsVersion(), uses };
    return oldest->Version;
}

namespace {

// Hands the memory of freed GDI objects to the next ones: a paint makes and frees the same
// few objects (its off-screen bitmap) every time, and so costs no heap call after the first.
template <typename T> struct RecyclingAllocator {
    using value_type = T;

    RecyclingAllocator() = default;
    template <typename U> RecyclingAllocator(const RecyclingAllocator<U>&) { }

    // Never destroyed: objects held by other static objects are freed after any static
    // list would be.
    static std::vector<void*>& Kept()
    {
        static auto* kept = [] {
            auto* list = new std::vector<void*>;
            list->reserve(MostKept);
            return list;
        }();
        return *kept;
    }

    T* allocate(std::size_t count)
    {
        std::vector<void*>& kept = Kept();
        if (count == 1 && !kept.empty()) {
            void* block = kept.back();
            kept.pop_back();
            return static_cast<T*>(block);
        }
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }

    void deallocate(T* block, std::size_t count)
    {
        std::vector<void*>& kept = Kept();
        if (count == 1 && kept.size() < MostKept)
            kept.push_back(block);
        else
            ::operator delete(block);
    }

    template <typename U> bool operator==(const RecyclingAllocator<U>&) const { return true; }

    static constexpr std::size_t MostKept = 16;
};

} // namespace

HandleTable<GdiObjectRef>& GdiObjects()
{
    static HandleTable<GdiObjectRef> table(static_cast<std::uint8_t>(HandleKind::Gdi));
    return table;
}

HGDIOBJ AddGdiObject(GdiObject object)
{
    return reinterpret_cast<HGDIOBJ>(
        GdiObjects().Add(std::allocate_shared<GdiObject>(RecyclingAllocator<GdiObject> {}, std::move(object))));
}

GdiObjectRef FindGdiObject(HGDIOBJ handle)
{
    GdiObjectRef* entry = GdiObjects().Find(reinterpret_cast<std::uintptr_t>(handle));
    return entry ? *entry : nullptr;
}

} // namespace Platform
