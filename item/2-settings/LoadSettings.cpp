#include "ClockSettings.h"
#include "IniFile.h"
#include "RegistryReader.h"
#include "SettingsKeys.h"

#include "platform/wide.h"

namespace {

WideString ReadInstallDir(const WCHAR* itemKey)
{
    // One character more than the query may fill, so that a value filling the whole
    // buffer without a zero still reads as a terminated text.
    WCHAR path[MAX_PATH + 1] = {};
    RegistryValue value;
    value.Type = REG_SZ;
    value.Data = path;
    value.Size = MAX_PATH * sizeof(WCHAR);
    if (!RegistryReader::Instance().ReadValue(HKEY_LOCAL_MACHINE, itemKey, ItemRegistryValue, value))
        return TEXT("\\Temp\\");
    if (WCHAR* lastBackslash = wcsrchr(path, TEXT('\\')))
        lastBackslash[1] = 0;
    return path;
}

} // namespace

void LoadSettings(LONG& topOffset, LONG& bottomOffset, const WCHAR* itemKey)
{
    InstallDir = ReadInstallDir(itemKey);
    IniFile file;
    if (!file.Load((InstallDir + SettingsFileName).c_str()))
        return;
    SettingsTarget target { Settings, topOffset, bottomOffset, InstallDir };
    ApplySettingsFile(file, target);
}
