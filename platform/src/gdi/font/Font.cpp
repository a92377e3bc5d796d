// Fonts measured by GDI's rules and shaped as GDI sets text: whole-pixel glyphs, no kerning
// or ligatures, and characters the face lacks taken from another face.
#include "Font.h"
#include "BidiLevels.h"
#include "FaceTraits.h"
#include "platform/gdi.h"
#include "platform/wide.h"

#include <array>
#include <cmath>
#include FT_TRUETYPE_TABLES_H

using namespace Platform;

namespace {

// Taller fonts than this are drawn at this size: they are taller than any screen, and
// one glyph's image stays within a few megabytes.
constexpr double MaxPixelHeight = 2048;

// A face's vertical extent in font units: the cell that GDI's metrics are made from.
struct DesignMetrics {
    double UnitsPerEm = 2048;
    double Ascent = 0;
    double Descent = 0;
};

// Extents come from the OS/2 table's Windows fields when they add up to more than 0, else from the
// face's general ones. FreeType counts a descender below the baseline as negative, so it is
// negated: both extents are distances from the baseline.
DesignMetrics DesignMetricsOf(FT_Face face)
{
    DesignMetrics metrics;
    metrics.UnitsPerEm = face->units_per_EM ? face->units_per_EM : 2048;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        metrics.Ascent = os2->usWinAscent;
        metrics.Descent = os2->usWinDescent;
    } else {
        metrics.Ascent = face->ascender;
        metrics.Descent = -face->descender;
    }
    // MeasureFace divides by the sum of the two, so it has to end above 0. An em of 2048 then
    // gives 1638.4 and 409.6.
    if (metrics.Ascent + metrics.Descent <= 0) {
        metrics.Ascent = metrics.UnitsPerEm * 0.8;
        metrics.Descent = metrics.UnitsPerEm * 0.2;
    }
    return metrics;
}

int Round(double value)
{
    return static_cast<int>(std::lround(value));
}

double PixelHeight(LONG height)
{
    // Only the size is kept; the sign of a height is for MeasureFace to read. The conversion comes
    // before abs because the lowest LONG has no positive counterpart.
    return std::min(std::abs(static_cast<double>(height)), MaxPixelHeight);
}

// A height of 0 asks for the system font's.
LONG RequestedHeight(const LOGFONTW& description)
{
    if (description.lfHeight != 0)
        return description.lfHeight;
    LOGFONTW system {};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof system, &system);
    // The structure was zeroed, so a system font that can't be read also ends at -12, an em of 12
    // pixels.
    return system.lfHeight != 0 ? system.lfHeight : -12;
}

// Reads one character at i and moves i past it, by one or two units; i must be below the text's
// size. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate without its partner is
// returned as it stands.
char32_t NextCharacter(std::u16string_view text, std::size_t& i)
{
    char32_t c = text[i++];
    if (c >= 0xD800 && c < 0xDC00 && i < text.size() && text[i] >= 0xDC00 && text[i] < 0xE000)
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
    return c;
}

// Characters that take whatever face their neighbours have.
bool FollowsNeighbours(char32_t character)
{
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), character)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
    case HB_UNICODE_GENERAL_CATEGORY_CONTROL:
    case HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR:
        return true;
    default:
        return false;
    }
}

// GDI sets no kerning and no ligatures; the features that a script needs to be written at
// all (joining forms, marks) stay.
std::array<hb_feature_t, 3> GdiFeatures()
{
    std::array<hb_feature_t, 3> features {};
    const char* off[] = { "kern=0", "liga=0", "clig=0" };
    for (std::size_t i = 0; i < features.size(); ++i)
        hb_feature_from_string(off[i], -1, &features[i]);
    return features;
}

bool IsNeutral(hb_script_t script)
{
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

} // namespace

namespace Platform {

Font::Font(const LOGFONTW& description)
    : Wanted(description)
    , Library(FontLibrary::The())
    , Buffer(hb_buffer_create())
    , SettingFeatures(GdiFeatures())
{
    LONG height = RequestedHeight(description);
    double heightPixels = PixelHeight(height);
    // A first guess that takes the height as the em: the face has to be open before its design
    // metrics can be read, and MeasureFace then sets the final size.
    Em = static_cast<FT_F26Dot6>(heightPixels * 64);
    if (auto choice = Library->Match(description)) {
        if (auto face = FontFace::Open(*Library, *choice, Wanted, Em))
            Faces.push_back(std::move(face));
    }
    if (Faces.empty()) {
        // Without a face the cell is split by rule: a height of 16 gives an ascent of 13 (12.8
        // rounded) and a descent of 3.
        Measures.Height = static_cast<int>(heightPixels);
        Measures.Ascent = Round(Measures.Height * 0.8);
        Measures.Descent = Measures.Height - Measures.Ascent;
        // Keeps the family in the high four bits and drops the pitch bits.
        Measures.PitchAndFamily = description.lfPitchAndFamily & 0xF0;
        Measures.Italic = description.lfItalic;
        Measures.FaceName = description.lfFaceName;
        return;
    }
    MeasureFace(height);
}

// GDI's rules: a negative height is the em, a positive one the cell; the cell is the
// face's Windows ascent and descent at that size.
void Font::MeasureFace(LONG height)
{
    // Needs an opened face. With an ascent of 1854, a descent of 434 and 2048 units to the em,
    // height 16 gives an em of 917/64 pixels, ascent 13 and descent 3. Height -16 gives an em of
    // 16, ascent 14, descent 3 and so a cell of 17.
    FT_Face face = Faces[0]->Face();
    DesignMetrics design = DesignMetricsOf(face);
    double cell = design.Ascent + design.Descent;
    double heightPixels = PixelHeight(height);
    if (height > 0) {
        Em = static_cast<FT_F26Dot6>(std::lround(heightPixels * 64 * design.UnitsPerEm / cell));
        Faces[0]->Resize(Em);
        Measures.Ascent = Round(design.Ascent * heightPixels / cell);
        // The remainder, not a rounding of its own, so that the two add up to exactly the cell
        // asked for.
        Measures.Descent = static_cast<int>(heightPixels) - Measures.Ascent;
    } else {
        Em = static_cast<FT_F26Dot6>(heightPixels * 64);
        Faces[0]->Resize(Em);
        Measures.Ascent = Round(design.Ascent * heightPixels / design.UnitsPerEm);
        Measures.Descent = Round(design.Descent * heightPixels / design.UnitsPerEm);
    }
    double scale = Em / 64.0 / design.UnitsPerEm;
    Measures.Height = Measures.Ascent + Measures.Descent;
    Measures.InternalLeading = Measures.Height - WholePixels(Em);
    if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
        // The part of the line gap that the Windows cell hasn't already taken up: a gap of 67
        // units with a cell 100 units taller than hhea's leaves -33, which becomes 0.
        double gap = hhea->Line_Gap - (cell - (hhea->Ascender - hhea->Descender));
        Measures.ExternalLeading = std::max(0, Round(gap * scale));
    }
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // Measure renders "x" and caches it, so this must come after Resize; a glyph cached earlier
    // would keep the old size.
    Measures.AveCharWidth = os2 && os2->xAvgCharWidth > 0 ? Round(os2->xAvgCharWidth * scale) : Measure(u"x");
    Measures.MaxCharWidth = Round((face->bbox.xMax - face->bbox.xMin) * scale);
    Measures.UnderlinePosition = std::max(1, Round(-face->underline_position * scale));
    Measures.UnderlineThickness = std::max(1, Round(face->underline_thickness * scale));
    Measures.PitchAndFamily = PitchAndFamilyOf(face);
    Measures.CharSet = CharSetOf(face, Wanted.lfCharSet);
    Measures.Italic = Wanted.lfItalic || (face->style_flags & FT_STYLE_FLAG_ITALIC);
    Measures.FaceName = Utf8ToWide(face->family_name ? face->family_name : "");
}

// Returns an index into Faces. Faces are only ever appended, since FallbackFaces, the glyph keys
// and the text items all hold such indexes. A face that fails to open gives 0, the matched face.
int Font::OpenFace(const FaceChoice& choice)
{
    for (std::size_t i = 0; i < Faces.size(); ++i) {
        if (Faces[i]->Choice().File == choice.File && Faces[i]->Choice().Index == choice.Index)
            return static_cast<int>(i);
    }
    auto face = FontFace::Open(*Library, choice, Wanted, Em);
    if (!face)
        return 0;
    Faces.push_back(std::move(face));
    return static_cast<int>(Faces.size() - 1);
}

int Font::FaceFor(char32_t character, int current)
{
    if (Faces[0]->HasCharacter(character))
        return 0;
    // Asked before the cache and never stored in it, because the answer depends on the text around
    // the character.
    if (FollowsNeighbours(character))
        return current;
    if (auto known = FallbackFaces.find(character); known != FallbackFaces.end())
        return known->second;
    int chosen = 0;
    // 0 can stand for "none yet" here: the matched face was ruled out above, and the search starts
    // at 1.
    for (std::size_t i = 1; i < Faces.size() && !chosen; ++i) {
        if (Faces[i]->HasCharacter(character))
            chosen = static_cast<int>(i);
    }
    if (!chosen) {
        if (auto choice = Library->MatchCharacter(Wanted, character))
            chosen = OpenFace(*choice);
    }
    // A character that no face has is drawn with the matched face's missing-glyph box.
    FallbackFaces.emplace(character, chosen);
    return chosen;
}

std::vector<TextItem> Font::Itemize(const std::u16string& text)
{
    std::vector<char32_t> characters;
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size();) {
        starts.push_back(i);
        characters.push_back(NextCharacter(text, i));
    }
    // A closing entry, so that starts[c + 1] is also valid for the last character. "A", a
    // surrogate pair and "B" give 0, 1, 3, 4.
    starts.push_back(text.size());
    std::vector<std::uint8_t> levels = BidiLevels(characters);

    std::vector<TextItem> items;
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    for (std::size_t c = 0; c < characters.size(); ++c) {
        int face = FaceFor(characters[c], items.empty() ? 0 : items.back().Face);
        hb_script_t script = hb_unicode_script(unicode, characters[c]);
        if (!items.empty()) {
            TextItem& last = items.back();
            // A neutral character joins the item before it, whatever its script.
            bool sameScript = IsNeutral(script) || IsNeutral(last.Script) || last.Script == script;
            if (last.Face == face && last.Level == levels[c] && sameScript) {
                last.End = starts[c + 1];
                // An item opened by neutral characters takes the first real script it meets:
                // "(abc" starts as common and becomes Latin. A different script after that opens a
                // new item.
                if (!IsNeutral(script))
                    last.Script = script;
                continue;
            }
        }
        items.push_back(
            TextItem { starts[c], starts[c + 1], face, IsNeutral(script) ? HB_SCRIPT_COMMON : script, levels[c] });
    }
    return items;
}

GlyphRun Font::Shape(std::u16string_view original)
{
    GlyphRun run;
    if (Faces.empty() || original.empty() || !Buffer)
        return run;
    std::u16string text(original);
    std::vector<TextItem> items = Itemize(text);
    std::vector<std::uint8_t> levels;
    for (const TextItem& item : items)
        levels.push_back(item.Level);

    int pen = 0;
    hb_buffer_t* buffer = Buffer.get();
    // The pen only moves right, so items are taken in the order they stand, not the order of the
    // text.
    for (std::size_t index : VisualOrder(levels)) {
        run.LeftToRight = run.LeftToRight && items[index].Level == 0;
        const TextItem& item = items[index];
        hb_buffer_clear_contents(buffer);
        // The whole text is passed with the item as a window into it: the shaper sees the
        // neighbouring characters for joining forms, and clusters are indexes into the whole text.
        hb_buffer_add_utf16(buffer, reinterpret_cast<const std::uint16_t*>(text.data()), static_cast<int>(text.size()),
            static_cast<unsigned>(item.Start), static_cast<int>(item.End - item.Start));
        hb_buffer_set_direction(buffer, item.Level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        if (item.Script != HB_SCRIPT_COMMON)
            hb_buffer_set_script(buffer, item.Script);
        // Fills in only what is still unset, such as the script of an item that stayed common; the
        // direction set above is kept.
        hb_buffer_guess_segment_properties(buffer);
        const FontFace& face = *Faces[item.Face];
        hb_shape(face.Shaper(), buffer, SettingFeatures.data(), static_cast<unsigned>(SettingFeatures.size()));
        unsigned count = 0;
        hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        for (unsigned g = 0; g < count; ++g) {
            // A glyph that the shaper set on another (a mark) keeps its place there.
            int advance = positions[g].x_advance ? GlyphOf(item.Face, infos[g].codepoint).Advance : 0;
            // The advance is the rendered glyph's, not the shaper's, so it includes any widening
            // from synthesised bold. HarfBuzz's y grows upwards, hence the minus.
            run.Glyphs.push_back(PlacedGlyph { item.Face, infos[g].codepoint, infos[g].cluster,
                pen + WholePixels(positions[g].x_offset), -WholePixels(positions[g].y_offset), advance });
            pen += advance;
        }
    }
    run.Width = pen;
    return run;
}

const Glyph& Font::GlyphOf(int face, unsigned id)
{
    // Face in the high half, glyph id in the low: face 1, id 5 is 0x100000005.
    std::uint64_t key = (static_cast<std::uint64_t>(face) << 32) | id;
    auto found = Glyphs.find(key);
    if (found == Glyphs.end())
        found = Glyphs.emplace(key, Faces[face]->Render(id)).first;
    // An unordered_map doesn't move its elements when it grows, so references handed out earlier
    // stay valid.
    return found->second;
}

} // namespace Platform
