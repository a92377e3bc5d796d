// One counted reference to a COM object, released when its owner goes.
#pragma once

#include <unknwn.h>

#include <memory>

struct ComRelease {
    void operator()(IUnknown* object) const { object->Release(); }
};

template <class T> using ComRef = std::unique_ptr<T, ComRelease>;

// Fills a ComRef through a call's out pointer, Call(OutPointer(ref)), when the statement
// ends: use the reference in the next one.
template <class T> class OutPointer {
public:
    explicit OutPointer(ComRef<T>& owner)
        : Owner(owner)
    {
    }
    ~OutPointer() { Owner.reset(Raw); }
    OutPointer(const OutPointer&) = delete;
    OutPointer& operator=(const OutPointer&) = delete;

    operator T**() { return &Raw; }
    operator void**() { return reinterpret_cast<void**>(&Raw); }

private:
    ComRef<T>& Owner;
    T* Raw = nullptr;
};
