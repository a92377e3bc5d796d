// Feeds arbitrary bytes through the settings reader as a loaded file would reach it, and
// looks up the keys the clock reads.
#include "2-settings/IniFile.h"

#include "platform/wide.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<WCHAR> text(size + 1, 0);
    mbstowcs(text.data(), bytes.c_str(), size);
    IniFile file;
    file.Parse(text.data());
    WCHAR value[260];
    LONG number = 0;
    for (const WCHAR* key : { TEXT("Font"), TEXT("Skin"), TEXT("Row"), TEXT(""), TEXT("Tap1") }) {
        file.GetString(TEXT("Main"), key, value, 260);
        file.GetString(TEXT(""), key, value, 1);
        file.GetInt(TEXT("Main"), key, number);
    }
    return 0;
}
