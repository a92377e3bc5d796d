#include "ImagingServer.h"

#include "ImagingFactory.h"

namespace {

// Makes factories for COM. It lives as long as the program, so it counts no references.
class FactoryClass final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid != IID_IUnknown && iid != IID_IClassFactory) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        HRESULT made = S_OK;
        ImagingFactory* factory = ImagingFactory::Make(&made);
        if (!factory)
            return made;
        HRESULT answered = factory->QueryInterface(iid, object);
        factory->Release();
        return answered;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

FactoryClass TheClass;

} // namespace

ImagingServer::ImagingServer()
    : Registration(
        CoRegisterClassObject(CLSID_ImagingFactory, &TheClass, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &Cookie))
{
}

ImagingServer::~ImagingServer()
{
    if (SUCCEEDED(Registration))
        CoRevokeClassObject(Cookie);
}
