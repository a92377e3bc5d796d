/*
 * Makes images from a file or a memory buffer through WIC. Make creates the WIC factory that the
 * object then owns; both image methods check their arguments, clear the out pointer, get a decoder
 * from that factory and return what WicImage::Decode answers.
 */
#include "ImagingFactory.h"

#include "WicImage.h"

#include <new>

ImagingFactory* ImagingFactory::Make(HRESULT* result)
{
    ComRef<IWICImagingFactory> wic;
    *result = CoCreateInstance(
        CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory, OutPointer(wic));
    if (FAILED(*result))
        return nullptr;
    // The nothrow form gives null when memory runs out, which becomes E_OUTOFMEMORY instead of an
    // exception crossing the call.
    auto* factory = new (std::nothrow) ImagingFactory(std::move(wic));
    *result = factory ? S_OK : E_OUTOFMEMORY;
    return factory;
}

ImagingFactory::ImagingFactory(ComRef<IWICImagingFactory> wic)
    : Wic(std::move(wic))
{
}

HRESULT ImagingFactory::CreateImageFromFile(const WCHAR* path, IImage** image)
{
    if (!image)
        return E_POINTER;
    *image = nullptr;
    if (!path)
        return E_INVALIDARG;
    ComRef<IWICBitmapDecoder> decoder;
    // A file that can't be opened answers as CreateFileW failed (HRESULT_FROM_WIN32).
    HRESULT opened = Wic->CreateDecoderFromFilename(
        path, nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand, OutPointer(decoder));
    // WIC's own code is replaced: a file whose attributes can't be read answers with the system's
    // error, and one that is there but has no usable decoder with E_FAIL.
    if (FAILED(opened))
        return GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES ? HRESULT_FROM_WIN32(GetLastError()) : E_FAIL;
    return WicImage::Decode(Wic.get(), decoder.get(), image);
}

HRESULT ImagingFactory::CreateImageFromBuffer(
    const void* buffer, UINT size, BufferDisposalFlag disposal, IImage** image)
{
    if (!image)
        return E_POINTER;
    *image = nullptr;
    // Other disposal flags are refused, so freeing the buffer stays with the caller.
    if (!buffer || disposal != BufferDisposalFlagNone)
        return E_INVALIDARG;
    ComRef<IWICStream> stream;
    if (FAILED(Wic->CreateStream(OutPointer(stream))))
        return E_OUTOFMEMORY;
    // The stream reads the caller's buffer in place; the image is decoded before it returns.
    if (FAILED(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(buffer)), size)))
        return E_FAIL;
    // Declared after the stream, so its reference is released first.
    ComRef<IWICBitmapDecoder> decoder;
    if (FAILED(
            Wic->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, OutPointer(decoder))))
        return E_FAIL;
    return WicImage::Decode(Wic.get(), decoder.get(), image);
}
