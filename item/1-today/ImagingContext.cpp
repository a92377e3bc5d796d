#include "ImagingContext.h"

// Built before any global that needs construction at run time, so its place among them
// doesn't matter.
constinit ImagingContext Imaging;

void ImagingContext::Start()
{
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IImagingFactory* factory = nullptr;
    CoCreateInstance(
        CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory, reinterpret_cast<void**>(&factory));
    Factory = ComPtr<IImagingFactory>(factory);
}

ComPtr<IImage> ImagingContext::LoadImage(const WCHAR* path) const
{
    if (!Factory)
        return {};
    IImage* image = nullptr;
    Factory->CreateImageFromFile(path, &image);
    return ComPtr<IImage>(image);
}

void ImagingContext::End()
{
    // NOTE: cleared, so that a load after the end answers null instead of using a freed factory.
    Factory.Reset();
    CoUninitialize();
}
