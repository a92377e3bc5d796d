#include "FontSpec.h"

#include "1-today/ScreenScale.h"
#include "platform/wide.h"

#include <cstdint>

namespace {

constexpr int SpecLength = 260;

} // namespace

HFONT CreateFontFromSpec(const WCHAR* spec)
{
    // The parts are cut apart in place: each separating comma becomes a terminator.
    WCHAR copy[SpecLength] = {};
    if (spec)
        wcsncpy(copy, spec, SpecLength - 1);

    LOGFONTW description {};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof description, &description);

    WCHAR* size = wcschr(copy, TEXT(','));
    if (size)
        *size++ = 0;
    wcsncpy(description.lfFaceName, copy, LF_FACESIZE - 1);
    description.lfFaceName[LF_FACESIZE - 1] = 0;
    if (!size)
        return CreateFontIndirectW(&description);

    WCHAR* flags = wcschr(size, TEXT(','));
    if (flags)
        *flags++ = 0;
    // Negated modulo 2^32, so that even the lowest height has a negative.
    LONG scaled = MulDivRounded(_wtol(size), ScreenDpi(ScreenAxis::Vertical), 96);
    description.lfHeight = static_cast<LONG>(0u - static_cast<std::uint32_t>(scaled));
    // NOTE: The system font's average width belongs to its own height: kept with another
    // one, it squeezes or stretches the text (a desktop's system font has one, 7).
    description.lfWidth = 0;
    if (!flags)
        return CreateFontIndirectW(&description);

    description.lfQuality = DEFAULT_QUALITY;
    description.lfWeight = FW_NORMAL;
    for (const WCHAR* flag = flags; *flag; ++flag) {
        if (*flag == TEXT('B'))
            description.lfWeight = FW_BOLD;
        else if (*flag == TEXT('I'))
            description.lfItalic = 1;
        else if (*flag == TEXT('C'))
            description.lfQuality = CLEARTYPE_QUALITY;
    }
    return CreateFontIndirectW(&description);
}
