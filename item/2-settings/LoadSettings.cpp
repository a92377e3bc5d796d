#include "ClockSettings.h"
#include "IniFile.h"
#include "RegistryReader.h"

#include "platform/wide.h"

#include <algorithm>

namespace {

constexpr const WCHAR* Main = TEXT("Main");
constexpr std::size_t ValueLength = MAX_PATH;

WideString ReadInstallDir()
{
    // One character more than the query may fill, so that a value filling the whole
    // buffer without a zero still reads as a terminated text.
    WCHAR path[MAX_PATH + 1] = {};
    RegistryValue value;
    value.Type = REG_SZ;
    value.Data = path;
    value.Size = MAX_PATH * sizeof(WCHAR);
    if (!RegistryReader::Instance().ReadValue(
            HKEY_LOCAL_MACHINE, TEXT("Software\\Microsoft\\Today\\Items\\Ovalmere"), TEXT("DLL"), value))
        return TEXT("\\Temp\\");
    if (WCHAR* lastBackslash = wcsrchr(path, u'\\'))
        lastBackslash[1] = 0;
    return path;
}

// Replaces target with the key's value when the key exists.
void ReadString(const IniFile& file, const WCHAR* key, WideString& target)
{
    WCHAR value[ValueLength];
    value[0] = 0;
    if (file.GetString(Main, key, value, ValueLength))
        target = value;
}

COLORREF ColorFromRgb(DWORD rgb)
{
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// The cell number that a key named "Tap<n>" stands for (1 …), or 0 for any other key.
// A name matches "Tap%d" exactly when it is "Tap" in any case and the decimal digits of n
// without a leading zero.
long long TapNumber(const WCHAR* name, long long count)
{
    if (FoldCase(name[0]) != u't' || FoldCase(name[1]) != u'a' || FoldCase(name[2]) != u'p' || name[3] == u'0')
        return 0;
    long long number = 0;
    const WCHAR* digit = name + 3;
    for (; *digit >= u'0' && *digit <= u'9'; ++digit) {
        number = number * 10 + (*digit - u'0');
        if (number > count)
            return 0;
    }
    return digit != name + 3 && *digit == 0 ? number : 0;
}

// The commands of cells 1 … count: the value of "Tap<i>", or empty when it is missing.
// One walk over the section's keys finds the same first match that a lookup of each
// "Tap%d" would, without a walk per cell.
std::vector<WideString> ReadTapCommands(const IniFile& file, long long count)
{
    std::vector<WideString> commands(static_cast<std::size_t>(count));
    std::vector<bool> found(commands.size(), false);
    const IniNode* section = IniFile::FindNode(file.FirstSection(), Main);
    WCHAR text[ValueLength];
    for (const IniNode* key = section ? section->FirstChild : nullptr; key; key = key->Next) {
        key->CopyName(text, ValueLength);
        long long number = TapNumber(text, count);
        if (number == 0 || found[number - 1])
            continue;
        found[number - 1] = true;
        key->CopyValue(text, ValueLength);
        commands[number - 1] = text;
    }
    return commands;
}

} // namespace

void LoadSettings(LONG& topOffset, LONG& bottomOffset)
{
    InstallDir = ReadInstallDir();
    IniFile file;
    if (!file.Load((InstallDir + TEXT("Ovalmere.txt")).c_str()))
        return;

    ReadString(file, TEXT("Font"), Settings.Font);
    WideString skinBase = InstallDir;
    ReadString(file, TEXT("SkinDir"), skinBase);
    WCHAR value[ValueLength];
    value[0] = 0;
    if (file.GetString(Main, TEXT("Skin"), value, ValueLength))
        Settings.SkinPath = skinBase + TEXT("Skins\\") + value;
    value[0] = 0;
    if (file.GetString(Main, TEXT("Color"), value, ValueLength))
        Settings.Color = ColorFromRgb(wcstoul(value, nullptr, 16));
    ReadString(file, TEXT("CmdLeft"), Settings.CmdLeft);
    ReadString(file, TEXT("CmdRight"), Settings.CmdRight);
    ReadString(file, TEXT("Template"), Settings.Template);

    LONG number = 0;
    if (file.GetInt(Main, TEXT("SystemNames"), number))
        Settings.BuiltInNames = number == 0;
    file.GetInt(Main, TEXT("TopOffset"), topOffset);
    if (file.GetInt(Main, TEXT("ShowTapZones"), number))
        Settings.ShowTapZones = number == 1;
    if (file.GetInt(Main, TEXT("Show12Hours"), number))
        Settings.Show12Hours = number == 1;
    file.GetInt(Main, TEXT("TextPos"), Settings.TextPos);
    file.GetInt(Main, TEXT("BottomOffset"), bottomOffset);
    file.GetInt(Main, TEXT("Column"), Settings.Column);
    file.GetInt(Main, TEXT("Row"), Settings.Row);

    // The product of two 32-bit values can't overflow 64 bits.
    long long cells = static_cast<long long>(Settings.Row) * Settings.Column;
    Settings.TapCommands.clear();
    if (cells >= 1)
        Settings.TapCommands = ReadTapCommands(file, std::min(cells, MaxTapCells));
}
