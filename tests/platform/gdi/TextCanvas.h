// A canvas to draw text on, and the fonts the text tests draw with.
#pragma once

#include "support/GdiCanvas.h"

HFONT MakeFont(
    const char16_t* face, LONG height, LONG weight = FW_NORMAL, BYTE italic = 0, BYTE quality = NONANTIALIASED_QUALITY);

// A white canvas with one font selected, drawing black text on a transparent background.
class TextCanvas : public GdiCanvas {
public:
    TextCanvas(int width, int height, HFONT font);
    ~TextCanvas();

    // Selects the font in place of the last one, which is deleted.
    void Use(HFONT font);
    int Draw(const char16_t* text, RECT rect, UINT format);
    RECT Measure(const char16_t* text, RECT rect, UINT format);
    int Extent(const char16_t* text);
    // How dark the canvas is, in pixels' worth of black.
    double Ink() const;

private:
    HGDIOBJ Previous = nullptr;
    HFONT Font = nullptr;
};
