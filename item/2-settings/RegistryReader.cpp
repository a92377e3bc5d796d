/*
 * Opens a key for reading, queries one value into the caller's buffer and closes the key whichever
 * way the query ends, through one reader object that callers share.
 */
#include "RegistryReader.h"

#include "platform/owners.h"

RegistryReader& RegistryReader::Instance()
{
    static RegistryReader reader;
    return reader;
}

bool RegistryReader::ReadValue(HKEY root, const WCHAR* subKey, const WCHAR* valueName, RegistryValue& value) const
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    const RegistryKey open(key);
    return RegQueryValueExW(key, valueName, nullptr, &value.Type, static_cast<BYTE*>(value.Data), &value.Size)
        == ERROR_SUCCESS;
}
