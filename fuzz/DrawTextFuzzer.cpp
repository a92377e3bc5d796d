// Any UTF-16 text through DrawTextW with each format the clock uses, into a small bitmap
// whose size the input's first two bytes pick.
#include "platform/gdi.h"
#include "platform/wide.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

HFONT DateFont()
{
    LOGFONTW description {};
    description.lfHeight = -12;
    description.lfWeight = FW_BOLD;
    description.lfQuality = CLEARTYPE_QUALITY;
    wcsncpy(description.lfFaceName, TEXT("Tahoma"), LF_FACESIZE - 1);
    return CreateFontIndirectW(&description);
}

// The same canvas for every input: fonts and contexts are what the platform caches.
struct Canvas {
    Canvas()
        : Dc(CreateCompatibleDC(nullptr))
        , Bitmap(CreateCompatibleBitmap(Dc, 240, 80))
        , Font(DateFont())
    {
        SelectObject(Dc, Bitmap);
        SelectObject(Dc, Font);
        SetBkMode(Dc, TRANSPARENT);
    }
    HDC Dc;
    HBITMAP Bitmap;
    HFONT Font;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Canvas canvas;
    if (size < 2)
        return 0;
    std::vector<WCHAR> text((size - 2) / 2 + 1, 0);
    std::memcpy(text.data(), data + 2, (size - 2) / 2 * sizeof(WCHAR));
    const UINT formats[] = { DT_CENTER | DT_WORDBREAK, DT_CENTER | DT_VCENTER, DT_CALCRECT };
    for (UINT format : formats) {
        RECT rect { 0, 0, data[0] % 241, data[1] % 81 };
        DrawTextW(canvas.Dc, text.data(), -1, &rect, format);
        RECT counted { 0, 0, data[0] % 241, data[1] % 81 };
        DrawTextW(canvas.Dc, text.data(), static_cast<int>(text.size() - 1), &counted, format);
    }
    return 0;
}
