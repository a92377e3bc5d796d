// One face of a font opened at the font's size: shaping, synthesised styles, glyph images.
#pragma once

#include "FontLibrary.h"
#include "HarfBuzz.h"
#include "gdi/Pixman.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform {

enum class GlyphRendering {
    Grey, // anti-aliased
    Subpixel, // one coverage per colour channel
    Plain, // every pixel on or off
};

// A glyph's coverage, placed relative to its pen position on the baseline.
struct Glyph {
    int Advance = 0; // whole pixels to the next glyph's pen position
    int Left = 0; // from the pen position right to the image's left edge
    int Top = 0; // from the baseline up to the image's top edge
    int Width = 0;
    int Height = 0;
    // A grey glyph's coverage: a level (0 to 16, see GreySmoothing.h) a pixel, Width to a row.
    std::vector<std::uint8_t> Levels;
    // The other glyphs' coverage, for pixman: a8 rows, or for subpixel glyphs a8r8g8b8 with
    // component alpha.
    std::vector<std::uint32_t> Storage;
    PixmanImage Mask; // null for a grey glyph, and when the glyph has no pixels (a space)
};

class FontFace {
public:
    // Opens the chosen face at emSize (26.6 pixels), drawn as the description's quality
    // asks, made bold or italic where the description asks for it and the face doesn't
    // draw it so. Null when the file can't be opened or can't be scaled.
    static std::unique_ptr<FontFace> Open(
        FontLibrary& library, const FaceChoice& choice, const LOGFONTW& description, FT_F26Dot6 emSize);

    FT_Face Face() const { return FreeTypeFaceHandle.get(); }
    hb_font_t* Shaper() const { return ShaperFont.get(); }
    const FaceChoice& Choice() const { return Chosen; }
    bool HasCharacter(char32_t character) const;

    // Sets the em size (26.6 pixels), and with it whether the face's bitmap strike of that
    // size is drawn. False when the face can't take it.
    bool Resize(FT_F26Dot6 emSize);

    // The glyph's image and its advance, as drawn and as measured.
    Glyph Render(unsigned glyphId) const;

private:
    FontFace() = default;
    bool DrawsStrike(int pixels) const;

    FreeTypeFace FreeTypeFaceHandle;
    HarfBuzzFont ShaperFont;
    FaceChoice Chosen;
    GlyphRendering Rendering = GlyphRendering::Grey;
    // Smoothed qualities draw outlines only; the others draw a face's bitmap strike of
    // the size where it has one.
    bool QualityTakesBitmaps = true;
    FT_Int32 LoadFlags = 0;
    bool WantsBold = false;
    bool MakeItalic = false;
    bool EmboldenOutlines = false;
    // A face with no bold of its own is widened by its emboldening; a bold face whose
    // outlines are the regular ones has the bold advances already.
    bool WidenAdvances = false;
    // Where a face that calls itself bold is asked what it draws bold; null for the others.
    FontLibrary* Library = nullptr;
    FT_Pos BoldStrength = 0;
};

} // namespace Platform
