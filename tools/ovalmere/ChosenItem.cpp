/*
 * Turns the optional --item name into a registry key by matching it against the listed items,
 * falling back step by step when no name was given, and words the failure when the choice is
 * impossible or ambiguous.
 */
#include "ChosenItem.h"
#include "Joined.h"

#include "2-settings/ItemRegistration.h"

#include "platform/wide.h"

#include <algorithm>

namespace {

constexpr const WCHAR* DefaultItem = TEXT("Ovalmere");

std::string NameList(const std::vector<WideString>& names)
{
    std::string list;
    for (const WideString& name : names)
        AppendJoined(list, ", ", WideToUtf8(name));
    return list;
}

} // namespace

Result<WideString> ChosenItemKey(const std::optional<std::string>& name)
{
    const std::vector<WideString> listed = ListedItemNames();
    const WideString wanted = name ? Utf8ToWide(*name) : DefaultItem;
    // Case is ignored, so "ovalmere" finds "Ovalmere"; the key is then built from the registry's
    // own spelling.
    auto found = std::find_if(listed.begin(), listed.end(),
        [&](const WideString& item) { return _wcsicmp(item.c_str(), wanted.c_str()) == 0; });
    if (found != listed.end())
        return ItemKeyNamed(*found);
    if (name)
        return Failure { "--item " + *name + ": the registry lists no such item (it lists "
            + (listed.empty() ? std::string("none") : NameList(listed)) + ")" };
    // Reached only without --item, so a mistyped name never falls back to another item.
    if (listed.size() == 1)
        return ItemKeyNamed(listed.front());
    if (listed.empty())
        return WideString(ItemRegistryKey);
    return Failure { "the registry lists the items " + NameList(listed)
        + " and none named Ovalmere: say which with --item NAME" };
}
