// The machine's fonts: FreeType, and fontconfig with the platform's own font folders.
#pragma once

#include "core/TestedInternals.h"

#include "Fontconfig.h"
#include "FreeType.h"
#include "platform/gdi.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Platform {

// A font file that fontconfig chose.
struct FaceChoice {
    std::string File;
    int Index = 0;
};

class PLATFORM_TESTED FontLibrary {
public:
    // Shared by every font that is open, so that it outlives them all.
    static std::shared_ptr<FontLibrary> The();
    ~FontLibrary();

    FT_Library FreeType() const { return Library.get(); }

    // The installed face nearest to the description: its face name, weight and italic.
    // Nothing only when the machine has no font at all. A description asked for before is
    // answered from what was found then: a font made again (a program started again) costs
    // no second search.
    std::optional<FaceChoice> Match(const LOGFONTW& description) const;
    // The face nearest to the description that has a glyph for the character.
    std::optional<FaceChoice> MatchCharacter(const LOGFONTW& description, char32_t character) const;

    // Some bold faces carry their bold only in part: in a few of their bitmap strikes,
    // with outlines copied from the regular face. Whether a face that calls itself bold
    // really draws bold, in its outlines or in its strike of the pixel size, is found out
    // on the first question about each, by drawing the same letters in it and in its
    // family's regular face, and kept.
    bool BolderOutlines(const FaceChoice& bold);
    bool BolderStrike(const FaceChoice& bold, int pixels);

    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

private:
    FontLibrary();

    FontconfigPattern Pattern(const LOGFONTW& description) const;
    FontconfigPattern BestMatch(FcPattern* pattern) const;
    static std::optional<FaceChoice> Describe(FcPattern* match);

    // What is known of a face that calls itself bold.
    struct BoldFace {
        std::optional<FaceChoice> Regular; // none: the face is taken at its word
        std::optional<bool> Outlines;
        std::map<int, bool> Strikes; // by pixel size
    };
    BoldFace& BoldFaceOf(const FaceChoice& bold);
    std::optional<FaceChoice> RegularOf(const FaceChoice& bold) const;

    FreeTypeLibrary Library;
    FontconfigConfig Config;
    std::map<std::pair<std::string, int>, BoldFace> BoldFaces;
    // Face name, weight and italic: what Match looks at.
    using MatchKey = std::tuple<std::u16string, LONG, bool>;
    mutable std::map<MatchKey, std::optional<FaceChoice>> Matches;
};

} // namespace Platform
