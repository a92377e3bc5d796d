/*
 * Opens a key for reading, copies one value into the buffer that the caller owns, and closes the
 * key whether or not the query succeeded.
 */
#include "RegistryReader.h"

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
    LONG result = RegQueryValueExW(key, valueName, nullptr, &value.Type, static_cast<BYTE*>(value.Data), &value.Size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}
