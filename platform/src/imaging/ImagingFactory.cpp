// Images made from a file or a buffer, decoded as PNG before the call returns, or sharing
// the pixels of a live image made from the same bytes.
#include "ImagingFactory.h"

#include "FileBytes.h"
#include "PngImage.h"
#include "SharedDecodes.h"

#include <new>

namespace Platform {

HRESULT ImagingFactory::CreateImageFromFile(const WCHAR* path, IImage** image)
{
    if (!image)
        return E_POINTER;
    *image = nullptr;
    // A PNG within the decoder's bound is smaller than this even stored without compression:
    // a larger file is refused before it is read whole into memory.
    constexpr std::size_t LargestFile = MaxImagePixels * 8 + MaxImagePixels / 2;
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(path, LargestFile, bytes))
        return HRESULT_FROM_WIN32(GetLastError());
    if (bytes.size() > LargestFile)
        return E_FAIL;
    return Decode(std::move(bytes), image);
}

HRESULT ImagingFactory::CreateImageFromBuffer(
    const void* buffer, UINT size, BufferDisposalFlag disposal, IImage** image)
{
    if (!image)
        return E_POINTER;
    *image = nullptr;
    if (!buffer || disposal != BufferDisposalFlagNone)
        return E_INVALIDARG;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    return Decode(std::vector<std::uint8_t>(bytes, bytes + size), image);
}

HRESULT ImagingFactory::Decode(std::vector<std::uint8_t> bytes, IImage** image)
{
    std::shared_ptr<const DecodedImage> decoded;
    HRESULT result = SharedDecode(std::move(bytes), decoded);
    if (FAILED(result))
        return result;
    *image = new (std::nothrow) PngImage(std::move(decoded));
    return *image ? S_OK : E_OUTOFMEMORY;
}

} // namespace Platform
