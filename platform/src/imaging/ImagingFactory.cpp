#include "ImagingFactory.h"

#include "FileSource.h"
#include "PngImage.h"

#include <new>

HRESULT ImagingFactory::CreateImageFromFile(const WCHAR* path, IImage** image)
{
    if (!image)
        return E_POINTER;
    *image = nullptr;
    FileSource file(path);
    if (!file.Open())
        return HRESULT_FROM_WIN32(GetLastError());
    DecodedImage decoded;
    HRESULT result = DecodePng(file, decoded);
    if (FAILED(result))
        return result;
    *image = new (std::nothrow) PngImage(std::move(decoded));
    return *image ? S_OK : E_OUTOFMEMORY;
}
