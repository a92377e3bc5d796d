// The Today screen's background: a PNG already made at the screen's size, kept decoded.
#pragma once

#include "DibPicture.h"
#include "Result.h"

#include <windows.h>

#include <memory>
#include <string>

class Background {
public:
    // Decodes the PNG file through the imaging service (CLSID_ImagingFactory, which the
    // caller's ImagingServer registered), the way the item decodes its skin. Fails naming
    // the file when it can't be decoded or is not width × height.
    static Result<std::unique_ptr<Background>> Load(const std::wstring& file, int width, int height);

    // Paints rect of context (in that context's coordinates) with the background behind it,
    // where the context's (0, 0) lies at the screen point origin.
    void Paint(HDC context, const RECT& rect, POINT origin) const;

private:
    explicit Background(std::unique_ptr<DibPicture> picture);

    std::unique_ptr<DibPicture> Picture;
};
