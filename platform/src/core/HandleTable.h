// Handle values for platform objects: table entries with a generation count.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace Platform {

// Hands out handle values for objects it keeps. A value names a slot and the slot's
// generation at the time it was handed out; once the object is removed the slot's
// generation moves on, so an old or forged value is refused instead of reaching
// whatever object took the slot next. Each table has its own kind byte, so a handle of
// one kind (a window) never resolves in the table of another (a font).
template <typename Object> class HandleTable {
public:
    explicit HandleTable(std::uint8_t kind)
        : Kind(kind)
    {
    }

    std::uintptr_t Add(Object object)
    {
        std::uint32_t index;
        if (!FreeSlots.empty()) {
            index = FreeSlots.back();
            FreeSlots.pop_back();
        } else {
            index = static_cast<std::uint32_t>(Slots.size());
            Slots.push_back({});
        }
        Slots[index].Value = std::move(object);
        return Encode(index, Slots[index].Generation);
    }

    // The object a handle names, or null for a handle that is stale, forged or of
    // another kind. The pointer stays valid until the object is removed.
    Object* Find(std::uintptr_t handle)
    {
        auto index = Decode(handle);
        return index ? &*Slots[*index].Value : nullptr;
    }

    // Takes the object out of the table; the handle is refused from now on.
    std::optional<Object> Remove(std::uintptr_t handle)
    {
        auto index = Decode(handle);
        if (!index)
            return std::nullopt;
        Slot& slot = Slots[*index];
        std::optional<Object> object = std::move(slot.Value);
        slot.Value.reset();
        ++slot.Generation;
        FreeSlots.push_back(*index);
        return object;
    }

    // Calls visit(handle, object) for every live object, in slot order.
    template <typename Visit> void ForEach(Visit visit)
    {
        for (std::uint32_t i = 0; i < Slots.size(); ++i) {
            if (Slots[i].Value)
                visit(Encode(i, Slots[i].Generation), *Slots[i].Value);
        }
    }

    std::size_t Count() const { return Slots.size() - FreeSlots.size(); }

private:
    struct Slot {
        std::optional<Object> Value;
        std::uint32_t Generation = 1;
    };

    // Low 24 bits: slot index + 1, so no handle is 0; next 8 bits: the kind; high 32
    // bits: the generation.
    std::uintptr_t Encode(std::uint32_t index, std::uint32_t generation) const
    {
        return (static_cast<std::uintptr_t>(generation) << 32) | (static_cast<std::uintptr_t>(Kind) << 24)
            | (index + 1);
    }

    std::optional<std::uint32_t> Decode(std::uintptr_t handle) const
    {
        if (((handle >> 24) & 0xFF) != Kind)
            return std::nullopt;
        std::uint32_t slotPlusOne = handle & 0xFFFFFF;
        if (slotPlusOne == 0 || slotPlusOne > Slots.size())
            return std::nullopt;
        const Slot& slot = Slots[slotPlusOne - 1];
        if (!slot.Value || slot.Generation != static_cast<std::uint32_t>(handle >> 32))
            return std::nullopt;
        return slotPlusOne - 1;
    }

    std::uint8_t Kind;
    std::vector<Slot> Slots;
    std::vector<std::uint32_t> FreeSlots;
};

// The kind byte of each table, one per family of handles.
enum class HandleKind : std::uint8_t {
    Kernel = 0x4B,
    Window = 0x57,
    Gdi = 0x47,
    DeviceContext = 0x44,
    RegistryKey = 0x52,
    Module = 0x4D,
    Resource = 0x72,
};

} // namespace Platform
