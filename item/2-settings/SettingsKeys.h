// Every key of the settings file and of a skin's file, each named once, here: the loaders
// read the files by this table, `ovalmere show` prints by it, `ovalmere check` knows the
// keys from it, and tests hold the README and the example settings file to it.
#pragma once

#include "ClockSettings.h"
#include "IniFile.h"

#include <limits>
#include <span>

// The file a key stands in, always in its section "Main".
enum class KeyFile {
    Settings, // "Ovalmere.txt"
    Skin, // a skin's "skin.txt"
};

// How a value is read and what it holds. Text kinds are read whole (cut to 259
// characters), numbers and flags as _wtol reads their first 19 characters.
enum class KeyKind {
    Text,
    Folder, // a device folder that other names are joined to as written
    Font, // "face,size,flags"
    Colour, // RRGGBB in hexadecimal
    Command, // one program, document or address, taken whole
    Number,
    Flag, // a number that switches something on or off
};

// Numbers and flags are read through GetInt, the other kinds through GetString.
inline bool IsNumberKind(KeyKind kind)
{
    return kind == KeyKind::Number || kind == KeyKind::Flag;
}

// What a key's value reaches: the settings, the two offsets that the item keeps itself,
// and the folder that "SkinDir" names for "Skin".
struct SettingsTarget {
    ClockSettings& Settings;
    LONG& TopOffset;
    LONG& BottomOffset;
    WideString SkinBase;
};

// A value as the loader read it: Text for the text kinds, Number for numbers and flags.
struct KeyValue {
    const WCHAR* Text = nullptr;
    LONG Number = 0;
};

// A setting as `ovalmere show` prints it: a text, a number, or (for a colour) a COLORREF.
struct ShownValue {
    const WideString* Text = nullptr;
    long long Number = 0;
    bool Missing = false; // a skin key the skin doesn't give, whose absence means something
};

struct SettingsKey {
    const WCHAR* Name; // as the file spells it; for a numbered row the stem ("Tap")
    KeyFile File;
    KeyKind Kind;
    const char* Meaning; // one line, as the README's table gives it
    const char* Default; // what holds without the key, as the README's table gives it
    // Numbers beyond these mean nothing more; Beyond says what the clock does with them.
    LONG Lowest = std::numeric_limits<LONG>::min();
    LONG Highest = std::numeric_limits<LONG>::max();
    const char* Beyond = nullptr;
    // A numbered row stands for the keys Name1 … NameN, one per tap-grid cell.
    bool Numbered = false;
    // A skin key that matters only when the skin holds this image ("am.png").
    const char* OnlyWith = nullptr;
    // A skin key of the seconds' place: it matters only with ShowSeconds, and a skin without
    // it has no place for them (never one kept from before).
    bool ForSeconds = false;
    // Sets the target from the value read; null for the numbered row, which is read whole.
    void (*Apply)(SettingsTarget& target, const KeyValue& value) = nullptr;
    // The name and value that `ovalmere show` prints; no name for a key that only helps
    // another one. The numbered row shows each entry of TapCommands.
    const char* Shown = nullptr;
    ShownValue (*Show)(const SettingsTarget& target) = nullptr;
};

// Every key, in the order `ovalmere show` prints the settings they set; keys without a
// shown name are read but not printed.
std::span<const SettingsKey> SettingsKeys();

// The row of a key in a file, names compared as the reader compares them; "Tap7" finds
// the numbered row. Null for a key the clock doesn't read.
const SettingsKey* FindSettingsKey(KeyFile file, const WCHAR* name);

// The cell that a key named like "Tap<n>" stands for (1 …), or 0 when name is no such key
// or n is above count: "Tap" in any case and n in decimal without a leading zero, as
// "Tap%d" writes it.
long long TapNumber(const WCHAR* name, long long count);

// Applies every key that the file's "Main" section gives to target, as LoadSettings does
// once it has read the file: each setting with a key is replaced, and TapCommands is
// rebuilt for the Row × Column cells in force (at most MaxTapCells).
void ApplySettingsFile(const IniFile& file, SettingsTarget& target);

// Sets each digit offset that a skin file's "Main" section gives.
void ApplySkinFile(const IniFile& file, ClockSettings& settings);
