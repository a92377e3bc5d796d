// Faces found through fontconfig, with the platform's own font folders, and each match kept,
// so that a description is searched for once.
#include "FontLibrary.h"
#include "FaceBoldness.h"
#include "platform/wide.h"

#include <algorithm>
#include <cmath>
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

FontLibrary::BoldFace& FontLibrary::BoldFaceOf(const FaceChoice& bold)
{
    std::pair key { bold.File, bold.Index };
    if (auto known = BoldFaces.find(key); known != BoldFaces.end())
        return known->second;
    return BoldFaces.emplace(std::move(key), BoldFace { RegularOf(bold), {}, {} }).first->second;
}

bool FontLibrary::BolderOutlines(const FaceChoice& bold)
{
    BoldFace& face = BoldFaceOf(bold);
    if (!face.Regular)
        return true;
    if (!face.Outlines)
        face.Outlines = OutlinesBolder(FreeType(), bold, *face.Regular);
    return *face.Outlines;
}

bool FontLibrary::BolderStrike(const FaceChoice& bold, int pixels)
{
    BoldFace& face = BoldFaceOf(bold);
    if (!face.Regular)
        return true;
    auto known = face.Strikes.find(pixels);
    if (known == face.Strikes.end())
        known = face.Strikes.emplace(pixels, StrikeBolder(FreeType(), bold, *face.Regular, pixels)).first;
    return known->second;
}

// The face of the bold one's family, slant and width nearest to the regular weight, from
// the faces fontconfig knows (a match by the family's name would also weigh every rule of
// the configuration, for a face that has to be of the same family anyway).
std::optional<FaceChoice> FontLibrary::RegularOf(const FaceChoice& bold) const
{
    FcFontSet* fonts = Config ? FcConfigGetFonts(Config.get(), FcSetSystem) : nullptr;
    if (!fonts)
        return std::nullopt;
    auto describes = [&](FcPattern* font) {
        FcChar8* file = nullptr;
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        return FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch
            && bold.File == reinterpret_cast<const char*>(file) && index == bold.Index;
    };
    FcPattern* boldFont = nullptr;
    for (int i = 0; i < fonts->nfont && !boldFont; ++i) {
        if (describes(fonts->fonts[i]))
            boldFont = fonts->fonts[i];
    }
    FcChar8* family = nullptr;
    if (!boldFont || FcPatternGetString(boldFont, FC_FAMILY, 0, &family) != FcResultMatch)
        return std::nullopt;
    auto numberOf = [](FcPattern* font, const char* property) {
        double value = 0;
        int whole = 0;
        if (FcPatternGetDouble(font, property, 0, &value) == FcResultMatch)
            return value;
        if (FcPatternGetInteger(font, property, 0, &whole) == FcResultMatch)
            return static_cast<double>(whole);
        return -1.0;
    };
    auto ofFamily = [&](FcPattern* font) {
        FcChar8* name = nullptr;
        for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
            if (FcStrCmpIgnoreCase(name, family) == 0)
                return true;
        }
        return false;
    };
    double slant = numberOf(boldFont, FC_SLANT);
    double width = numberOf(boldFont, FC_WIDTH);
    FcPattern* regular = nullptr;
    double nearest = 0;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        double weight = numberOf(font, FC_WEIGHT);
        if (font == boldFont || weight < 0 || weight >= FC_WEIGHT_DEMIBOLD || numberOf(font, FC_SLANT) != slant
            || numberOf(font, FC_WIDTH) != width || !ofFamily(font))
            continue;
        double distance = std::abs(weight - FC_WEIGHT_REGULAR);
        if (!regular || distance < nearest) {
            regular = font;
            nearest = distance;
        }
    }
    return regular ? Describe(regular) : std::nullopt;
}

} // namespace Platform
