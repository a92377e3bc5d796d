// The reference count and interface lookup that the adapter's COM objects share.
#pragma once

#include "platform/mobile.h"

// An object that answers one interface (and IUnknown). It starts with one reference, the
// creator's, and deletes itself when the last is released.
template <typename Interface, const IID& InterfaceId> class ComObject : public Interface {
public:
    ComObject() = default;
    virtual ~ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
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

    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&References)); }

    ULONG STDMETHODCALLTYPE Release() override
    {
        LONG left = InterlockedDecrement(&References);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

private:
    LONG References = 1;
};
