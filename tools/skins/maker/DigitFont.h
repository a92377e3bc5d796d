// The font the digits are cut from: found by fontconfig, opened and rendered by FreeType.
#pragma once

#include "Coverage.h"
#include "Result.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The widest and tallest of the ten digits, in font units (the em is UnitsPerEm).
struct DigitMetrics {
    int UnitsPerEm = 0;
    long Advance = 0; // the widest advance
    long InkWidth = 0; // the widest ink
    long Top = 0; // the highest ink above the baseline
    long Bottom = 0; // the lowest ink below the baseline, as a positive depth
};

// A glyph's anti-aliased ink, placed relative to the pen on the baseline.
struct GlyphInk {
    int Left = 0; // from the pen right to the ink's left edge
    int Top = 0; // from the baseline up to the ink's top edge
    Coverage Ink;
};

class DigitFont {
public:
    // The font file at that path when there is one, else the face fontconfig gives for the
    // pattern ("DejaVu Sans:bold"), its nearest match when the machine lacks it. A failure
    // when no scalable face with all ten digits can be opened.
    static Result<std::unique_ptr<DigitFont>> Open(const std::string& fileOrPattern);

    const std::string& File() const { return Path; }
    // The face's family name, as the font file gives it.
    std::string Family() const;
    const DigitMetrics& Metrics() const { return Measures; }

    // The character at an em size of `pixels`, lightly hinted; nothing when FreeType fails.
    std::optional<GlyphInk> Render(char32_t character, int pixels) const;
    // A short text set on one baseline, each character after the advance of the one before.
    std::optional<GlyphInk> RenderText(std::u32string_view text, int pixels) const;

private:
    struct LibraryDone {
        void operator()(FT_Library library) const { FT_Done_FreeType(library); }
    };
    struct FaceDone {
        void operator()(FT_Face face) const { FT_Done_Face(face); }
    };

    DigitFont() = default;
    bool MeasureDigits();

    // The face is declared after the library so that it goes first.
    std::unique_ptr<FT_LibraryRec_, LibraryDone> Library;
    std::unique_ptr<FT_FaceRec_, FaceDone> Face;
    std::string Path;
    DigitMetrics Measures;
};
