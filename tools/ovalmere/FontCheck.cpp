#include "FontCheck.h"

#include "WideQuoted.h"

#include "3-face/FontSpec.h"

#include "platform/gdi.h"
#include "platform/owners.h"
#include "platform/wide.h"

namespace {

// A font selected into a memory context of its own, so that GDI matches it to a face.
class ChosenFont {
public:
    explicit ChosenFont(HFONT font)
        : Context(CreateCompatibleDC(nullptr))
        , Font(font)
        , Selected(Context.get(), Font.get())
    {
    }

    // The family of the face GDI chose for the font.
    std::u16string Face() const
    {
        WCHAR face[MAX_PATH] = {};
        GetTextFaceW(Context.get(), MAX_PATH, face);
        return face;
    }

    LOGFONTW Description() const
    {
        LOGFONTW description {};
        GetObjectW(Font.get(), sizeof description, &description);
        return description;
    }

private:
    // Declared in the order they are made, so that they go in the reverse one.
    MemoryContext Context;
    GdiObjectOf<HFONT> Font;
    RestoringSelection Selected;
};

} // namespace

void CheckFont(const WideString& spec, const TextPosition& at, FindingList& findings)
{
    ChosenFont font(CreateFontFromSpec(spec.c_str()));
    LOGFONTW description = font.Description();
    std::u16string face = description.lfFaceName;
    if (face.empty())
        return;
    std::u16string chosen = font.Face();
    if (_wcsicmp(chosen.c_str(), face.c_str()) != 0)
        findings.Warning(at,
            "the font face " + Quoted(face) + " is not installed; the clock draws the date line in " + Quoted(chosen)
                + " instead");
}
