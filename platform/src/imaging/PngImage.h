// An image decoded from a PNG file, drawn through GDI.
#pragma once

#include "ComObject.h"
#include "PngDecoder.h"
#include "gdi/ImageDrawing.h"

#include <memory>

namespace Platform {

// How many images are alive.
std::size_t LiveImageCount();

class PngImage final : public ComObject<IImage, IID_IImage> {
public:
    explicit PngImage(std::shared_ptr<const DecodedImage> decoded);
    ~PngImage() override;

    HRESULT GetImageInfo(ImageInfo* info) override;
    HRESULT Draw(HDC context, const RECT* destination, const RECT* source) override;

private:
    // Shared with the other images of the same bytes (SharedDecodes.h).
    const std::shared_ptr<const DecodedImage> Image;
    // The pixels ready to compose, made once; a paint at the size of the last one scales
    // nothing.
    DrawableImage Drawable;
};

} // namespace Platform
