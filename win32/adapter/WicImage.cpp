#include "WicImage.h"

#include "ComRef.h"

#include <new>

namespace {

// The platform's bound: a file that declares more is refused before its pixels are had.
constexpr UINT MaxSide = 16384;
constexpr UINT64 MaxPixels = 16u << 20;

bool IsPng(IWICBitmapDecoder* decoder)
{
    GUID format {};
    return SUCCEEDED(decoder->GetContainerFormat(&format)) && format == GUID_ContainerFormatPng;
}

bool AnyTranslucent(const BYTE* pixels, UINT64 count)
{
    for (UINT64 i = 0; i < count; ++i) {
        if (pixels[i * 4 + 3] != 0xFF)
            return true;
    }
    return false;
}

// A memory context holding the image's pixels while it lives.
class SelectedPixels {
public:
    SelectedPixels(HDC compatible, HBITMAP pixels)
        : Context(CreateCompatibleDC(compatible))
        , Previous(Context ? SelectObject(Context, pixels) : nullptr)
    {
    }
    ~SelectedPixels()
    {
        if (Previous)
            SelectObject(Context, Previous);
        if (Context)
            DeleteDC(Context);
    }
    SelectedPixels(const SelectedPixels&) = delete;
    SelectedPixels& operator=(const SelectedPixels&) = delete;

    HDC Get() const { return Previous ? Context : nullptr; }

private:
    HDC Context;
    HGDIOBJ Previous;
};

} // namespace

HRESULT WicImage::Decode(IWICImagingFactory* wic, IWICBitmapDecoder* decoder, IImage** image)
{
    *image = nullptr;
    ComRef<IWICBitmapFrameDecode> frame;
    if (!IsPng(decoder) || FAILED(decoder->GetFrame(0, OutPointer(frame))))
        return E_FAIL;
    ImageInfo info {};
    if (FAILED(frame->GetSize(&info.Width, &info.Height)) || info.Width == 0 || info.Height == 0 || info.Width > MaxSide
        || info.Height > MaxSide || UINT64 { info.Width } * info.Height > MaxPixels)
        return E_FAIL;
    if (FAILED(frame->GetResolution(&info.Xdpi, &info.Ydpi)) || info.Xdpi <= 0 || info.Ydpi <= 0)
        info.Xdpi = info.Ydpi = 96;
    ComRef<IWICFormatConverter> converter;
    if (FAILED(wic->CreateFormatConverter(OutPointer(converter))))
        return E_OUTOFMEMORY;
    if (FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0,
            WICBitmapPaletteTypeCustom)))
        return E_FAIL;

    BITMAPINFO layout {};
    layout.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    layout.bmiHeader.biWidth = static_cast<LONG>(info.Width);
    layout.bmiHeader.biHeight = -static_cast<LONG>(info.Height); // rows from the top down
    layout.bmiHeader.biPlanes = 1;
    layout.bmiHeader.biBitCount = 32;
    layout.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP pixels = CreateDIBSection(nullptr, &layout, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!pixels)
        return E_OUTOFMEMORY;
    const UINT stride = info.Width * 4;
    if (FAILED(converter->CopyPixels(nullptr, stride, stride * info.Height, static_cast<BYTE*>(bits)))) {
        DeleteObject(pixels);
        return E_FAIL;
    }
    if (AnyTranslucent(static_cast<const BYTE*>(bits), UINT64 { info.Width } * info.Height))
        info.Flags |= ImageFlagsHasAlpha;
    auto* made = new (std::nothrow) WicImage(pixels, info);
    if (!made) {
        DeleteObject(pixels);
        return E_OUTOFMEMORY;
    }
    *image = made;
    return S_OK;
}

WicImage::WicImage(HBITMAP pixels, const ImageInfo& info)
    : Pixels(pixels)
    , Info(info)
{
}

WicImage::~WicImage()
{
    DeleteObject(Pixels);
}

HRESULT WicImage::GetImageInfo(ImageInfo* info)
{
    if (!info)
        return E_POINTER;
    *info = Info;
    return S_OK;
}

HRESULT WicImage::Draw(HDC context, const RECT* destination, const RECT* source)
{
    if (!destination)
        return E_POINTER;
    const LONG width = static_cast<LONG>(Info.Width);
    const LONG height = static_cast<LONG>(Info.Height);
    RECT from = source ? *source : RECT { 0, 0, width, height };
    if (from.left < 0 || from.top < 0 || from.right > width || from.bottom > height || from.left >= from.right
        || from.top >= from.bottom)
        return E_INVALIDARG;
    if (GetObjectType(context) != OBJ_DC && GetObjectType(context) != OBJ_MEMDC)
        return E_INVALIDARG;
    if (destination->left >= destination->right || destination->top >= destination->bottom)
        return S_OK;
    SelectedPixels pixels(context, Pixels);
    if (!pixels.Get())
        return E_FAIL;
    // NOTE: AlphaBlend takes premultiplied pixels, as the converter made them, and scales
    // them itself; the device's service filters a scaled image smoothly, which an image
    // drawn at its own size, as a skin's are, never shows.
    const BLENDFUNCTION blend { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
    BOOL drawn = AlphaBlend(context, destination->left, destination->top, destination->right - destination->left,
        destination->bottom - destination->top, pixels.Get(), from.left, from.top, from.right - from.left,
        from.bottom - from.top, blend);
    return drawn ? S_OK : E_FAIL;
}
