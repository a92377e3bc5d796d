// Which of the Today screen's item registrations is this library's: each copy of the clock
// installed under a name of its own reads the settings file of its own folder.
#pragma once

#include "ClockSettings.h"

#include "platform/types.h"

#include <vector>

// The key whose subkeys are the Today screen's items, below HKEY_LOCAL_MACHINE.
constexpr const WCHAR* ItemsKey = TEXT("Software\\Microsoft\\Today\\Items");

// The names of the items the registry lists, in its order; none without the key.
std::vector<WideString> ListedItemNames();

// The registration of the item called name: ItemsKey\name.
WideString ItemKeyNamed(const WideString& name);

// The registration of the first item whose "DLL" value names the file the library was
// loaded by (GetModuleFileNameW, compared without regard to case); ItemRegistryKey when
// none names it, so that a library loaded from elsewhere reads what it always read.
WideString ItemKeyOf(HMODULE library);
