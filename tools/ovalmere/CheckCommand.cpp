/*
 * Checks a device in the order the clock depends on things: registry value, settings file, skin,
 * then the fit on the screen. The settings are loaded twice over, once as the clock reads the raw
 * file and once from the text as it was meant, and a difference between the two shows that the
 * file's form changes what the clock does. Loading goes through the globals Settings and
 * InstallDir, so the registry-driven load has to come before anything that builds a path from
 * InstallDir.
 */
#include "CheckCommand.h"

#include "CheckedFile.h"
#include "ScreenFit.h"
#include "SettingsUse.h"
#include "SkinCheck.h"
#include "WideQuoted.h"

#include "2-settings/ClockSettings.h"
#include "2-settings/IniFile.h"
#include "2-settings/RegistryReader.h"
#include "2-settings/SettingsKeys.h"

#include "platform/device.h"
#include "platform/wide.h"

#include <filesystem>
#include <optional>

namespace {

constexpr const char* RegistryFile = "registry.reg";

// The library's path as the registry names it, or nothing.
std::optional<WideString> RegisteredLibrary(const WideString& itemKey)
{
    // The array is zeroed and Size leaves out its last element, so a value that fills all MAX_PATH
    // units still ends in a zero.
    WCHAR path[MAX_PATH + 1] = {};
    RegistryValue value;
    value.Data = path;
    value.Size = MAX_PATH * sizeof(WCHAR);
    if (!RegistryReader::Instance().ReadValue(HKEY_LOCAL_MACHINE, itemKey.c_str(), ItemRegistryValue, value))
        return std::nullopt;
    return WideString(path);
}

void CheckRegistry(const WideString& itemKey, FindingList& findings)
{
    std::optional<WideString> library = RegisteredLibrary(itemKey);
    if (!library)
        findings.Warning({ RegistryFile },
            "the registry names no library for the clock (HKEY_LOCAL_MACHINE\\" + WideToUtf8(itemKey)
                + ", value \"DLL\"), so the Today screen won't show it; the clock would look for its files in \\Temp\\ "
                  "(run `today install`)");
    else if (DeviceFileAt file = FindDeviceFile(*library); !file.IsFile)
        findings.Warning({ RegistryFile },
            "the registry names the library " + Quoted(*library) + ", which is not there (" + file.Shown
                + "), so the Today screen won't show the clock (run `today install`)");
}

// What the clock reads from the file as it stands: all the settings and the two offsets.
struct LoadedSettings {
    ClockSettings Settings;
    LONG TopOffset = 0;
    LONG BottomOffset = 0;

    bool operator==(const LoadedSettings&) const = default;
};

LoadedSettings LoadAsTheClockDoes(const WideString& itemKey)
{
    LoadedSettings loaded;
    // LoadSettings fills the global, so it is reset first; otherwise a key missing from the file
    // would keep its value from the previous load.
    Settings = ClockSettings {};
    LoadSettings(loaded.TopOffset, loaded.BottomOffset, itemKey.c_str());
    loaded.Settings = Settings;
    return loaded;
}

// Applies the file as parsed from its meant text, into a local target instead of the globals.
// InstallDir must already be learned.
LoadedSettings LoadMeant(const CheckedFile& file)
{
    LoadedSettings meant;
    SettingsTarget target { meant.Settings, meant.TopOffset, meant.BottomOffset, InstallDir };
    ApplySettingsFile(file.Reader(), target);
    return meant;
}

} // namespace

int CheckDevice(std::ostream& out, CheckMode mode, const WideString& itemKey)
{
    FindingList findings;
    CheckRegistry(itemKey, findings);

    // The first load learns InstallDir from the registry value, as the clock does; the
    // file is read again once --fix may have mended it.
    LoadAsTheClockDoes(itemKey);
    WideString settingsPath = InstallDir + SettingsFileName;
    std::string shown = ShownPath(settingsPath);
    std::optional<WrittenText> text = ReadDeviceText(settingsPath, mode, findings);
    LoadedSettings asRead = LoadAsTheClockDoes(itemKey);
    TextPosition skinAt { shown };
    ClockSettings meant = asRead.Settings;
    std::optional<CheckedFile> checked;
    if (!text) {
        // ReadDeviceText also answers nothing for a file too large or unreadable and has reported
        // that itself; only a file that isn't there still needs a finding.
        if (!IsDeviceFile(settingsPath))
            findings.Warning(
                { shown }, "there is no settings file " + Quoted(settingsPath) + "; the clock uses its defaults");
    } else if (text->Text().empty()) {
        findings.Warning({ shown }, "the settings file is empty; the clock uses its defaults");
    } else {
        // Held outside this branch because the screen check below uses it too; it refers to text,
        // which is declared earlier and so outlives it.
        const CheckedFile& file = checked.emplace(*text, KeyFile::Settings, shown, findings);
        LoadedSettings given = LoadMeant(file);
        // With LF line ends, for example, the clock may lose a Skin line that given holds; the two
        // then differ and the form is not harmless.
        CheckTextForm(*text, shown, given == asRead, findings);
        CheckSettingsUse(file, given.Settings, findings);
        if (const GivenKey* skin = file.Find(u"Skin"))
            skinAt = skin->ValueAt;
        // The skin is checked for the settings as meant, so that a badly saved file still gets
        // findings about the skin it names.
        meant = given.Settings;
    }
    CheckSkin(meant, skinAt, mode, findings);
    CheckScreenFit(checked ? &*checked : nullptr, { shown }, { ShownPath(meant.SkinPath + u"\\back.png") }, findings);
    findings.Print(out);
    return findings.HasError() ? 1 : 0;
}
