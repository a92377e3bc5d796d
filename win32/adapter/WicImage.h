// A decoded image of the imaging service on a desktop: its pixels premultiplied in a DIB
// section, drawn with AlphaBlend.
#pragma once

#include "ComObject.h"
#include "platform/mobile.h"

#include <wincodec.h>

class WicImage final : public ComObject<IImage, IID_IImage> {
public:
    // Decodes the first frame of a PNG decoder's file into a new image with one reference,
    // in *image. E_FAIL for a file that is not a PNG, is damaged, or is larger than the
    // bound; E_OUTOFMEMORY when its pixels can't be had.
    static HRESULT Decode(IWICImagingFactory* wic, IWICBitmapDecoder* decoder, IImage** image);

    HRESULT STDMETHODCALLTYPE GetImageInfo(ImageInfo* info) override;
    HRESULT STDMETHODCALLTYPE Draw(HDC context, const RECT* destination, const RECT* source) override;

private:
    WicImage(HBITMAP pixels, const ImageInfo& info);
    ~WicImage() override;

    HBITMAP Pixels;
    ImageInfo Info;
};
