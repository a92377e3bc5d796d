// Where the parts of a skin stand: the sizes of its images and the skin file's offsets.
#pragma once

#include "DigitFont.h"
#include "SkinLook.h"
#include "SkinRecipe.h"

// The seven-segment digits' shape: their upright width as a share of their height, and
// their lean to the right per pixel up.
constexpr float SegmentWidthShare = 0.50f;
constexpr float SegmentSlant = 0.08f;

// Every length in pixels of the images at their scale; each is the same multiple of the
// scale-1 figure, so that a set made at scale 2 is exactly twice the size.
struct SkinLayout {
    int Scale = 1;
    int Pad = 0; // room around the ink for its soft edge and its shadow
    int DigitEm = 0; // the font digits' em size
    int CellWidth = 0; // every digit image is this size
    int CellHeight = 0;
    int InkTop = 0; // the tallest digit's top, from a digit image's top
    int InkHeight = 0;
    int Baseline = 0; // of the font digits, from a digit image's top
    int ColonGap = 0; // between the hours' cells and the minutes'
    int MarkEm = 0; // the AM and PM marks' em size
    int MarkWidth = 0; // am.png and pm.png are this size
    int MarkHeight = 0;
    int MarkBaseline = 0;
    int BackWidth = 0;
    int BackHeight = 0;
    int OffsetX1 = 0; // the skin file's offsets
    int OffsetX2 = 0;
    int OffsetY = 0;
    int OffsetXAmPm = 0;
    int OffsetYAmPm = 0;
    int OffsetX3 = 0; // the seconds', with Seconds
    int OffsetY3 = 0;
};

// The recipe of the seconds' digits: half the height, the rest alike.
SkinRecipe SecondsRecipe(const SkinRecipe& recipe);

// The layout of a skin: its font digits from the digits' font (null for segments), its
// marks from the marks' font.
SkinLayout LayOutSkin(const SkinRecipe& recipe, const SkinLook& look, const DigitFont* digits, const DigitFont& marks);
