// The imaging factory that CoCreateInstance makes for CLSID_ImagingFactory.
#pragma once

#include "ComObject.h"

class ImagingFactory final : public ComObject<IImagingFactory, IID_IImagingFactory> {
public:
    HRESULT CreateImageFromFile(const WCHAR* path, IImage** image) override;
};
