// Reading one registry value, the way the settings loader learns the install folder.
#pragma once

#include "platform/registry.h"

struct RegistryValue {
    DWORD Type = REG_SZ; // overwritten with the stored type, which is not looked at
    void* Data = nullptr; // the caller's buffer
    DWORD Size = 0; // the buffer's size in bytes before; the bytes stored after
};

class RegistryReader {
public:
    virtual ~RegistryReader() = default;

    // The one reader, built at the first call and destroyed when the library unloads.
    static RegistryReader& Instance();

    // Opens root\subKey, reads the named value into value and closes the key. False when
    // the key or the value is missing or the value doesn't fit.
    bool ReadValue(HKEY root, const WCHAR* subKey, const WCHAR* valueName, RegistryValue& value) const;

private:
    RegistryReader() = default;
};
