// The clock's settings: the one global record, and loading it from the settings file.
#pragma once

#include "DatePosition.h"
#include "platform/types.h"

#include <optional>
#include <string>
#include <vector>

using WideString = std::basic_string<WCHAR>;

struct ClockSettings {
    WideString CmdLeft; // command of a tap on the left half
    WideString CmdRight; // command of a tap on the right half
    WideString Template = TEXT("dd mm, ww"); // the date line's template
    WideString Font = TEXT("Tahoma,12,BC"); // the date line's font: face,size,styles
    WideString SkinPath = TEXT("\\Temp\\Skins\\Default\\"); // the skin folder in use
    COLORREF Color = 0xFFFFFF; // the date line's colour, 0x00BBGGRR
    bool BuiltInNames = false; // names from the built-in table instead of the locale
    WideString TimeZone; // the IANA zone whose time the clock shows; empty: the device's own
    WideString DateFormat; // a date picture that replaces the template; empty: the template
    LONG OffsetX1 = 0; // where the hour digits sit on the face (from the skin file)
    LONG OffsetX2 = 0; // where the minute digits sit
    LONG OffsetY = 0; // how far down the digits sit
    LONG OffsetXAmPm = 0; // where the twelve-hour mark sits on the face (from the skin file)
    LONG OffsetYAmPm = 0; // how far down the twelve-hour mark sits
    // Where the seconds sit on the face (from the skin file); a skin without OffsetX3 has
    // no place for them, so it shows none.
    std::optional<LONG> OffsetX3;
    LONG OffsetY3 = 0; // how far down the seconds sit
    LONG Column = 2; // columns of the tap grid
    LONG Row = 2; // rows of the tap grid
    DatePosition TextPos = DatePosition::Above; // where the date line stands
    bool ShowTapZones = true; // frame the pressed tap zone
    bool Show12Hours = false; // twelve-hour clock
    bool ShowSeconds = false; // the seconds too, where the skin has a place for them
    std::vector<WideString> TapCommands; // command of each grid cell, row by row

    bool operator==(const ClockSettings&) const = default;
};

// The settings in force: the defaults from library load, overwritten by each LoadSettings
// where the file has the key.
extern ClockSettings Settings;

// The folder the library was installed in, with a trailing backslash; "\Temp\" when the
// registry doesn't say. Set by each LoadSettings.
extern WideString InstallDir;

// Where the Today screen's registration of the item names its library, whose folder holds
// the settings file.
constexpr const WCHAR* ItemRegistryKey = TEXT("Software\\Microsoft\\Today\\Items\\Ovalmere");
constexpr const WCHAR* ItemRegistryValue = TEXT("DLL");
constexpr const WCHAR* SettingsFileName = TEXT("Ovalmere.txt");

// No more grid cells than this get a command: cells beyond it launch nothing, so that no
// Row × Column can make the loader exhaust memory or time.
constexpr long long MaxTapCells = 65536;

// Reads "Ovalmere.txt" in the install folder and overwrites every setting whose key its
// "Main" section has, including the two offsets passed in; the rest keep their values.
// The keys are those of SettingsKeys.h. The install folder is that of the library that
// the item's registration itemKey names (ItemRegistration.h finds a library's own).
void LoadSettings(LONG& topOffset, LONG& bottomOffset, const WCHAR* itemKey = ItemRegistryKey);
