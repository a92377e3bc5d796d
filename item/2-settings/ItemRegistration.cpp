#include "ItemRegistration.h"

#include "RegistryReader.h"

#include "platform/module.h"
#include "platform/owners.h"
#include "platform/registry.h"
#include "platform/wide.h"

namespace {

// The item's "DLL" value, or empty when it has none that fits.
WideString LibraryOf(const WideString& itemKey)
{
    WCHAR path[MAX_PATH + 1] = {};
    RegistryValue value;
    value.Data = path;
    value.Size = MAX_PATH * sizeof(WCHAR);
    if (!RegistryReader::Instance().ReadValue(HKEY_LOCAL_MACHINE, itemKey.c_str(), ItemRegistryValue, value))
        return {};
    return path;
}

} // namespace

std::vector<WideString> ListedItemNames()
{
    std::vector<WideString> names;
    HKEY items = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, ItemsKey, 0, KEY_READ, &items) != ERROR_SUCCESS)
        return names;
    const RegistryKey open(items);
    // A key name holds 255 characters; a longer one is no item the screen can list.
    WCHAR name[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = 256;
        LONG found = RegEnumKeyExW(items, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (found == ERROR_SUCCESS)
            names.emplace_back(name);
        else if (found != ERROR_MORE_DATA)
            break;
    }
    return names;
}

WideString ItemKeyNamed(const WideString& name)
{
    return WideString(ItemsKey) + TEXT("\\") + name;
}

WideString ItemKeyOf(HMODULE library)
{
    WCHAR file[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameW(library, file, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH)
        return ItemRegistryKey;
    for (const WideString& name : ListedItemNames()) {
        const WideString key = ItemKeyNamed(name);
        const WideString named = LibraryOf(key);
        if (!named.empty() && _wcsicmp(named.c_str(), file) == 0)
            return key;
    }
    return ItemRegistryKey;
}
