/*
 * Creates fonts and keeps one selected in a canvas while text is drawn or measured. The canvas
 * owns the font it is given: it deletes it when replaced or when the canvas ends, so callers must
 * not delete it themselves.
 */
#include "TextCanvas.h"
#include "platform/wide.h"

HFONT MakeFont(const char16_t* face, LONG height, LONG weight, BYTE italic, BYTE quality)
{
    LOGFONTW description {};
    description.lfHeight = height;
    description.lfWeight = weight;
    description.lfItalic = italic;
    description.lfQuality = quality;
    // Copies at most LF_FACESIZE - 1 characters; the zeroed struct supplies the terminator even
    // for a longer name.
    wcsncpy(description.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectW(&description);
}

TextCanvas::TextCanvas(int width, int height, HFONT font)
    : GdiCanvas(width, height)
    , Previous(SelectObject(Context(), font))
    , Font(font)
{
    SetTextColor(Context(), RGB(0, 0, 0));
    SetBkMode(Context(), TRANSPARENT);
}

TextCanvas::~TextCanvas()
{
    // The font must leave the context before it is deleted. The base class is destroyed after this
    // body, so the context still exists.
    SelectObject(Context(), Previous);
    DeleteObject(Font);
}

void TextCanvas::Use(HFONT font)
{
    SelectObject(Context(), font);
    DeleteObject(Font);
    Font = font;
}

int TextCanvas::Draw(const char16_t* text, RECT rect, UINT format)
{
    return DrawTextW(Context(), text, -1, &rect, format);
}

RECT TextCanvas::Measure(const char16_t* text, RECT rect, UINT format)
{
    // DT_CALCRECT draws nothing and writes the measured size into this function's own copy of the
    // rectangle.
    DrawTextW(Context(), text, -1, &rect, format | DT_CALCRECT);
    return rect;
}

int TextCanvas::Extent(const char16_t* text)
{
    SIZE size {};
    GetTextExtentPoint32W(Context(), text, static_cast<int>(wcslen(text)), &size);
    return size.cx;
}

double TextCanvas::Ink() const
{
    double ink = 0;
    for (int y = 0; y < Height(); ++y) {
        for (int x = 0; x < Width(); ++x) {
            COLORREF c = Pixel(x, y);
            // 765 is 3 * 255, so a black pixel adds 1, a white one 0 and RGB(128, 128, 128) about
            // 0.5.
            ink += (765 - GetRValue(c) - GetGValue(c) - GetBValue(c)) / 765.0;
        }
    }
    return ink;
}
