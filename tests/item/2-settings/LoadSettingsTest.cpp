/*
 * Checks what LoadSettings makes of a registry value and a settings text on the device tree that
 * the fixture provides. A test writes both, calls Load and compares the globals Settings and
 * InstallDir and the two offsets passed in. A load overwrites what the file gives and leaves most
 * other values as they were, so state carries over from one load to the next. SetUp therefore
 * resets the globals before a test, and tables whose cases set different keys reset Settings again
 * for each case.
 */
#include "2-settings/ClockSettings.h"
#include "support/DeviceRootFixture.h"

#include "platform/registry.h"
#include "platform/wide.h"

namespace {

// SetRegistryText takes just this path, while the raw write further down opens it under
// HKEY_LOCAL_MACHINE. Both have to reach the value "DLL" that LoadSettings reads.
constexpr const WCHAR* ItemKey = u"Software\\Microsoft\\Today\\Items\\Ovalmere";

class LoadSettingsTest : public DeviceRootFixture {
protected:
    // Settings and InstallDir are globals that outlive a test object, so without this reset the
    // defaults expected in one test would depend on the test before it.
    void SetUp() override
    {
        DeviceRootFixture::SetUp();
        Settings = ClockSettings {};
        InstallDir.clear();
    }

    // Registers a library path and puts the text into the same folder, because the folder is
    // derived from that path. The library itself is never written: its path alone matters. Calling
    // this again replaces the text, which the tests with several loads rely on.
    void Install(std::string_view settingsFile)
    {
        SetRegistryText(ItemKey, u"DLL", u"\\Program Files\\Clock\\item.dll");
        WriteDeviceFile(u"\\Program Files\\Clock\\Ovalmere.txt", settingsFile);
    }

    void Load() { LoadSettings(Top, Bottom); }

    // Passed to LoadSettings as in-out arguments: TopOffset and BottomOffset overwrite them, and
    // without those keys they keep what the caller put in.
    LONG Top = 0;
    LONG Bottom = 0;
};

} // namespace

TEST_F(LoadSettingsTest, WithoutARegistryValueTheFileIsLookedForInTemp)
{
    WriteDeviceFile(u"\\Temp\\Ovalmere.txt", "[Main]\r\nFont=Arial,9\r\n");
    Load();
    EXPECT_EQ(InstallDir, u"\\Temp\\");
    EXPECT_EQ(Settings.Font, u"Arial,9");
}

TEST_F(LoadSettingsTest, TheInstallFolderIsTheLibraryPathUpToItsLastBackslash)
{
    struct Case {
        std::u16string Registered;
        std::u16string Folder;
    } cases[] = {
        { u"\\Program Files\\Clock\\item.dll", u"\\Program Files\\Clock\\" },
        { u"item.dll", u"item.dll" }, // no backslash: taken whole
        { u"\\Storage\\", u"\\Storage\\" },
    };
    // InstallDir is not cleared between the cases, so each load has to replace the folder of the
    // one before.
    for (const Case& c : cases) {
        SetRegistryText(ItemKey, u"DLL", c.Registered);
        Load();
        EXPECT_EQ(InstallDir, c.Folder);
    }
    // The file name is appended to a folder without a backslash directly.
    WriteDeviceFile(u"\\item.dllOvalmere.txt", "[Main]\r\nTemplate=odd\r\n");
    // The loop ended with "\Storage\" registered, so the name without a backslash has to be put
    // back before the file written above can be found.
    SetRegistryText(ItemKey, u"DLL", u"item.dll");
    Load();
    EXPECT_EQ(Settings.Template, u"odd");
}

TEST_F(LoadSettingsTest, RegistryValuesThatDontFitOrAreUnterminated)
{
    // 259 characters and the zero fill the 520-byte buffer exactly.
    std::u16string fits = u"\\" + std::u16string(253, u'a') + u"\\x.so";
    SetRegistryText(ItemKey, u"DLL", fits);
    Load();
    // The last backslash is at index 254, after the leading one and 253 letters, so the folder
    // with its backslash is 255 characters long.
    EXPECT_EQ(InstallDir, fits.substr(0, 255));

    // One more character does not fit: a failed read.
    SetRegistryText(ItemKey, u"DLL", fits + u"o");
    Load();
    // A failed read falls back to the same folder as a missing value. The folder of the previous
    // load is not kept.
    EXPECT_EQ(InstallDir, u"\\Temp\\");

    // 520 bytes of a value with no zero in them still read as a terminated text.
    std::u16string full = u"\\Folder\\" + std::u16string(252, u'b');
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, ItemKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    // 8 characters of "\Folder\" and 252 letters make 260 two-byte units, which are the 520 bytes
    // written below.
    ASSERT_EQ(full.size(), 260u);
    // Written as raw binary with an exact byte count, so that the stored value really has no
    // terminating zero.
    RegSetValueExW(key, u"DLL", 0, REG_BINARY, reinterpret_cast<const BYTE*>(full.data()), 520);
    RegCloseKey(key);
    Load();
    // The folder ends at index 7, so it comes out the same even if the end of the value gives way
    // to a terminator.
    EXPECT_EQ(InstallDir, u"\\Folder\\");
}

TEST_F(LoadSettingsTest, EveryKeyWithItsConversion)
{
    Install("[Main]\r\n"
            "Font=Arial,10,I\r\n"
            "Color=FF8000\r\n"
            "CmdLeft=\\Windows\\calendar.exe\r\n"
            "CmdRight=\\Windows\\clock.exe -alarm\r\n"
            "Template=ww dd mm\r\n"
            "SystemNames=0\r\n"
            "TopOffset=3\r\n"
            "ShowTapZones=0\r\n"
            "Show12Hours=1\r\n"
            "TextPos=3\r\n"
            "BottomOffset=-4\r\n"
            "Column=3\r\n"
            "Row=1\r\n"
            "Tap1=one\r\nTap2=two\r\nTap3=three\r\nTap4=four\r\n");
    Load();
    EXPECT_EQ(Settings.Font, u"Arial,10,I");
    // The text is RRGGBB but a COLORREF holds red in its low byte: FF8000 becomes 0x0080FF.
    EXPECT_EQ(Settings.Color, 0x0080FFu);
    EXPECT_EQ(Settings.CmdLeft, u"\\Windows\\calendar.exe");
    EXPECT_EQ(Settings.CmdRight, u"\\Windows\\clock.exe -alarm");
    EXPECT_EQ(Settings.Template, u"ww dd mm");
    // The key has the opposite sense of the field: SystemNames=0 turns the built-in names on.
    EXPECT_TRUE(Settings.BuiltInNames);
    EXPECT_EQ(Top, 3);
    EXPECT_FALSE(Settings.ShowTapZones);
    EXPECT_TRUE(Settings.Show12Hours);
    EXPECT_EQ(Settings.TextPos, DatePosition::Below);
    EXPECT_EQ(Bottom, -4);
    EXPECT_EQ(Settings.Column, 3);
    EXPECT_EQ(Settings.Row, 1);
    // One row of three columns has three cells, so Tap4 is dropped although the file gives it.
    EXPECT_EQ(Settings.TapCommands, (std::vector<WideString> { u"one", u"two", u"three" }));
    EXPECT_EQ(Settings.SkinPath, u"\\Temp\\Skins\\Default\\"); // no "Skin" key
}

TEST_F(LoadSettingsTest, MissingKeysKeepTheDefaults)
{
    Install("[Main]\r\nUnknown=1\r\n");
    // Values other than zero, so that keeping them can be told from resetting them to 0.
    Top = 5, Bottom = 6;
    Load();
    ClockSettings defaults;
    EXPECT_EQ(Settings.Font, u"Tahoma,12,BC");
    EXPECT_EQ(Settings.Template, u"dd mm, ww");
    EXPECT_EQ(Settings.SkinPath, u"\\Temp\\Skins\\Default\\");
    EXPECT_EQ(Settings.Color, 0xFFFFFFu);
    EXPECT_EQ(Settings.CmdLeft, u"");
    EXPECT_FALSE(Settings.BuiltInNames);
    EXPECT_TRUE(Settings.ShowTapZones);
    EXPECT_FALSE(Settings.Show12Hours);
    EXPECT_EQ(Settings.TextPos, DatePosition::Above);
    EXPECT_EQ(Settings.Row, 2);
    EXPECT_EQ(Settings.Column, 2);
    EXPECT_EQ(Settings.TapCommands, std::vector<WideString>(4)); // N = 2 × 2, all empty
    EXPECT_EQ(Top, 5);
    EXPECT_EQ(Bottom, 6);
}

TEST_F(LoadSettingsTest, ConversionsOfOddValues)
{
    // A line sets one key, so the other columns hold the defaults: white, false, true, false.
    struct Case {
        const char* Line;
        COLORREF Color;
        bool BuiltInNames;
        bool ShowTapZones;
        bool Show12Hours;
    } cases[] = {
        { "Color=FF0000", 0xFF, false, true, false },
        { "Color=0x00FF00", 0xFF00, false, true, false },
        { "Color=1FF0000", 0xFF, false, true, false }, // bits above 23 are ignored
        { "Color=#FF0000", 0, false, true, false }, // doesn't parse: black
        { "Color= 0000ff", 0xFF0000, false, true, false },
        { "SystemNames=x", 0xFFFFFF, true, true, false }, // no digits give 0: built-in names
        { "SystemNames=2", 0xFFFFFF, false, true, false },
        { "ShowTapZones=2", 0xFFFFFF, false, false, false },
        { "Show12Hours=2", 0xFFFFFF, false, true, false },
        { "Show12Hours= 1", 0xFFFFFF, false, true, true },
    };
    for (const Case& c : cases) {
        // Needed because a load keeps settings whose keys are absent: the colour of one case would
        // otherwise show up in the next.
        Settings = ClockSettings {};
        Install(std::string("[Main]\r\n") + c.Line + "\r\n");
        Load();
        EXPECT_EQ(Settings.Color, c.Color) << c.Line;
        EXPECT_EQ(Settings.BuiltInNames, c.BuiltInNames) << c.Line;
        // The number 2 switches the zones off just as 0 does, although the default is on. It is
        // not treated as "anything but zero".
        EXPECT_EQ(Settings.ShowTapZones, c.ShowTapZones) << c.Line;
        EXPECT_EQ(Settings.Show12Hours, c.Show12Hours) << c.Line;
    }
}

TEST_F(LoadSettingsTest, TheSkinPathJoinsTheBaseFolderAndTheSkinName)
{
    // With a Skin key the path is the base folder, "Skins\" and the name, where the base is
    // SkinDir or else the install folder. No backslash is added, so "\Storage" gives
    // "\StorageSkins\Blue". Without a Skin key SkinDir has no effect and the previous path stays,
    // while an empty Skin still builds a path.
    struct Case {
        const char* Lines;
        std::u16string SkinPath;
    } cases[] = {
        { "SkinDir=\\Storage\\\r\nSkin=Blue", u"\\Storage\\Skins\\Blue" },
        { "SkinDir=\\Storage\r\nSkin=Blue", u"\\StorageSkins\\Blue" },
        { "Skin=Blue", u"\\Program Files\\Clock\\Skins\\Blue" },
        { "SkinDir=\\Storage\\", u"\\Temp\\Skins\\Default\\" },
        { "Skin=", u"\\Program Files\\Clock\\Skins\\" },
        { "Font=", u"\\Temp\\Skins\\Default\\" },
    };
    for (const Case& c : cases) {
        Settings = ClockSettings {};
        Install(std::string("[Main]\r\n") + c.Lines + "\r\n");
        Load();
        EXPECT_EQ(Settings.SkinPath, c.SkinPath) << c.Lines;
    }
    EXPECT_EQ(Settings.Font, u""); // an empty value replaces the setting
}

TEST_F(LoadSettingsTest, TapCommandsHaveOneEntryPerCell)
{
    // The list has Row times Column entries, and a product of zero or less gives none: -1 by -2
    // has two cells, -1 by 2 has none. Tap numbers past the end are ignored and missing ones leave
    // an empty entry. Keys match in any letter case and the first of two equal keys wins, but
    // "Tap02" and "Tap3 " with a blank are different keys. A value may itself contain "=" and ";".
    struct Case {
        const char* Lines;
        std::vector<WideString> Commands;
    } cases[] = {
        { "Tap1=a\r\nTap2=b\r\nTap4=d\r\nTap5=e", { u"a", u"b", u"", u"d" } },
        { "Row=0\r\nTap1=a", {} },
        { "Row=x\r\nTap1=a", {} },
        { "Row=-1\r\nColumn=-2\r\nTap1=a\r\nTap2=b\r\nTap3=c", { u"a", u"b" } },
        { "Row=-1\r\nColumn=2\r\nTap1=a", {} },
        { "Row=1\r\nColumn=3\r\nTAP2=upper\r\ntap2=second\r\nTap02=zero\r\nTap3 =blank", { u"", u"upper", u"" } },
        { "Row=1\r\nColumn=1\r\nTap1=cmd a=b ; c", { u"cmd a=b ; c" } },
    };
    for (const Case& c : cases) {
        Settings = ClockSettings {};
        Install(std::string("[Main]\r\n") + c.Lines + "\r\n");
        Load();
        EXPECT_EQ(Settings.TapCommands, c.Commands) << c.Lines;
    }
}

TEST_F(LoadSettingsTest, ALaterLoadRebuildsTapCommandsAndKeepsValuesWhoseKeysWentAway)
{
    Install("[Main]\r\nTemplate=first\r\nTap1=old\r\n");
    Load();
    Install("[Main]\r\nTap1=new\r\n");
    Load();
    // Neither file gives Row or Column, so the default grid of 2 by 2 sets the size.
    ASSERT_EQ(Settings.TapCommands.size(), 4u);
    EXPECT_EQ(Settings.TapCommands[0], u"new");
    EXPECT_EQ(Settings.Template, u"first"); // kept from the first load, not the default

    // An unreadable file changes nothing but the install folder.
    WriteDeviceFile(u"\\Program Files\\Clock\\Ovalmere.txt", "");
    Load();
    EXPECT_EQ(Settings.TapCommands[0], u"new");
}

TEST_F(LoadSettingsTest, AHugeGridIsBoundedAndCellsPastTheBoundGetNoCommand)
{
    Install("[Main]\r\nRow=100000\r\nColumn=100000\r\nTap1=first\r\nTap65536=last\r\nTap65537=beyond\r\n");
    Load();
    // The bound applies to the command list alone: Row and Column keep the numbers from the file,
    // so code that uses them must not assume an entry for each cell.
    EXPECT_EQ(Settings.Row, 100000);
    EXPECT_EQ(Settings.Column, 100000);
    ASSERT_EQ(Settings.TapCommands.size(), static_cast<std::size_t>(MaxTapCells));
    EXPECT_EQ(Settings.TapCommands.front(), u"first");
    EXPECT_EQ(Settings.TapCommands.back(), u"last");

    // The largest magnitudes: the product neither overflows nor turns negative.
    Install("[Main]\r\nRow=-2147483648\r\nColumn=-2147483648\r\n");
    Load();
    // Both numbers are -2^31 and their product is 2^62, which a signed 64-bit integer holds but a
    // 32-bit one does not.
    EXPECT_EQ(Settings.TapCommands.size(), static_cast<std::size_t>(MaxTapCells));
}

TEST_F(LoadSettingsTest, LongValuesAreCutTo259Characters)
{
    std::string longCommand(400, 'c');
    Install("[Main]\r\nCmdLeft=" + longCommand + "\r\nTap1=" + longCommand + "\r\n");
    Load();
    EXPECT_EQ(Settings.CmdLeft, std::u16string(259, u'c'));
    EXPECT_EQ(Settings.TapCommands[0], std::u16string(259, u'c'));
}

TEST_F(LoadSettingsTest, BadFilesNeverCrash)
{
    std::string key300(300, 'K');
    // An unclosed section header, a 300-character key outside and inside the section, bytes that
    // are not valid UTF-8, and a number too big for 32 bits. Inside the loop, getting through the
    // load is the whole check.
    for (std::string bytes : { std::string("["), key300 + "=1\r\n[Main]\r\n" + key300 + "=2",
             std::string("[Main]\r\nTemplate=\xFF\xFE\x80\r\nRow=\xC3"),
             std::string("[Main]\r\nRow=99999999999999\r\nColumn=3\r\n") }) {
        Settings = ClockSettings {};
        Install(bytes);
        Load();
    }
    // Left by the last text of the loop: 99999999999999 is held at the largest 32-bit value, and
    // three times that is again bounded.
    EXPECT_EQ(Settings.Row, 2147483647);
    EXPECT_EQ(Settings.TapCommands.size(), static_cast<std::size_t>(MaxTapCells));
    Settings = ClockSettings {};
    Install("[Main]\r\nTemplate=\xFF\xFE\x80\r\n");
    Load();
    // Each of the three invalid bytes becomes one replacement character, and the setting is not
    // dropped.
    EXPECT_EQ(Settings.Template, u"\xFFFD\xFFFD\xFFFD");
}

// A mark left in the text would stand before "[Main]" and hide the section. The UTF-16 text is
// built with its length, since a plain C string would end at its first zero byte: 2 bytes of mark,
// 16 for the header line, 10 for "Skin=", 8 for the name and 4 for the line end make 40.
TEST_F(LoadSettingsTest, SettingsSavedWithAByteOrderMarkAreRead)
{
    Install("\xEF\xBB\xBF[Main]\r\nFont=Arial,9\r\n");
    Load();
    EXPECT_EQ(Settings.Font, u"Arial,9");
    // UTF-16, as a desktop editor saves it: "[Main]", "Skin=Зима".
    Install(
        std::string("\xFF\xFE[\0M\0a\0i\0n\0]\0\r\0\n\0S\0k\0i\0n\0=\0\x17\x04\x38\x04\x3C\x04\x30\x04\r\0\n\0", 40));
    Load();
    EXPECT_EQ(Settings.SkinPath, u"\\Program Files\\Clock\\Skins\\Зима");
}
