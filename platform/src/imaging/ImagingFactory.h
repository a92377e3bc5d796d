// The imaging factory that CoCreateInstance makes for CLSID_ImagingFactory.
#pragma once

#include "ComObject.h"

#include <cstdint>
#include <vector>

namespace Platform {

// Both creating methods gather the PNG into a vector of bytes and hand it to Decode.
class ImagingFactory final : public ComObject<IImagingFactory, IID_IImagingFactory> {
public:
    HRESULT CreateImageFromFile(const WCHAR* path, IImage** image) override;
    HRESULT CreateImageFromBuffer(const void* buffer, UINT size, BufferDisposalFlag disposal, IImage** image) override;

private:
    // Leaves *image untouched when decoding fails, so both callers null it first.
    static HRESULT Decode(std::vector<std::uint8_t> bytes, IImage** image);
};

} // namespace Platform
