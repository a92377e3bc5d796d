// The look of the default skin: where its parts stand, and how its images are painted.
#pragma once

#include "Canvas.h"
#include "DigitFont.h"

#include <optional>
#include <string>

// Every length in pixels of the images at their scale; each is the same multiple of the
// scale-1 figure, so that a set made at scale 2 is exactly twice the size.
struct SkinLayout {
    int Scale = 1;
    int DigitEm = 0; // the digits' em size
    int CellWidth = 0; // every digit image is this size
    int CellHeight = 0;
    int Baseline = 0; // from a digit image's top
    int InkTop = 0; // the tallest digit's top, from a digit image's top
    int InkHeight = 0;
    int BackWidth = 0;
    int BackHeight = 0;
    int OffsetX1 = 0; // the skin file's offsets
    int OffsetX2 = 0;
    int OffsetY = 0;
};

// The layout for the font's digits at a scale (1 for 96 dpi, 2 for 192 dpi).
SkinLayout LayOutSkin(const DigitMetrics& digits, int scale);

// "back.png": the panel behind the digits, carrying the colon between hours and minutes.
Canvas PaintBack(const SkinLayout& layout);

// "0.png" … "9.png"; nothing when the font can't render the digit.
std::optional<Canvas> PaintDigit(const DigitFont& font, const SkinLayout& layout, int digit);

// "skin.txt", with CR LF line ends.
std::string SkinFileText(const SkinLayout& layout);
