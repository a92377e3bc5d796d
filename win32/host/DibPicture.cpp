#include "DibPicture.h"

#include "MessageText.h"

Result<std::unique_ptr<DibPicture>> DibPicture::Make(int width, int height)
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    BITMAPINFO layout {};
    layout.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    layout.bmiHeader.biWidth = width;
    layout.bmiHeader.biHeight = -height; // rows from the top down
    layout.bmiHeader.biPlanes = 1;
    layout.bmiHeader.biBitCount = 32;
    layout.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &layout, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return Failure { "cannot make a " + size + " picture (CreateDIBSection: " + ErrorCode(GetLastError()) + ")" };
    HDC memory = CreateCompatibleDC(nullptr);
    if (!memory) {
        DeleteObject(bitmap);
        return Failure { "cannot make a context for a " + size + " picture (" + ErrorCode(GetLastError()) + ")" };
    }
    HGDIOBJ previous = SelectObject(memory, bitmap);
    return std::unique_ptr<DibPicture>(
        new DibPicture(memory, bitmap, previous, static_cast<std::uint8_t*>(bits), width, height));
}

DibPicture::DibPicture(HDC memory, HBITMAP bitmap, HGDIOBJ previous, std::uint8_t* bits, int width, int height)
    : Memory(memory)
    , Bitmap(bitmap)
    , Previous(previous)
    , Bits(bits)
    , PictureWidth(width)
    , PictureHeight(height)
{
}

DibPicture::~DibPicture()
{
    SelectObject(Memory, Previous);
    DeleteDC(Memory);
    DeleteObject(Bitmap);
}
