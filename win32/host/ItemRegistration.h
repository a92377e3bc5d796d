// The item's registry entry, by which it finds its files.
#pragma once

#include "Result.h"

#include <string>

// Writes HKEY_LOCAL_MACHINE\Software\Microsoft\Today\Items\<name>, value "DLL" (REG_SZ) =
// dllValue: the item reads its folder from it. The key stays after the run, as an
// installed item's does. Fails naming the key and the code.
Result<void> RegisterItem(const std::wstring& name, const std::wstring& dllValue);
