// Faces found through fontconfig, with the platform's own font folders, and each match kept,
// so that a description is searched for once.
#include "FontLibrary.h"
#include "FaceBoldness.h"
#include "platform/wide.h"

#include <algorithm>
#include <iterator>

#include FT_LCD_FILTER_H

using namespace Platform;

namespace {

// fonts-wine keeps its faces (Tahoma among them) in a folder that fontconfig doesn't list
// by itself. Its bitmap fonts are left out: they come in a few fixed sizes only.
constexpr const char* PlatformFontConfig = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/wine/fonts</dir>
  <selectfont>
    <rejectfont><glob>/usr/share/wine/fonts/*.fon</glob></rejectfont>
  </selectfont>
</fontconfig>
)";

} // namespace

namespace Platform {

std::shared_ptr<FontLibrary> FontLibrary::The()
{
    static std::shared_ptr<FontLibrary> library(new FontLibrary);
    return library;
}

FontLibrary::FontLibrary()
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0) {
        Library.reset(library);
        FT_Library_SetLcdFilter(library, FT_LCD_FILTER_DEFAULT);
    }
    Config.reset(FcInitLoadConfig());
    if (Config) {
        FcConfigParseAndLoadFromMemory(Config.get(), reinterpret_cast<const FcChar8*>(PlatformFontConfig), FcFalse);
        FcConfigBuildFonts(Config.get());
    }
}

FontLibrary::~FontLibrary()
{
    Config.reset();
    // Frees what fontconfig keeps for every configuration (its caches of font folders).
    FcFini();
}

FontconfigPattern FontLibrary::Pattern(const LOGFONTW& description) const
{
    FontconfigPattern pattern(FcPatternCreate());
    if (!pattern)
        return pattern;
    std::string face = WideToUtf8(description.lfFaceName);
    if (!face.empty())
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    LONG weight = description.lfWeight == FW_DONTCARE ? FW_NORMAL : description.lfWeight;
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, description.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    return pattern;
}

FontconfigPattern FontLibrary::BestMatch(FcPattern* pattern) const
{
    FcConfigSubstitute(Config.get(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    return FontconfigPattern(FcFontMatch(Config.get(), pattern, &result));
}

// NOTE: the match's own weight and slant are not the face's: fontconfig's configuration
// marks a face it would embolden or slant as bold or oblique. Faces tell their style
// themselves when they are opened.
std::optional<FaceChoice> FontLibrary::Describe(FcPattern* match)
{
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch)
        return std::nullopt;
    FaceChoice choice;
    choice.File = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &choice.Index);
    return choice;
}

std::optional<FaceChoice> FontLibrary::Match(const LOGFONTW& description) const
{
    const auto* name = std::begin(description.lfFaceName);
    MatchKey key { std::u16string(name, std::find(name, std::end(description.lfFaceName), u'\0')),
        description.lfWeight == FW_DONTCARE ? FW_NORMAL : description.lfWeight, description.lfItalic != 0 };
    if (auto known = Matches.find(key); known != Matches.end())
        return known->second;
    FontconfigPattern pattern = Config ? Pattern(description) : nullptr;
    if (!pattern)
        return std::nullopt;
    FontconfigPattern match = BestMatch(pattern.get());
    return Matches.emplace(std::move(key), Describe(match.get())).first->second;
}

std::optional<FaceChoice> FontLibrary::MatchCharacter(const LOGFONTW& description, char32_t character) const
{
    FontconfigPattern pattern = Config ? Pattern(description) : nullptr;
    FontconfigCharSet wanted(FcCharSetCreate());
    if (!pattern || !wanted)
        return std::nullopt;
    FcCharSetAddChar(wanted.get(), character);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
    FontconfigPattern match = BestMatch(pattern.get());
    // The nearest match can still lack the character when no installed face has it.
    FcCharSet* has = nullptr;
    if (!match || FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &has) != FcResultMatch
        || !FcCharSetHasChar(has, character))
        return std::nullopt;
    return Describe(match.get());
}

const FaceBoldness& FontLibrary::BoldnessOf(const FaceChoice& bold, FT_Face face)
{
    std::pair key { bold.File, bold.Index };
    if (auto known = Boldness.find(key); known != Boldness.end())
        return known->second;
    LOGFONTW regular {};
    regular.lfWeight = FW_NORMAL;
    regular.lfItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) ? 1 : 0;
    std::u16string family = Utf8ToWide(face->family_name ? face->family_name : "");
    wcsncpy(regular.lfFaceName, family.c_str(), LF_FACESIZE - 1);
    FaceBoldness boldness = CompareBoldness(FreeType(), bold, Match(regular));
    return Boldness.emplace(std::move(key), std::move(boldness)).first->second;
}

} // namespace Platform
