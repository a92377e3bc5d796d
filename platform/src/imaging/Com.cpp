// The little of COM that the imaging service needs: initialisation on each thread, and
// CoCreateInstance for the imaging factory alone.
#include "ImagingFactory.h"

#include <new>

using namespace Platform;

namespace {

// COM's state on one thread: how many CoInitializeEx calls are still open, and the
// threading mode the first of them chose.
struct Apartment {
    unsigned Entered = 0;
    bool SingleThreaded = false;
};
thread_local Apartment ThisThread;

} // namespace

HRESULT CoInitializeEx(LPVOID reserved, DWORD mode)
{
    if (reserved)
        return E_INVALIDARG;
    bool singleThreaded = mode & COINIT_APARTMENTTHREADED;
    // Once the count is back at 0, the thread may choose the other mode.
    if (ThisThread.Entered > 0 && ThisThread.SingleThreaded != singleThreaded)
        return RPC_E_CHANGED_MODE;
    ThisThread.SingleThreaded = singleThreaded;
    return ThisThread.Entered++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (ThisThread.Entered > 0)
        --ThisThread.Entered;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, LPVOID* object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (ThisThread.Entered == 0)
        return CO_E_NOTINITIALIZED;
    if (clsid != CLSID_ImagingFactory || !(context & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    auto* factory = new (std::nothrow) ImagingFactory;
    if (!factory)
        return E_OUTOFMEMORY;
    // Success adds the caller's reference, so Release leaves one; after a failed lookup, Release
    // deletes the factory.
    HRESULT result = factory->QueryInterface(iid, object);
    factory->Release();
    return result;
}
