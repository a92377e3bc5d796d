// Feeds arbitrary bytes through the settings reader as a loaded file would reach it, looks
// up the keys the clock reads, and checks every lookup of a name that the file holds
// against a walk that copies each name and compares it as the device's run-time does.
#include "2-settings/IniFile.h"

#include "platform/wide.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

const IniNode* FindByCopy(const IniNode* first, const WCHAR* name)
{
    WCHAR nodeName[260];
    for (const IniNode* node = first; node; node = node->Next) {
        node->CopyName(nodeName, 260);
        if (_wcsicmp(nodeName, name) == 0)
            return node;
    }
    return nullptr;
}

// Looks up the name of each node of a chain, as written and in upper case.
void CheckChain(const IniNode* first)
{
    WCHAR name[300];
    for (const IniNode* node = first; node; node = node->Next) {
        node->CopyName(name, 300);
        std::u16string upper(name);
        for (char16_t& c : upper)
            c = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
        for (const WCHAR* wanted : { static_cast<const WCHAR*>(name), upper.c_str() })
            if (IniFile::FindNode(first, wanted) != FindByCopy(first, wanted))
                __builtin_trap();
    }
}

} // namespace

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
    CheckChain(file.FirstSection());
    for (const IniNode* section = file.FirstSection(); section; section = section->Next)
        CheckChain(section->FirstChild);
    return 0;
}
