// Images made from a file or a buffer, decoded as PNG before the call returns.
#include "ImagingFactory.h"

#include "BufferSource.h"
#include "FileSource.h"
#include "PngImage.h"

#include <new>

namespace Platform {

HRESULT ImagingFactory::CreateImageFromFile(const WCHAR* path, IImage** image)
{
    if (!image)
        return E_POINTER;
    *image = nullptr;
    FileSource file(path);
    if (!file.Open())
        return HRESULT_FROM_WIN32(GetLastError());
    return Decode(file, image);
}

HRESULT ImagingFactory::CreateImageFromBuffer(
    const void* buffer, UINT size, BufferDisposalFlag disposal, IImage** image)
{
    if (!image)
        return E_POINTER;
    *image = nullptr;
    if (!buffer || disposal != BufferDisposalFlagNone)
        return E_INVALIDARG;
    BufferSource bytes(buffer, size);
    return Decode(bytes, image);
}

HRESULT ImagingFactory::Decode(PngSource& source, IImage** image)
{
    DecodedImage decoded;
    HRESULT result = DecodePng(source, decoded);
    if (FAILED(result))
        return result;
    *image = new (std::nothrow) PngImage(std::move(decoded));
    return *image ? S_OK : E_OUTOFMEMORY;
}

} // namespace Platform
