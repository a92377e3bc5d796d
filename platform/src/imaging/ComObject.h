// The reference count and interface lookup that every COM object of the platform shares.
#pragma once

#include "platform/imaging.h"

#include <atomic>

namespace Platform {

// An object that answers one interface (and IUnknown). It starts with one reference, the
// creator's, and deletes itself when the last is released.
template <typename Interface, const IID& InterfaceId> class ComObject : public Interface {
public:
    ComObject() = default;
    virtual ~ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid != IID_IUnknown && iid != InterfaceId) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        *object = static_cast<Interface*>(this);
        return S_OK;
    }

    ULONG AddRef() override { return ++References; }

    ULONG Release() override
    {
        ULONG left = --References;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<ULONG> References = 1;
};

} // namespace Platform
