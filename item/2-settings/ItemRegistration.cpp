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

// Calls visit with each listed item's name, in the registry's order, until it answers true.
template <typename Visit> void VisitListedItems(Visit visit)
{
    HKEY items = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, ItemsKey, 0, KEY_READ, &items) != ERROR_SUCCESS)
        return;
    const RegistryKey open(items);
    // A key name holds 255 characters; a longer one is no item the screen can list.
    WCHAR name[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = 256;
        LONG found = RegEnumKeyExW(items, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (found == ERROR_SUCCESS && visit(name))
            return;
        if (found != ERROR_SUCCESS && found != ERROR_MORE_DATA)
            return;
    }
}

} // namespace

std::vector<WideString> ListedItemNames()
{
    std::vector<WideString> names;
    VisitListedItems([&](const WCHAR* name) {
        names.emplace_back(name);
        return false;
    });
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
    // The list is read up to the item's own registration only: each of n copies of the
    // clock reads the list as it starts.
    WideString key = ItemRegistryKey;
    VisitListedItems([&](const WCHAR* name) {
        WideString named = ItemKeyNamed(name);
        const WideString found = LibraryOf(named);
        if (found.empty() || _wcsicmp(found.c_str(), file) != 0)
            return false;
        key = std::move(named);
        return true;
    });
    return key;
}
