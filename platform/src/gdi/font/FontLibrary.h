// The machine's fonts: FreeType, and fontconfig with the platform's own font folders.
#pragma once

#include "core/TestedInternals.h"

#include "Fontconfig.h"
#include "FreeType.h"
#include "platform/gdi.h"

#include <memory>
#include <optional>
#include <string>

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
    // Nothing only when the machine has no font at all.
    std::optional<FaceChoice> Match(const LOGFONTW& description) const;
    // The face nearest to the description that has a glyph for the character.
    std::optional<FaceChoice> MatchCharacter(const LOGFONTW& description, char32_t character) const;

    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

private:
    FontLibrary();

    FontconfigPattern Pattern(const LOGFONTW& description) const;
    FontconfigPattern BestMatch(FcPattern* pattern) const;
    static std::optional<FaceChoice> Describe(FcPattern* match);

    FreeTypeLibrary Library;
    FontconfigConfig Config;
};
