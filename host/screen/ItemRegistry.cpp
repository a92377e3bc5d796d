/*
 * Reads the Today items out of the registry and writes new ones in, one subkey of TodayItemsKey
 * for each. ListedItems walks the subkeys and fetches the library path of each through TextValue;
 * RegisterItem writes the same layout back. IsItemName is a separate test on a UTF-8 name, which
 * neither of them calls. No state is kept between calls.
 */
#include "ItemRegistry.h"

#include "platform/owners.h"
#include "platform/registry.h"
#include "platform/today.h"

#include <algorithm>

namespace {

std::optional<std::u16string> TextValue(HKEY key, const WCHAR* name)
{
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
        return std::nullopt;
    // One character more than the size asks for: a 6-byte "ab" with its terminator gets 4, is cut
    // to the 3 read, then to 2.
    std::u16string text(size / sizeof(WCHAR) + 1, u'\0');
    size = static_cast<DWORD>(text.size() * sizeof(WCHAR));
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
        return std::nullopt;
    // Only the terminator is cut: a zero inside stays, so that the value is refused, not
    // taken for the shorter name in front of it.
    text.resize(std::min<std::size_t>(text.size(), size / sizeof(WCHAR)));
    while (!text.empty() && text.back() == u'\0')
        text.pop_back();
    return text;
}

} // namespace

bool IsItemName(std::string_view name)
{
    constexpr std::size_t LongestName = MAX_ITEMNAME - 1;
    // Unsigned, since a UTF-8 byte from 0x80 up may be negative as a char and would pass for a
    // control character.
    auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
    return !name.empty() && name.size() <= LongestName && name != "." && name != ".."
        && name.find_first_of("\\/\"") == std::string_view::npos && std::none_of(name.begin(), name.end(), control);
}

std::vector<ListedItem> ListedItems()
{
    std::vector<ListedItem> items;
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, TodayItemsKey, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return items;
    const RegistryKey list(opened);
    for (DWORD index = 0;; ++index) {
        WCHAR name[MAX_PATH];
        // Set anew each turn, as the call replaces it with the name's length.
        DWORD length = MAX_PATH;
        LONG result = RegEnumKeyExW(list.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS)
            continue;
        ListedItem item { std::u16string(name, length), std::nullopt };
        HKEY itemKey = nullptr;
        // An item whose key can't be opened is still listed, without a library.
        if (RegOpenKeyExW(list.get(), name, 0, KEY_READ, &itemKey) == ERROR_SUCCESS) {
            const RegistryKey open(itemKey);
            item.Library = TextValue(open.get(), u"DLL");
        }
        items.push_back(std::move(item));
    }
    return items;
}

long RegisterItem(const std::u16string& name, const std::u16string& library)
{
    HKEY created = nullptr;
    // A backslash in the name would make a nested key, which ListedItems doesn't reach.
    std::u16string path = std::u16string(TodayItemsKey) + u"\\" + name;
    // Opens the key when it exists, so registering a name again replaces its library.
    LONG result = RegCreateKeyExW(
        HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &created, nullptr);
    if (result != ERROR_SUCCESS)
        return result;
    const RegistryKey key(created);
    auto bytes = static_cast<DWORD>((library.size() + 1) * sizeof(WCHAR));
    return RegSetValueExW(key.get(), u"DLL", 0, REG_SZ, reinterpret_cast<const BYTE*>(library.c_str()), bytes);
}
