// One face of a font opened at the font's size: shaping, synthesised styles, glyph images.
#pragma once

#include "FontLibrary.h"
#include "HarfBuzz.h"
#include "gdi/Pixman.h"

#include <cstdint>
#include <memory>
#include <vector>

enum class GlyphRendering {
    Grey, // anti-aliased
    Subpixel, // one coverage per colour channel
    Plain, // every pixel on or off
};

// A glyph's coverage, placed relative to its pen position on the baseline.
struct Glyph {
    int Left = 0; // from the pen position right to the image's left edge
    int Top = 0; // from the baseline up to the image's top edge
    int Width = 0;
    int Height = 0;
    // Coverage for pixman: a8 rows, or for subpixel glyphs a8r8g8b8 with component alpha.
    std::vector<std::uint32_t> Storage;
    PixmanImage Mask; // null when the glyph has no pixels (a space)
};

class FontFace {
public:
    // Opens the chosen face at emSize (26.6 pixels), to be made bold or italic where the
    // description asks for it and the face is neither. Null when the file can't be opened
    // or can't be scaled.
    static std::unique_ptr<FontFace> Open(FT_Library library, const FaceChoice& choice, const LOGFONTW& description,
        FT_F26Dot6 emSize, GlyphRendering rendering);

    FT_Face Face() const { return FreeTypeFaceHandle.get(); }
    hb_font_t* Shaper() const { return ShaperFont.get(); }
    const FaceChoice& Choice() const { return Chosen; }
    bool HasCharacter(char32_t character) const;

    // Sets the em size (26.6 pixels). False when the face can't take it.
    bool Resize(FT_F26Dot6 emSize);

    // What synthesised bold adds to each advance (26.6), 0 for a face that is bold itself.
    FT_Pos ExtraAdvance() const { return BoldStrength; }

    Glyph Render(unsigned glyphId) const;

private:
    FontFace() = default;

    FreeTypeFace FreeTypeFaceHandle;
    HarfBuzzFont ShaperFont;
    FaceChoice Chosen;
    GlyphRendering Rendering = GlyphRendering::Grey;
    FT_Int32 LoadFlags = 0;
    bool MakeBold = false;
    bool MakeItalic = false;
    FT_Pos BoldStrength = 0;
};
