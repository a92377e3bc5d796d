// The imaging service's factory on a desktop: PNG files and buffers decoded by WIC.
#pragma once

#include "ComObject.h"
#include "ComRef.h"
#include "platform/mobile.h"

#include <wincodec.h>

class ImagingFactory final : public ComObject<IImagingFactory, IID_IImagingFactory> {
public:
    // A new factory with one reference, or null with why in *result (WIC is missing).
    static ImagingFactory* Make(HRESULT* result);

    HRESULT STDMETHODCALLTYPE CreateImageFromFile(const WCHAR* path, IImage** image) override;
    HRESULT STDMETHODCALLTYPE CreateImageFromBuffer(
        const void* buffer, UINT size, BufferDisposalFlag disposal, IImage** image) override;

private:
    explicit ImagingFactory(ComRef<IWICImagingFactory> wic);
    ~ImagingFactory() override = default;

    ComRef<IWICImagingFactory> Wic;
};
