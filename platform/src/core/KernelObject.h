// Objects named by HANDLE (files, events) and the table that names them.
#pragma once

#include "HandleTable.h"
#include "platform/types.h"

#include <memory>

namespace Platform {

enum class KernelKind { File, Event };

// A kernel object lives while any handle names it: each handle holds a reference. It tells
// its kind itself, so that a lookup by handle (each ReadFile, each wait) asks no RTTI.
class KernelObject {
public:
    explicit KernelObject(KernelKind kind)
        : Kind(kind)
    {
    }
    virtual ~KernelObject() = default;

    const KernelKind Kind;
};

using KernelObjectTable = HandleTable<std::shared_ptr<KernelObject>>;

// The process's one table of kernel handles.
KernelObjectTable& KernelHandles();

HANDLE AddKernelHandle(std::shared_ptr<KernelObject> object);

// The object of the given type (whose kind is T::ObjectKind) that a handle names, or null
// when the handle is not open or names an object of another kind.
template <typename T> T* FindKernelObject(HANDLE handle)
{
    auto* entry = KernelHandles().Find(reinterpret_cast<std::uintptr_t>(handle));
    return entry && (*entry)->Kind == T::ObjectKind ? static_cast<T*>(entry->get()) : nullptr;
}

} // namespace Platform
