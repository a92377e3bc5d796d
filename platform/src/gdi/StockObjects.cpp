// The stock pens, brushes and fonts, made once, and the 1×1 bitmap of a new memory context.
#include "GdiObject.h"
#include "platform/wide.h"
#include "screen/ScreenSurface.h"

#include <array>

using namespace Platform;

namespace {

// Registers a fixed set of drawing objects with AddGdiObject and hands out the same handles on
// each later request. GetStockObject and DefaultBitmap both read the table through TheStock, and
// whichever reaches it first builds it whole, so the screen's settings must be available by then.
// Each object passes through Stock, which sets the second field of GdiObject to true.
GdiObject Stock(decltype(GdiObject::Value) value)
{
    return GdiObject { std::move(value), true };
}

GdiObject StockFont(const char16_t* face, LONG height, LONG weight, BYTE pitchAndFamily)
{
    FontObject font;
    font.Description.lfHeight = height;
    font.Description.lfWeight = weight;
    font.Description.lfCharSet = DEFAULT_CHARSET;
    font.Description.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.Description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.Description.lfQuality = DEFAULT_QUALITY;
    font.Description.lfPitchAndFamily = pitchAndFamily;
    // Pads a shorter name with zeros, so both names used here end in one.
    wcsncpy(font.Description.lfFaceName, face, LF_FACESIZE - 1);
    return Stock(std::move(font));
}

struct StockTable {
    // Indexed by the stock number itself. A number in range that the constructor doesn't fill,
    // such as DEFAULT_PALETTE, stays null.
    std::array<HGDIOBJ, DEFAULT_GUI_FONT + 1> Objects {};
    HBITMAP Bitmap = nullptr;

    StockTable()
    {
        auto brush = [](COLORREF color) { return Stock(BrushObject { false, color }); };
        auto pen = [](int style, COLORREF color) { return Stock(PenObject { style, 1, color }); };
        Objects[WHITE_BRUSH] = AddGdiObject(brush(RGB(255, 255, 255)));
        Objects[LTGRAY_BRUSH] = AddGdiObject(brush(RGB(192, 192, 192)));
        Objects[GRAY_BRUSH] = AddGdiObject(brush(RGB(128, 128, 128)));
        Objects[DKGRAY_BRUSH] = AddGdiObject(brush(RGB(64, 64, 64)));
        Objects[BLACK_BRUSH] = AddGdiObject(brush(RGB(0, 0, 0)));
        // The first field alone tells this brush from the black one, whose colour is 0 too.
        Objects[NULL_BRUSH] = AddGdiObject(Stock(BrushObject { true, 0 }));
        Objects[WHITE_PEN] = AddGdiObject(pen(PS_SOLID, RGB(255, 255, 255)));
        Objects[BLACK_PEN] = AddGdiObject(pen(PS_SOLID, RGB(0, 0, 0)));
        Objects[NULL_PEN] = AddGdiObject(pen(PS_NULL, 0));

        // The system font is 12 pixels high at 96 dots per inch, as tall in inches on
        // every screen; it is sized for the screen the process has when it first asks.
        LONG dpi = ScreenSurface::The().Settings().DpiY;
        // Negative, so it asks for a character height, not a cell height. Adding 48 rounds to the
        // nearest pixel: 96 dpi gives -12, 120 gives -15.
        LONG height = -((12 * dpi + 48) / 96);
        Objects[SYSTEM_FONT] = AddGdiObject(StockFont(u"Tahoma", height, FW_NORMAL, VARIABLE_PITCH | FF_SWISS));
        Objects[DEFAULT_GUI_FONT] = AddGdiObject(StockFont(u"Tahoma", height, FW_NORMAL, VARIABLE_PITCH | FF_SWISS));
        Objects[ANSI_VAR_FONT] = AddGdiObject(StockFont(u"Tahoma", height, FW_NORMAL, VARIABLE_PITCH | FF_SWISS));
        Objects[DEVICE_DEFAULT_FONT] = AddGdiObject(StockFont(u"Tahoma", height, FW_NORMAL, VARIABLE_PITCH | FF_SWISS));
        for (int fixed : { OEM_FIXED_FONT, ANSI_FIXED_FONT, SYSTEM_FIXED_FONT })
            Objects[fixed] = AddGdiObject(StockFont(u"Courier New", height, FW_NORMAL, FIXED_PITCH | FF_MODERN));

        BitmapObject bitmap;
        bitmap.Width = 1;
        bitmap.Height = 1;
        bitmap.Pixels = PixelBuffer(1, 1);
        // Kept outside Objects, so no index passed to GetStockObject can reach it.
        Bitmap = static_cast<HBITMAP>(AddGdiObject(Stock(std::move(bitmap))));
    }
};

StockTable& TheStock()
{
    // Built on the first call and kept until the process ends.
    static StockTable table;
    return table;
}

} // namespace

HGDIOBJ GetStockObject(int index)
{
    if (index < 0 || index >= static_cast<int>(TheStock().Objects.size()))
        return nullptr;
    return TheStock().Objects[index];
}

namespace Platform {

HBITMAP DefaultBitmap()
{
    return TheStock().Bitmap;
}

} // namespace Platform
