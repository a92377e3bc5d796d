// A font made real: its faces at its size, its metrics, shaping and its glyph cache.
#pragma once

#include "core/TestedInternals.h"

#include "FontFace.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Platform {

struct FontMetrics {
    int Ascent = 0;
    int Descent = 0;
    int Height = 0; // the cell: ascent plus descent
    int InternalLeading = 0;
    int ExternalLeading = 0;
    int AveCharWidth = 0;
    int MaxCharWidth = 0;
    int UnderlinePosition = 0; // pixels below the baseline
    int UnderlineThickness = 1;
    // The face chosen, as GetTextMetricsW and GetTextFaceW describe it.
    BYTE PitchAndFamily = 0;
    BYTE CharSet = ANSI_CHARSET;
    bool Italic = false;
    std::u16string FaceName;
};

// A glyph set down on a line: its face and id, the character it starts from (an index in
// the text shaped), its position in pixels from the start of the line on the baseline, and
// its advance.
struct PlacedGlyph {
    int Face = 0;
    unsigned Id = 0;
    std::size_t Cluster = 0;
    int X = 0;
    int Y = 0;
    int Advance = 0;
};

// Glyphs in the order they stand, left to right.
struct GlyphRun {
    std::vector<PlacedGlyph> Glyphs;
    int Width = 0;
    bool LeftToRight = true; // the glyphs stand in the order of their characters
};

// A stretch of a line in one face, one script and one direction, shaped as one.
struct TextItem {
    std::size_t Start = 0; // in UTF-16 units
    std::size_t End = 0;
    int Face = 0;
    hb_script_t Script = HB_SCRIPT_COMMON;
    std::uint8_t Level = 0; // odd for right to left
};

class PLATFORM_TESTED Font {
public:
    // Matches and opens the description's face. A machine with no usable font gives a
    // font that has metrics and draws nothing.
    explicit Font(const LOGFONTW& description);

    const LOGFONTW& Description() const { return Wanted; }
    const FontMetrics& Metrics() const { return Measures; }

    // One line of text, shaped: characters the face lacks come from another installed
    // face that has them. As GDI sets text, each glyph stands at its own whole-pixel
    // advance, with no kerning and no ligatures: a text is as wide as its characters.
    GlyphRun Shape(std::u16string_view text);
    int Measure(std::u16string_view text) { return Shape(text).Width; }

    // Rendered once, then kept for the life of the font.
    const Glyph& GlyphOf(int face, unsigned id);

private:
    void MeasureFace(LONG height);
    int FaceFor(char32_t character, int current);
    std::vector<TextItem> Itemize(const std::u16string& text);
    int OpenFace(const FaceChoice& choice);

    LOGFONTW Wanted;
    std::shared_ptr<FontLibrary> Library;
    FT_F26Dot6 Em = 0;
    FontMetrics Measures;
    std::vector<std::unique_ptr<FontFace>> Faces; // the matched face first, then fallbacks
    std::unordered_map<char32_t, int> FallbackFaces;
    std::unordered_map<std::uint64_t, Glyph> Glyphs;
    HarfBuzzBuffer Buffer;
    std::array<hb_feature_t, 3> SettingFeatures;
};

} // namespace Platform
