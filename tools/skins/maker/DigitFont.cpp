/*
 * Finds a font file, opens it with FreeType and turns characters into coverage grids. Open takes a
 * path as it stands or asks fontconfig through MatchFont, then has MeasureDigits reject a face
 * that lacks a digit. RenderText builds on Render and also reads the advance that Render leaves in
 * the face's glyph slot. That slot and the pixel size belong to the one face and change even in
 * these const methods, so two threads must not render from the same font at once.
 */
#include "DigitFont.h"

#include <algorithm>
#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <vector>

namespace {

struct FontconfigConfigDestroy {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct FontconfigPatternDestroy {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using FontconfigPattern = std::unique_ptr<FcPattern, FontconfigPatternDestroy>;

struct FontFile {
    std::string Path;
    int Index = 0;
};

std::optional<FontFile> MatchFont(const std::string& name)
{
    std::optional<FontFile> found;
    {
        // This inner block ends the lives of the configuration and the patterns before FcFini
        // below.
        std::unique_ptr<FcConfig, FontconfigConfigDestroy> config(FcInitLoadConfigAndFonts());
        FontconfigPattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str())));
        if (config && pattern) {
            // The match needs both substitutions made first: the configuration's rules, then
            // defaults for what the pattern leaves open.
            FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
            FcDefaultSubstitute(pattern.get());
            FcResult result = FcResultNoMatch;
            FontconfigPattern match(FcFontMatch(config.get(), pattern.get(), &result));
            FcChar8* file = nullptr;
            int index = 0;
            if (match && FcPatternGetString(match.get(), FC_FILE, 0, &file) == FcResultMatch) {
                FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
                // The string belongs to match, so it is copied into FontFile before match goes.
                // The index picks a face within a collection and stays 0 when none is given.
                found = FontFile { reinterpret_cast<const char*>(file), index };
            }
        }
    }
    // Lets the caches go too, once nothing of fontconfig's is held.
    FcFini();
    return found;
}

}

Result<std::unique_ptr<DigitFont>> DigitFont::Open(const std::string& fileOrPattern)
{
    std::error_code ignored;
    std::optional<FontFile> file;
    if (std::filesystem::is_regular_file(fileOrPattern, ignored))
        file = FontFile { fileOrPattern, 0 };
    else
        file = MatchFont(fileOrPattern);
    if (!file)
        return Failure { "fontconfig finds no font for \"" + fileOrPattern + "\"" };

    std::unique_ptr<DigitFont> font(new DigitFont);
    font->Path = file->Path;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return Failure { "FreeType can't start" };
    // Owned at once, so that each early return below releases it.
    font->Library.reset(library);
    FT_Face face = nullptr;
    if (FT_New_Face(library, file->Path.c_str(), file->Index, &face) != 0)
        return Failure { "FreeType can't open " + file->Path };
    font->Face.reset(face);
    if (!FT_IS_SCALABLE(face) || !font->MeasureDigits())
        return Failure { file->Path + " is not a scalable font with the ten digits" };
    return font;
}

std::string DigitFont::Family() const
{
    return Face->family_name ? Face->family_name : "";
}

bool DigitFont::MeasureDigits()
{
    FT_Face face = Face.get();
    Measures.UnitsPerEm = face->units_per_EM;
    for (char32_t digit = U'0'; digit <= U'9'; ++digit) {
        // Glyph index 0 means the face lacks the character. Loading without scaling gives the
        // metrics in font units, so they hold for any pixel size.
        if (FT_Get_Char_Index(face, digit) == 0 || FT_Load_Char(face, digit, FT_LOAD_NO_SCALE) != 0)
            return false;
        const FT_Glyph_Metrics& metrics = face->glyph->metrics;
        Measures.Advance = std::max(Measures.Advance, metrics.horiAdvance);
        Measures.InkWidth = std::max(Measures.InkWidth, metrics.width);
        Measures.Top = std::max(Measures.Top, metrics.horiBearingY);
        // A digit 1500 high whose top is 1480 above the baseline reaches 20 below it.
        Measures.Bottom = std::max(Measures.Bottom, metrics.height - metrics.horiBearingY);
    }
    return Measures.UnitsPerEm > 0;
}

std::optional<GlyphInk> DigitFont::Render(char32_t character, int pixels) const
{
    FT_Face face = Face.get();
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0
        || FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
        return std::nullopt;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return std::nullopt;

    GlyphInk glyph { slot->bitmap_left, slot->bitmap_top,
        Coverage(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows)) };
    float levels = static_cast<float>(bitmap.num_grays - 1);
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        // Rows lie pitch bytes apart, which may be more than the width.
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        for (unsigned x = 0; x < bitmap.width; ++x)
            glyph.Ink.Set(static_cast<int>(x), static_cast<int>(y), row[x] / levels);
    }
    return glyph;
}

std::optional<GlyphInk> DigitFont::RenderText(std::u32string_view text, int pixels) const
{
    struct Placed {
        int Pen;
        GlyphInk Glyph;
    };
    std::vector<Placed> glyphs;
    int pen = 0;
    for (char32_t character : text) {
        std::optional<GlyphInk> glyph = Render(character, pixels);
        if (!glyph)
            return std::nullopt;
        glyphs.push_back({ pen, std::move(*glyph) });
        // The advance is in 64ths of a pixel and is rounded to whole ones: 680 gives (680 + 32) >>
        // 6 = 11. It has to be read before the next Render replaces the glyph.
        pen += static_cast<int>((Face->glyph->advance.x + 32) >> 6);
    }
    if (glyphs.empty())
        return std::nullopt;
    // top and bottom start at the baseline, so the line's box reaches it even when no ink does.
    int left = glyphs.front().Pen + glyphs.front().Glyph.Left, right = left, top = 0, bottom = 0;
    for (const Placed& placed : glyphs) {
        left = std::min(left, placed.Pen + placed.Glyph.Left);
        right = std::max(right, placed.Pen + placed.Glyph.Left + placed.Glyph.Ink.Width());
        top = std::max(top, placed.Glyph.Top);
        bottom = std::max(bottom, placed.Glyph.Ink.Height() - placed.Glyph.Top);
    }
    GlyphInk line { left, top, Coverage(right - left, top + bottom) };
    // In a line whose top is 12, a glyph with Top 9 goes 3 rows down, which keeps them on one
    // baseline.
    for (const Placed& placed : glyphs)
        line.Ink.Add(placed.Glyph.Ink, placed.Pen + placed.Glyph.Left - left, top - placed.Glyph.Top);
    return line;
}
