// Any text as the "Font" setting: a font is made and deleted, or refused.
#include "3-face/FontSpec.h"

#include "platform/wide.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The settings reader hands over at most 259 characters.
    std::u16string spec = Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size)).substr(0, 259);
    if (HFONT font = CreateFontFromSpec(spec.c_str()))
        DeleteObject(font);
    return 0;
}
