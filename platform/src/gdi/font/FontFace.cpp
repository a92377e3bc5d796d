// Glyphs of one face rendered as the quality asked for renders them, with the bold and
// italic the face lacks synthesised from its outlines.
#include "FontFace.h"

#include "gdi/GreySmoothing.h"
#include "platform/gdi.h"

#include <algorithm>
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

using namespace Platform;

namespace {

// The slant of a synthesised italic: x grows by a fifth of the height above the baseline.
constexpr FT_Matrix ObliqueShear { 0x10000, 0x3333, 0, 0x10000 };

// RenderingFor and TakesBitmaps must both treat this value like CLEARTYPE_QUALITY, or strikes
// would turn up among subpixel glyphs.
constexpr BYTE ClearTypeNatural = 6;

GlyphRendering RenderingFor(BYTE quality)
{
    if (quality == CLEARTYPE_QUALITY || quality == ClearTypeNatural)
        return GlyphRendering::Subpixel;
    if (quality == NONANTIALIASED_QUALITY)
        return GlyphRendering::Plain;
    return GlyphRendering::Grey;
}

// Qualities that ask for smoothing by name refuse strikes; the others, the default among them,
// accept them.
bool TakesBitmaps(BYTE quality)
{
    return quality != ANTIALIASED_QUALITY && quality != CLEARTYPE_QUALITY && quality != ClearTypeNatural;
}

// The hinting target has to go with the mode that RenderModeFor picks, since outlines hinted for
// one kind of pixel come out uneven in another.
FT_Int32 LoadFlagsFor(GlyphRendering rendering)
{
    switch (rendering) {
    case GlyphRendering::Subpixel:
        return FT_LOAD_TARGET_LCD;
    case GlyphRendering::Plain:
        return FT_LOAD_TARGET_MONO;
    case GlyphRendering::Grey:
        break;
    }
    return FT_LOAD_TARGET_NORMAL;
}

FT_Render_Mode RenderModeFor(GlyphRendering rendering)
{
    switch (rendering) {
    case GlyphRendering::Subpixel:
        return FT_RENDER_MODE_LCD;
    case GlyphRendering::Plain:
        return FT_RENDER_MODE_MONO;
    case GlyphRendering::Grey:
        break;
    }
    return FT_RENDER_MODE_NORMAL;
}

std::uint8_t CoverageAt(const FT_Bitmap& bitmap, int x, int y)
{
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
        return ((row[x / 8] >> (7 - x % 8)) & 1) * 255;
    return row[x];
}

// Single coverage bytes, from grey or one-bit rows, in rows padded to 4 bytes for pixman.
void StoreCoverage(const FT_Bitmap& bitmap, Glyph& glyph)
{
    int stride = (glyph.Width + 3) & ~3;
    glyph.Storage.assign(static_cast<std::size_t>(stride / 4) * glyph.Height, 0);
    auto* rows = reinterpret_cast<std::uint8_t*>(glyph.Storage.data());
    for (int y = 0; y < glyph.Height; ++y) {
        for (int x = 0; x < glyph.Width; ++x)
            rows[y * stride + x] = CoverageAt(bitmap, x, y);
    }
    glyph.Mask.reset(pixman_image_create_bits(PIXMAN_a8, glyph.Width, glyph.Height, glyph.Storage.data(), stride));
}

// Grey smoothing draws GDI's coverage levels, taken once here.
void StoreLevels(const FT_Bitmap& bitmap, Glyph& glyph)
{
    glyph.Levels.resize(static_cast<std::size_t>(glyph.Width) * glyph.Height);
    for (int y = 0; y < glyph.Height; ++y) {
        for (int x = 0; x < glyph.Width; ++x)
            glyph.Levels[static_cast<std::size_t>(y) * glyph.Width + x] = GreyLevelOf(CoverageAt(bitmap, x, y));
    }
}

// Red, green and blue coverage bytes side by side, as one a8r8g8b8 pixel each.
void StoreSubpixelCoverage(const FT_Bitmap& bitmap, Glyph& glyph)
{
    glyph.Storage.assign(static_cast<std::size_t>(glyph.Width) * glyph.Height, 0);
    for (int y = 0; y < glyph.Height; ++y) {
        const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < glyph.Width; ++x) {
            std::uint32_t r = source[3 * x], g = source[3 * x + 1], b = source[3 * x + 2];
            // Alpha is the strongest of the three: 10, 200 and 30 give 200.
            std::uint32_t a = std::max({ r, g, b });
            glyph.Storage[static_cast<std::size_t>(y) * glyph.Width + x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    glyph.Mask.reset(
        pixman_image_create_bits(PIXMAN_a8r8g8b8, glyph.Width, glyph.Height, glyph.Storage.data(), glyph.Width * 4));
    // Without component alpha, pixman would use only the alpha byte of the mask and the three
    // colours would get the same coverage.
    if (glyph.Mask)
        pixman_image_set_component_alpha(glyph.Mask.get(), 1);
}

bool IsBoldFace(FT_Face face)
{
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    return (face->style_flags & FT_STYLE_FLAG_BOLD) || (os2 && os2->usWeightClass >= FW_SEMIBOLD);
}

} // namespace

namespace Platform {

std::unique_ptr<FontFace> FontFace::Open(
    FontLibrary& library, const FaceChoice& choice, const LOGFONTW& description, FT_F26Dot6 emSize)
{
    FT_Face face = nullptr;
    if (!library.FreeType() || FT_New_Face(library.FreeType(), choice.File.c_str(), choice.Index, &face) != 0)
        return nullptr;
    std::unique_ptr<FontFace> opened(new FontFace);
    opened->FreeTypeFaceHandle.reset(face);
    if (!FT_IS_SCALABLE(face))
        return nullptr;
    opened->Chosen = choice;
    opened->Rendering = RenderingFor(description.lfQuality);
    opened->QualityTakesBitmaps = TakesBitmaps(description.lfQuality);
    opened->MakeItalic = description.lfItalic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
    opened->WantsBold = description.lfWeight >= FW_SEMIBOLD;
    if (opened->WantsBold && IsBoldFace(face)) {
        opened->Library = &library;
        opened->EmboldenOutlines = !library.BolderOutlines(choice);
    } else if (opened->WantsBold) {
        // As the font mapper does for a family without a bold.
        opened->EmboldenOutlines = true;
        opened->WidenAdvances = true;
    }
    opened->ShaperFont.reset(hb_ft_font_create_referenced(face));
    if (!opened->ShaperFont || !opened->Resize(emSize))
        return nullptr;
    return opened;
}

// A strike is drawn only where it shows the style asked for: a slant is made from
// outlines, and bold comes from a strike only where that strike is bolder.
bool FontFace::DrawsStrike(int pixels) const
{
    if (!QualityTakesBitmaps || MakeItalic)
        return false;
    if (!WantsBold)
        return true;
    return Library && HasStrike(Face(), pixels) && Library->BolderStrike(Chosen, pixels);
}

bool FontFace::Resize(FT_F26Dot6 emSize)
{
    emSize = std::max<FT_F26Dot6>(emSize, 1);
    // At 72 dots per inch a point is a pixel, so emSize counts 64ths of a pixel.
    if (FT_Set_Char_Size(Face(), 0, emSize, 72, 72) != 0)
        return false;
    LoadFlags = LoadFlagsFor(Rendering) | (DrawsStrike(WholePixels(emSize)) ? 0 : FT_LOAD_NO_BITMAP);
    hb_ft_font_set_load_flags(Shaper(), LoadFlags);
    // HarfBuzz keeps its own scale and must be told after each change of size, or it would shape
    // at the old one.
    hb_ft_font_changed(Shaper());
    // For 20 pixels, 1280 / 16 + 32 = 112 is cut to 64, one pixel; for 48 pixels, 3072 / 16 + 32 =
    // 224 is cut to 192, three.
    if (EmboldenOutlines) {
        // A 16th of the size, about what a bold face adds to its stems, in whole pixels
        // (one at least), which keeps hinted stems sharp.
        BoldStrength = std::max<FT_Pos>(64, (emSize / 16 + 32) & ~63);
    }
    return true;
}

bool FontFace::HasCharacter(char32_t character) const
{
    // Index 0 is the missing-glyph box, so it counts as not having the character.
    return FT_Get_Char_Index(Face(), character) != 0;
}

Glyph FontFace::Render(unsigned glyphId) const
{
    Glyph glyph;
    FT_Face face = Face();
    if (FT_Load_Glyph(face, glyphId, LoadFlags) != 0)
        return glyph;
    FT_GlyphSlot slot = face->glyph;
    glyph.Advance = WholePixels(slot->advance.x);
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (MakeItalic)
            FT_Outline_Transform(&slot->outline, &ObliqueShear);
        if (BoldStrength) {
            if (WidenAdvances)
                glyph.Advance += WholePixels(BoldStrength);
            // Widened to the right only, like a glyph drawn twice a pixel apart.
            FT_Outline_EmboldenXY(&slot->outline, BoldStrength, 0);
            FT_Outline_Translate(&slot->outline, BoldStrength / 2, 0);
        }
    }
    if (FT_Render_Glyph(slot, RenderModeFor(Rendering)) != 0)
        return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.Left = slot->bitmap_left;
    glyph.Top = slot->bitmap_top;
    glyph.Height = static_cast<int>(bitmap.rows);
    switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_GRAY:
    case FT_PIXEL_MODE_MONO:
        glyph.Width = static_cast<int>(bitmap.width);
        if (glyph.Width <= 0 || glyph.Height <= 0)
            break;
        if (Rendering == GlyphRendering::Grey)
            StoreLevels(bitmap, glyph);
        else
            StoreCoverage(bitmap, glyph);
        break;
    case FT_PIXEL_MODE_LCD:
        glyph.Width = static_cast<int>(bitmap.width / 3);
        if (glyph.Width > 0 && glyph.Height > 0)
            StoreSubpixelCoverage(bitmap, glyph);
        break;
    default:
        break;
    }
    return glyph;
}

} // namespace Platform
