// Objects named by HANDLE (files, events) and the table that names them.
#pragma once

#include "HandleTable.h"
#include "platform/types.h"

#include <memory>

namespace Platform {

// A kernel object lives while any handle names it: each handle holds a reference.
class KernelObject {
public:
    virtual ~KernelObject() = default;
};

using KernelObjectTable = HandleTable<std::shared_ptr<KernelObject>>;

// The process's one table of kernel handles.
KernelObjectTable& KernelHandles();

HANDLE AddKernelHandle(std::shared_ptr<KernelObject> object);

// The object of the given type that a handle names, or null when the handle is not open
// or names an object of another type.
template <typename T> T* FindKernelObject(HANDLE handle)
{
    auto* entry = KernelHandles().Find(reinterpret_cast<std::uintptr_t>(handle));
    return entry ? dynamic_cast<T*>(entry->get()) : nullptr;
}

} // namespace Platform
