// The items that the device's registry lists for the Today screen.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The key whose subkeys are the items, below HKEY_LOCAL_MACHINE.
inline constexpr const char16_t* TodayItemsKey = u"Software\\Microsoft\\Today\\Items";

struct ListedItem {
    std::u16string Name; // the subkey's name
    std::optional<std::u16string> Library; // its "DLL" text value, a zero inside kept; none when missing
};

// The subkeys in the order they were made; none when the key is missing.
std::vector<ListedItem> ListedItems();

// An item's name becomes a registry key and a folder: one name of at most 31 characters
// (what TODAYLISTITEM's szName holds), without "\", "/", a quote or a control character.
bool IsItemName(std::string_view name);

// Makes the item's key and sets its "DLL" value to the library's device path. Answers the
// registry's error code (ERROR_SUCCESS).
long RegisterItem(const std::u16string& name, const std::u16string& library);
