#include "FontCheck.h"

#include "Quoted.h"

#include "3-face/FontSpec.h"

#include "platform/gdi.h"
#include "platform/wide.h"

namespace {

// A font selected into a memory context of its own, so that GDI matches it to a face.
class ChosenFont {
public:
    explicit ChosenFont(HFONT font)
        : Context(CreateCompatibleDC(nullptr))
        , Font(font)
        , Previous(SelectObject(Context, Font))
    {
    }
    explicit ChosenFont(const LOGFONTW& description)
        : ChosenFont(CreateFontIndirectW(&description))
    {
    }
    ~ChosenFont()
    {
        if (Previous)
            SelectObject(Context, Previous);
        DeleteObject(Font);
        DeleteDC(Context);
    }
    ChosenFont(const ChosenFont&) = delete;
    ChosenFont& operator=(const ChosenFont&) = delete;

    TEXTMETRICW Metrics() const
    {
        TEXTMETRICW metrics {};
        GetTextMetricsW(Context, &metrics);
        return metrics;
    }

    LOGFONTW Description() const
    {
        LOGFONTW description {};
        GetObjectW(Font, sizeof description, &description);
        return description;
    }

private:
    HDC Context;
    HFONT Font;
    HGDIOBJ Previous;
};

bool SameMeasures(const TEXTMETRICW& a, const TEXTMETRICW& b)
{
    return a.tmHeight == b.tmHeight && a.tmAscent == b.tmAscent && a.tmDescent == b.tmDescent
        && a.tmAveCharWidth == b.tmAveCharWidth && a.tmMaxCharWidth == b.tmMaxCharWidth
        && a.tmPitchAndFamily == b.tmPitchAndFamily;
}

} // namespace

void CheckFont(const WideString& spec, const TextPosition& at, FindingList& findings)
{
    ChosenFont font(CreateFontFromSpec(spec.c_str()));
    LOGFONTW description = font.Description();
    std::u16string face = description.lfFaceName;
    if (face.empty())
        return;
    // FIXME: GDI's public calls don't yet say which face a font was matched to, so a face
    // counts as missing when its measures are those of a font that names no face at all:
    // the machine's default face stands in for both. Name that face with GetTextFaceW once
    // GDI has it.
    description.lfFaceName[0] = 0;
    ChosenFont stand(description);
    if (SameMeasures(font.Metrics(), stand.Metrics()))
        findings.Warning(at,
            "the font face " + Quoted(face)
                + " measures as the machine's default face does, so it is most likely not installed; the clock then "
                  "draws the date line in the default face");
}
