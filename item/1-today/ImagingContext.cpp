#include "ImagingContext.h"

// Built before any global that needs construction at run time, so its place among them
// doesn't matter.
constinit ImagingContext Imaging;

void ImagingContext::Start()
{
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    CoCreateInstance(
        CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory, reinterpret_cast<void**>(&Factory));
}

IImage* ImagingContext::LoadImage(const WCHAR* path) const
{
    if (!Factory)
        return nullptr;
    IImage* image = nullptr;
    Factory->CreateImageFromFile(path, &image);
    return image;
}

void ImagingContext::End()
{
    if (Factory) {
        Factory->Release();
        // NOTE: cleared so that a load after the end answers null instead of using a freed factory.
        Factory = nullptr;
    }
    CoUninitialize();
}
