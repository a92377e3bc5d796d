/*
 * Runs `ovalmere check` against a device root made for the test and compares its output, its exit
 * status and the files it leaves with what is expected. SetUp lays out an installation that gives
 * no findings; a test then changes something, runs the command through Check or directly through
 * RunOvalmere, and reads the CommandRun that comes back. Findings are expected on standard output
 * as path:line:column, and an error among them makes the exit status 1, while notes and warnings
 * leave it 0. Expand turns the short marks in expected texts into paths. The table tests use one
 * root for all their rows, so a row that changes a skin file has to be undone before the next.
 */
#include "OvalmereRun.h"
#include "support/DeviceRootFixture.h"
#include "support/PngFile.h"

#include "platform/device.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Relative to the device root and with forward slashes, which is how the findings name the file.
// WriteSettings writes the same file by its device path, so the two spellings must change
// together.
constexpr const char* Settings = "Program Files/Ovalmere/Ovalmere.txt";
// The folder that "$" stands for in expected findings, spelled as the command prints it.
constexpr const char* SkinFolder = "Program Files/Ovalmere/Skins/Good";
constexpr const char* GoodSkinFile = "[Main]\r\nOffsetX1=5\r\nOffsetX2=55\r\nOffsetY=5\r\n";

// Gives a valid PNG of one opaque colour. The tests depend on its width and height alone, since
// the findings are about sizes and about whether the file decodes.
std::string Png(std::uint32_t width, std::uint32_t height)
{
    return EncodePng(RgbaPicture(width, height, std::vector<std::uint32_t>(width * height, 0xFF203040)));
}

// A device with the clock installed and a skin "Good" that checks clean: back.png
// 100 × 40, digits 20 × 30, the hours at 5 and the minutes at 55. The same skin stands in
// the default skin folder, so that a settings file without Skin checks clean too.
class CheckCommand : public DeviceRootFixture {
protected:
    // Builds the clean state that the expected texts rely on. A finding that this layout caused by
    // itself would show up in nearly all the tests, because they compare the whole output.
    void SetUp() override
    {
        DeviceRootFixture::SetUp();
        SetRegistryText(
            u"Software\\Microsoft\\Today\\Items\\Ovalmere", u"DLL", u"\\Program Files\\Ovalmere\\Ovalmere.so");
        // Both names end with a backslash because the file names are appended to them as they are.
        for (std::u16string folder : { u"\\Program Files\\Ovalmere\\Skins\\Good\\", u"\\Temp\\Skins\\Default\\" }) {
            WriteDeviceFile(folder + u"back.png", Png(100, 40));
            // Writes the ten digits "0.png" to "9.png"; the character itself becomes the file
            // name.
            for (char16_t digit = u'0'; digit <= u'9'; ++digit)
                WriteDeviceFile(folder + digit + u".png", Png(20, 30));
            WriteDeviceFile(folder + u"skin.txt", GoodSkinFile);
        }
        // An empty file is enough: the check is content when the registered library exists, and
        // ARegisteredLibraryThatIsNotThere relies on that when it puts the file back.
        WriteDeviceFile(u"\\Program Files\\Ovalmere\\Ovalmere.so", "");
        // A device program, a document, and PATH holding a program and an opener.
        WriteExecutable(u"\\Apps\\run");
        // A plain file without the execute bit, so that a command naming it counts as a document
        // to open and not as a program to start.
        WriteDeviceFile(u"\\My Documents\\notes.txt", "notes");
        // The folder \bin is the whole PATH that Check hands over, so "hello" and "xdg-open" are
        // found here whatever the machine has installed.
        WriteExecutable(u"\\bin\\hello");
        WriteExecutable(u"\\bin\\xdg-open");
    }

    // Writes a script that would do nothing and makes it executable. The mode has to be set
    // separately, as the execute bit is what tells a program from a document in the findings.
    void WriteExecutable(std::u16string_view path)
    {
        WriteDeviceFile(path, "#!/bin/sh\n");
        ::chmod(Device::HostPath(path).c_str(), 0755);
    }

    // Writes the bytes exactly as given, with no section or line end added. The cases need that,
    // because lone LF or CR ends, byte-order marks and zero bytes are what they test; the
    // string_view carries its length, so a zero byte doesn't cut the text.
    void WriteSettings(std::string_view text) { WriteDeviceFile(u"\\Program Files\\Ovalmere\\Ovalmere.txt", text); }

    // Runs the check on this root with PATH replaced, not extended, and with a fixed locale, so
    // that neither the machine's programs nor its language changes the findings. The options are
    // pasted in unquoted: a value with a blank needs its own quotes, as in --time '2010-03-05
    // 14:07'.
    CommandRun Check(const std::string& options = "", const std::string& locale = "C")
    {
        return RunOvalmere("check --root '" + Root.string() + "' " + options, Root,
            "PATH='" + (Root / "bin").string() + "' LC_ALL=" + locale);
    }
};

// A settings file and the complete output expected for it; empty Findings mean that the file
// checks clean. "%" may stand for the root's absolute path as well, which a program found on PATH
// is reported with.
struct Case {
    std::string Settings;
    std::string Findings; // with "@" for the settings file's path and "$" for the skin folder's
};

// Replaces the marks in one pass over the text, so a mark inside an inserted path is not expanded
// again. For example "@:2:5: note" becomes "Program Files/Ovalmere/Ovalmere.txt:2:5: note". There
// is no way to escape a mark: an expected text that needs a literal "@", "$" or "%" can't go
// through here.
std::string Expand(const std::string& text, const std::filesystem::path& root)
{
    std::string out;
    for (char c : text) {
        if (c == '@')
            out += Settings;
        else if (c == '$')
            out += SkinFolder;
        else if (c == '%')
            out += root.string();
        else
            out += c;
    }
    return out;
}

} // namespace

// The time is not pinned here, so the date line has to fit in whatever year the test runs. Row=0
// without a Column or a command also gives no finding about taps.
TEST_F(CheckCommand, AFileThatDoesWhatItSaysChecksClean)
{
    WriteSettings("; a comment\r\n[Main]\r\nSkin=Good\r\nTemplate=ww, dd mm\r\nColor=00C0FF\r\nTextPos=3\r\n"
                  "SystemNames=0\r\nRow=0\r\n");
    CommandRun run = Check();
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "");
}

// The whole output is compared, so a row fails on a missing finding, on an extra one and on a
// changed order. A new check in the command may therefore need its finding added to rows that were
// written for something else.
TEST_F(CheckCommand, EachFindingOnTheSettingsFile)
{
    // Longer than the 259 characters the clock reads. "Template=" fills columns 1 to 9, so the
    // value starts at column 10 and the first character that is not read stands at 10 + 259 = 269,
    // the column expected below.
    const std::string longValue(300, 'x');
    // The common end of the findings on templates written in another format. Its date is the one
    // pinned by --time in the loop, so the two have to be changed together.
    const std::string Tokens = " on Friday, 5 March 2010; its tokens are dd (the day), mm (the month's name), ww (the "
                               "weekday's name), yy (the year) and \\n (a new line), in lower case\n";
    // Columns count characters from 1, not bytes: in the row with the four-byte emoji, the emoji
    // is column 10 and the last blank column 14. The row with a zero byte needs its explicit
    // length of 22, or the string would end at that byte. A missing last backslash in SkinDir is
    // reported just behind the value: it starts at column 9 and is 23 characters long, hence
    // column 32. Widths add up too: beside a face of 100 pixels a screen of 240 leaves 140, so a
    // line of 164 loses 24.
    const Case cases[] = {
        // Line ends and encodings.
        { "[Main]\nTemplate=x\nTextPos=1\n",
            "@:1:1: error: the line ends with LF alone (and so do 2 more); the clock drops the text before it (write "
            "CR "
            "LF, or run `ovalmere check --fix`)\n" },
        { "[Main]\rTemplate=x\r",
            "@:1:1: error: the line ends with CR alone (and so do 1 more); the clock reads the next line with a CR in "
            "front, so it is no section and no key it knows (write CR LF, or run `ovalmere check --fix`)\n" },
        { "\xEF\xBB\xBF; settings\r\n[Main]\r\nTemplate=x\r\n",
            "@:1:1: note: the file starts with a UTF-8 byte-order mark, which the clock skips (run `ovalmere check "
            "--fix` to remove it)\n" },
        { "\xEF\xBB\xBF[Main]\nTemplate=x\n",
            "@:1:1: note: the file starts with a UTF-8 byte-order mark (run `ovalmere check --fix` to remove it)\n"
            "@:1:1: error: the line ends with LF alone (and so do 1 more); the clock drops the text before it (write "
            "CR "
            "LF, or run `ovalmere check --fix`)\n" },
        { "[Main]\r\nTemplate=caf\xE9\r\n",
            "@:2:13: warning: the byte 0xE9 is not UTF-8; the clock shows each such byte as U+FFFD (save the file as "
            "UTF-8)\n" },
        { std::string("[Main]\r\nTemplate=a\0b\r\n", 22),
            "@:2:11: error: a zero byte; the clock reads nothing after it\n" },
        // Sections.
        { "Template=x\r\n[Main]\r\n",
            "@:1:1: warning: \"Template\" stands before the first section; the clock ignores it (put it under "
            "[Main])\n" },
        { "[Mian]\r\nTemplate=x\r\n",
            "@:1:1: note: the clock reads only [Main]; it ignores the section \"Mian\"\n"
            "@:1:1: error: there is no [Main] section; the clock reads none of these keys\n" },
        { "[Main\r\nTemplate=x\r\n",
            "@:1:1: warning: the section line \"[Main\" is not \"[Main]\"; the clock reads it as the section \"Mai\" "
            "and "
            "ignores the keys below it\n"
            "@:1:1: error: there is no [Main] section; the clock reads none of these keys\n" },
        { "[Main]\r\nTemplate=x\r\n[Main]\r\nTextPos=1\r\n",
            "@:3:1: warning: [Main] again; the clock reads only the first one (line 1) and ignores the keys below this "
            "one\n" },
        { "[Main]\r\nTextPos=3\r\ntextpos=2\r\n",
            "@:3:1: warning: \"textpos\" is given again; the first one (line 2) counts and the clock ignores this "
            "one\n" },
        // Blanks.
        { "[Main]\r\nSkin =Good\r\n",
            "@:2:5: warning: \"Skin \" has a blank before \"=\"; the clock reads the key \"Skin \" and ignores it\n" },
        { "[Main]\r\n Skin=Good\r\n",
            "@:2:1: warning: \" Skin\" starts with a blank; the clock reads the key \" Skin\" and ignores it\n" },
        { "[Main]\r\nTemplate= dd\r\n",
            "@:2:10: warning: \"Template\" has a blank after \"=\"; the clock takes the value \" dd\", blank and "
            "all\n" },
        { "[Main]\r\nTemplate=dd \r\n",
            "@:2:12: warning: the value of \"Template\" ends with a blank; the clock takes \"dd \", blank and all\n" },
        { "[Main]\r\nTemplate=\xF0\x9F\x98\x80 ww \r\n",
            "@:2:14: warning: the value of \"Template\" ends with a blank; the clock takes \"\xF0\x9F\x98\x80 ww \", "
            "blank and all\n" },
        { "[Main]\r\nTextPos=3 \r\n",
            "@:2:10: note: the value of \"TextPos\" ends with a blank; the clock reads it all the same\n" },
        // Names.
        { "[Main]\r\nColour=FF0000\r\n",
            "@:2:1: warning: \"Colour\" is no key the clock knows; did you mean \"Color\"?\n" },
        { "[Main]\r\nTemplte=dd\r\n",
            "@:2:1: warning: \"Templte\" is no key the clock knows; did you mean \"Template\"?\n" },
        { "[Main]\r\nRow=0\r\nTap01=x\r\n",
            "@:3:1: warning: \"Tap01\" is no key the clock knows; did you mean \"Tap1\"?\n" },
        { "[Main]\r\nOffsetY=4\r\n",
            "@:2:1: warning: \"OffsetY\" is no key the clock knows in this file; it belongs in the skin's skin.txt\n" },
        { "[Main]\r\nWeather=1\r\n", "@:2:1: warning: \"Weather\" is no key the clock knows, so it ignores it\n" },
        { "[Main]\r\nTextPos\r\n",
            "@:2:1: warning: \"TextPos\" has no \"=\"; the clock reads it with an empty value, that is 0\n" },
        // Values.
        { "[Main]\r\nTemplate=" + longValue + "\r\n",
            "@:2:10: warning: the date line \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…\" (259 characters), the widest "
            "of "
            "the year, is 1813 × 14 pixels in this font, and the clock has 240 × 14 for it above the clock on a "
            "240-pixel screen: 1573 pixels of its width are cut\n"
            "@:2:269: warning: the value of \"Template\" is 300 characters long; the clock reads only its first "
            "259\n" },
        { "[Main]\r\nTopOffset=12px\r\n", "@:2:11: warning: \"12px\" is not a whole number; the clock reads 12\n" },
        { "[Main]\r\nTopOffset=x\r\n", "@:2:11: warning: \"x\" is no number; the clock reads 0\n" },
        { "[Main]\r\nColor=#FF0000\r\n",
            "@:2:7: warning: \"#FF0000\" is no RRGGBB colour (write it without \"#\"); the clock uses 000000\n" },
        { "[Main]\r\nColor=FFF\r\n",
            "@:2:7: warning: \"FFF\" is no RRGGBB colour (it has 3 digits, not 6); the clock uses 000FFF\n" },
        { "[Main]\r\nColor=GG0000\r\n",
            "@:2:7: warning: \"GG0000\" is no RRGGBB colour (\"G\" is no hexadecimal digit); the clock uses 000000\n" },
        { "[Main]\r\nTextPos=7\r\n",
            "@:2:9: warning: TextPos 7 is outside 0–3; the clock puts the date line right of the clock, as for 2, with "
            "the clock centred\n"
            "@:2:9: warning: the date line \"15 September, Wednesday\", the widest of the year, is 164 × 14 pixels in "
            "this font, and the clock has 140 × 40 for it beside the clock on a 240-pixel screen: 24 pixels of its "
            "width are cut\n" },
        { "[Main]\r\nRow=-1\r\nColumn=-2\r\n",
            "@:2:5: warning: Row -1 is below 0; the clock divides the item by a negative number, so most taps find no "
            "cell\n"
            "@:3:8: warning: Column -2 is below 0; the clock divides the item by a negative number, so most taps find "
            "no cell\n" },
        // The skin folder's name.
        { "[Main]\r\nSkinDir=\\Storage\\\r\n",
            "@:2:1: warning: SkinDir is used only together with Skin; without a Skin key the clock ignores it\n" },
        { "[Main]\r\nSkinDir=\\Program Files\\Ovalmere\r\nSkin=Good\r\n",
            "@:2:32: warning: SkinDir \"\\Program Files\\Ovalmere\" doesn't end with \"\\\"; the clock joins it as "
            "written and looks for the skin in \"\\Program Files\\OvalmereSkins\\Good\"\n"
            "@:3:6: error: the skin folder \"\\Program Files\\OvalmereSkins\\Good\" is not there (Program "
            "Files/OvalmereSkins/Good); the clock shows no clock face, only the date line\n" },
        // The tap grid and its commands.
        { "[Main]\r\nRow=1\r\nColumn=2\r\nTap1=\\Apps\\run\r\nTap3=\\Apps\\run\r\n",
            "@:2:5: note: the grid has 1 × 2 cells and no Tap2; a tap there starts nothing\n"
            "@:4:6: note: Tap1 (row 1, column 1) starts the device program \"\\Apps\\run\"\n"
            "@:5:1: warning: the grid has 1 × 2 cells, so the clock never reads Tap3\n" },
        { "[Main]\r\nRow=0\r\nTap1=\r\nTap2=x\r\n",
            "@:3:1: note: Row or Column is 0, so the clock has two halves and never reads Tap1\n"
            "@:4:1: warning: Row or Column is 0, so the clock has two halves and never reads Tap2\n" },
        { "[Main]\r\nCmdRight=\\Apps\\run\r\n",
            "@:2:1: warning: with a grid of 2 × 2 cells the clock never uses CmdRight (set Row or Column to 0 for two "
            "halves)\n" },
        { "[Main]\r\nRow=0\r\nCmdLeft=\\My Documents\\notes.txt\r\nCmdRight=hello\r\n",
            "@:3:9: note: CmdLeft opens the document \"\\My Documents\\notes.txt\" with xdg-open\n"
            "@:4:10: note: CmdRight starts the program \"%/bin/hello\" from PATH\n" },
        { "[Main]\r\nRow=0\r\nCmdLeft=https://example.org/\r\nCmdRight=https://example.org/a b\r\n",
            "@:3:9: note: CmdLeft opens the address \"https://example.org/\" with xdg-open\n"
            "@:4:10: warning: the address \"https://example.org/a b\" holds a blank; xdg-open gets the whole text as "
            "one "
            "address\n" },
        { "[Main]\r\nRow=0\r\nCmdLeft=hello -n\r\nCmdRight=\\Apps\\gone\r\n",
            "@:3:9: error: CmdLeft names nothing that can be started: no device file \"hello -n\" and no program of "
            "that name on PATH; a tap starts nothing (the whole text is one name, blanks and all; for arguments, write "
            "a wrapper script and name it here)\n"
            "@:4:10: error: CmdRight names nothing that can be started: no device file \"\\Apps\\gone\"; a tap starts "
            "nothing\n" },
        { "[Main]\r\nRow=0\r\nCmdLeft=" + std::string(259, 'x') + "\r\n",
            "@:3:9: error: CmdLeft names nothing that can be started: no device file "
            "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…\" (259 characters) and no program of that name on PATH; a "
            "tap starts nothing\n" },
        { "[Main]\r\nRow=0\r\nColumn=3\r\n",
            "@:3:8: note: with a Row or Column of 0 the clock has a left and a right half, not a grid of 0 × 3 cells, "
            "and neither CmdLeft nor CmdRight is set, so a tap starts nothing\n" },
        // A template written for another clock's format.
        { "[Main]\r\nTemplate=HH:mm\r\n", "@:2:10: warning: the template \"HH:mm\" prints \"HH:March\"" + Tokens },
        { "[Main]\r\nTemplate=DD.MM.YYYY\r\n",
            "@:2:10: warning: the template \"DD.MM.YYYY\" prints \"DD.MM.YYYY\"" + Tokens },
        { "[Main]\r\nTemplate={weekday}, dd\r\n",
            "@:2:10: warning: the template \"{weekday}, dd\" prints \"{weekday}, 5\"" + Tokens },
        { "[Main]\r\nTemplate=ww, dd mm yy\r\n", "" },
        // The font.
        { "[Main]\r\nFont=No Such Face,12,B\r\n",
            "@:2:6: warning: the font face \"No Such Face\" is not installed; the clock draws the date line in "
            "\"DejaVu Sans\" instead\n" },
        { "[Main]\r\nFont=DejaVu Sans,12\r\n", "" },
    };
    // Only the settings file changes from row to row; the skin, the programs and the registry
    // value stay as SetUp made them, so the order of the rows doesn't matter.
    for (const Case& c : cases) {
        WriteSettings(c.Settings);
        // The widest date line is that of the clock's year: pinned, so that the findings
        // are those of 2010 whatever year it is.
        CommandRun run = Check("--time '2010-03-05 14:07'");
        // Kept in a variable because the exit status expected below is derived from it as well.
        std::string expected = Expand(c.Findings, Root);
        EXPECT_EQ(run.Out, expected) << c.Settings;
        // The status follows from the severity of the findings: one error gives 1, and any number
        // of notes and warnings gives 0. Deriving it from the text saves a field in each row and
        // keeps the two from disagreeing.
        EXPECT_EQ(run.ExitCode, expected.find(": error: ") != std::string::npos ? 1 : 0) << c.Settings;
        // Findings belong on standard output; standard error stays empty even when there are
        // errors in the file.
        EXPECT_EQ(run.Err, "");
    }
}

// The clock laid out on the screen as the Today screen lays it out: what it cuts, and by how
// much. The skin Good is 100 × 40; the date line is Tahoma,12,BC unless a case says.
TEST_F(CheckCommand, EachFindingOfTheScreen)
{
    struct ScreenCase {
        std::string Settings;
        std::string Options;
        std::string Findings;
    } cases[] = {
        { "[Main]\r\nSkin=Good\r\nTextPos=3\r\n", "", "" },
        // Beside the clock there is room for a short date, not for the widest weekday of the year.
        { "[Main]\r\nSkin=Good\r\nTextPos=1\r\nTemplate=dd.mm\r\n", "", "" },
        { "[Main]\r\nSkin=Good\r\nTextPos=2\r\nTemplate=ww, dd mm yy\r\n", "",
            "@:3:9: warning: the date line \"Wednesday, 15 September 2010\", the widest of the year, is 200 × 14 "
            "pixels "
            "in this font, and the clock has 140 × 40 for it right of the clock on a 240-pixel screen: 60 pixels of "
            "its width are cut\n" },
        { "[Main]\r\nSkin=Good\r\nFont=Tahoma,400,B\r\n", "",
            "@:3:6: warning: the clock is 523 pixels high and the screen 320: its bottom 203 pixels are cut\n"
            "@:3:6: warning: the date line \"15 September, Wednesday\", the widest of the year, is 5378 × 483 pixels "
            "in "
            "this font, and the clock has 240 × 483 for it above the clock on a 240-pixel screen: 5138 pixels of its "
            "width are cut\n" },
        { "[Main]\r\nSkin=Good\r\nRow=100\r\nColumn=3\r\n", "",
            "@:3:5: warning: Row=100 makes cells less than a pixel high in a clock 54 pixels high: no cell can be "
            "tapped, so no TapN command ever starts\n" },
        { "[Main]\r\nSkin=Good\r\nRow=2\r\nColumn=300\r\n", "",
            "@:4:8: warning: Column=300 makes cells less than a pixel wide in a clock 240 pixels wide: no cell can be "
            "tapped, so no TapN command ever starts\n" },
        // A wider screen has room.
        { "[Main]\r\nSkin=Good\r\nTextPos=2\r\nTemplate=ww, dd mm yy\r\n", "--screen 480x640", "" },
    };
    // The exit status is not compared here; these rows test the wording and the measured sizes.
    for (const ScreenCase& c : cases) {
        WriteSettings(c.Settings);
        CommandRun run = Check("--time '2010-03-05 14:07' " + c.Options);
        EXPECT_EQ(run.Out, Expand(c.Findings, Root)) << c.Settings << c.Options;
        EXPECT_EQ(run.Err, "");
    }

    // A face wider than the screen.
    WriteSettings("[Main]\r\nSkin=Good\r\n");
    // Overwrites the shared picture without putting it back, so this has to stay behind the loop.
    // The height is still 40, so the digits fit and the width is the one thing reported: 300 - 240
    // = 60.
    WriteDeviceFile(u"\\Program Files\\Ovalmere\\Skins\\Good\\back.png", Png(300, 40));
    EXPECT_EQ(Check().Out,
        Expand("$/back.png:1:1: warning: back.png is 300 pixels wide and the screen 240: 60 pixels of the clock face "
               "are cut\n",
            Root));
}

TEST_F(CheckCommand, EachFindingOnTheSkin)
{
    // Settings has a default, so a row names it only when it needs other settings, as the
    // twelve-hour row does. The limits come from the pictures: OffsetY 15 + 30 = 45 passes the
    // face's 40, OffsetX2 70 + 2 × 20 = 110 passes its 100, and the hours from 5 reach 5 + 2 × 20
    // = 45, beyond minutes that start at 30.
    struct SkinCase {
        std::u16string File; // in the skin folder
        std::optional<std::string> Content; // nothing: the file is removed
        std::string Findings;
        std::string Settings = "[Main]\r\nSkin=Good\r\n";
    } cases[] = {
        { u"back.png", std::nullopt,
            "@:2:6: error: the skin has no back.png ($/back.png); the clock draws neither the face nor any digit\n" },
        { u"7.png", std::nullopt,
            "@:2:6: error: the skin has no 7.png ($/7.png); the clock leaves that digit out and moves the next one "
            "into "
            "its place\n" },
        { u"8.png", "not a picture", "$/8.png:1:1: error: the file is no PNG; the clock leaves it out\n" },
        { u"9.png", "\x89PNG\r\n\x1A\nbroken",
            "$/9.png:1:1: error: the PNG can't be decoded (damaged, or too large); the clock leaves it out\n" },
        { u"skin.txt", std::nullopt,
            "@:2:6: error: the skin has no skin.txt ($/skin.txt); the clock keeps the digit offsets it had (0 when it "
            "starts), so the hours and minutes stand on top of each other\n" },
        { u"skin.txt", "[Main]\nOffsetX1=5\nOffsetX2=55\nOffsetY=5\n",
            "$/skin.txt:1:1: error: the line ends with LF alone (and so do 3 more); the clock drops the text before it "
            "(write CR LF, or run `ovalmere check --fix`)\n" },
        { u"skin.txt", std::string(GoodSkinFile) + "OffsetZ=1\r\n",
            "$/skin.txt:5:1: warning: \"OffsetZ\" is no key the clock knows; did you mean \"OffsetY\"?\n" },
        { u"skin.txt", "[Main]\r\nOffsetX1=5\r\nOffsetX2=55\r\n",
            "$/skin.txt:1:1: warning: skin.txt gives no OffsetY; the clock keeps the value it had (0 when it "
            "starts)\n" },
        { u"skin.txt", "[Main]\r\nOffsetX1=5\r\nOffsetX2=55\r\nOffsetY=15\r\n",
            "$/skin.txt:4:9: warning: at OffsetY 15 0.png (30 high) runs past the top or bottom of back.png (100 × "
            "40)\n" },
        { u"0.png", Png(20, 50),
            "$/skin.txt:4:9: warning: 0.png is 50 pixels high, taller than back.png (100 × 40); the item is as high as "
            "back.png, so the digit runs past it\n" },
        { u"skin.txt", "[Main]\r\nOffsetX1=5\r\nOffsetX2=70\r\nOffsetY=5\r\n",
            "$/skin.txt:3:10: warning: at OffsetX2 70 the minute digits run from x = 70 to 110, past the edge of "
            "back.png (100 × 40)\n" },
        // The twelve-hour mark's offsets matter only where the mark shows: on a twelve-hour
        // clock whose skin has it.
        { u"am.png", Png(10, 10), "" },
        { u"am.png", Png(10, 10),
            "$/skin.txt:1:1: warning: skin.txt gives no OffsetXAmPm; the clock keeps the value it had (0 when it "
            "starts)\n"
            "$/skin.txt:1:1: warning: skin.txt gives no OffsetYAmPm; the clock keeps the value it had (0 when it "
            "starts)\n",
            "[Main]\r\nSkin=Good\r\nShow12Hours=1\r\n" },
        { u"pm.png", "no picture", "$/pm.png:1:1: error: the file is no PNG; the clock leaves it out\n" },
        { u"skin.txt", "[Main]\r\nOffsetX1=5\r\nOffsetX2=30\r\nOffsetY=5\r\n",
            "$/skin.txt:3:10: warning: the hour digits reach x = 45, into the minute digits that start at OffsetX2 "
            "30\n" },
    };
    for (const SkinCase& c : cases) {
        WriteSettings(c.Settings);
        std::u16string path = u"\\Program Files\\Ovalmere\\Skins\\Good\\" + c.File;
        // Has to be asked before the row's change is made. The skin has no am.png or pm.png at
        // first, and such a file must be removed afterwards; writing it back empty would leave a
        // broken picture for the next rows.
        bool existed = std::filesystem::exists(Device::HostPath(path));
        std::string original = ReadWholeFile(Device::HostPath(path));
        // An absent value removes the file, which is different from an empty string: that would
        // leave a file of no bytes.
        if (c.Content)
            WriteDeviceFile(path, *c.Content);
        else
            std::filesystem::remove(Device::HostPath(path));
        CommandRun run = Check();
        std::string expected = Expand(c.Findings, Root);
        EXPECT_EQ(run.Out, expected);
        EXPECT_EQ(run.ExitCode, expected.find(": error: ") != std::string::npos ? 1 : 0);
        // Restores the skin for the next row. The checks above are EXPECT and not ASSERT, so a
        // failed comparison still gets here.
        if (existed)
            WriteDeviceFile(path, original);
        else
            std::filesystem::remove(Device::HostPath(path));
    }
    // Takes away the default skin, which the clock uses when no Skin key is read. With no key to
    // point at, the finding stands at 1:1.
    std::filesystem::remove_all(Root / "Temp" / "Skins");
    WriteSettings("[Main]\r\n");
    EXPECT_EQ(Check().Out,
        Expand("@:1:1: error: the skin folder \"\\Temp\\Skins\\Default\\\", the default, as no Skin key is read, is "
               "not there (Temp/Skins/Default); the clock shows no clock face, only the date line\n",
            Root));
    // With a Skin key the finding moves to its value, and the folder is looked for in the install
    // folder's Skins and not in \Temp\.
    WriteSettings("[Main]\r\nSkin=Gone\r\n");
    EXPECT_EQ(Check().Out,
        Expand("@:2:6: error: the skin folder \"\\Program Files\\Ovalmere\\Skins\\Gone\" is not there (Program "
               "Files/Ovalmere/Skins/Gone); the clock shows no clock face, only the date line\n",
            Root));
}

// The test accepts a note or an error, but ties the exit status to which of them is printed. The
// UTF-16 text is given with its length, 40 bytes, because it is full of zero bytes: 2 for the
// mark, 16 for the first line and 22 for the second. Its digit 3 is written \x33, since a 3
// directly after \0 would be taken into the octal escape.
TEST_F(CheckCommand, WhatTheClockReadsDecidesWhetherAMarkIsAnError)
{
    // Whether the reader skips a mark or reads it as text, the finding and the exit status
    // agree with what the clock gets from the file.
    for (std::string text : { std::string("\xEF\xBB\xBF[Main]\r\nTemplate=x\r\n"),
             std::string("\xFF\xFE[\0M\0a\0i\0n\0]\0\r\0\n\0T\0e\0x\0t\0P\0o\0s\0=\0\x33\0\r\0\n\0", 40) }) {
        WriteSettings(text);
        CommandRun run = Check();
        std::string top = Expand("@:1:1: ", Root);
        // An ASSERT, because the comparisons below start at top.size(): on a shorter output
        // std::string::compare would throw out_of_range instead of reporting a failure.
        ASSERT_EQ(run.Out.compare(0, top.size(), top), 0) << run.Out;
        // 7 is the length of "error: " and 6, below, that of "note: "; both are compared right
        // behind the position.
        bool error = run.Out.compare(top.size(), 7, "error: ") == 0;
        EXPECT_TRUE(error || run.Out.compare(top.size(), 6, "note: ") == 0) << run.Out;
        EXPECT_EQ(run.ExitCode, error ? 1 : 0);
        // Counts line ends, so exactly one finding is allowed: the mark must not lead to further
        // complaints about the section or the keys behind it.
        EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1) << run.Out;
    }
}

// The locale name is one that is not expected to be installed. The finding is compared in two
// pieces, its start and the advice at its end, and what the clock shows instead is left open
// between them.
TEST_F(CheckCommand, NamesTheCommandThatInstallsAMissingLocale)
{
    WriteSettings("[Main]\r\nSystemNames=1\r\n");
    CommandRun run = Check("", "xx_YY.UTF-8");
    std::string start = Expand("@:2:13: warning: the names of your language are in use, but the locale "
                               "\"xx_YY.UTF-8\" that LC_TIME names is not installed; the clock shows ",
        Root);
    EXPECT_EQ(run.Out.compare(0, start.size(), start), 0) << run.Out;
    EXPECT_NE(run.Out.find("(install it with `localedef -i xx_YY -c -f UTF-8 -A /usr/share/locale/locale.alias "
                           "xx_YY.UTF-8`, or set SystemNames=0 for the built-in names)\n"),
        std::string::npos)
        << run.Out;
    // A missing locale is a warning, so the status stays 0.
    EXPECT_EQ(run.ExitCode, 0);

    // The same missing locale gives no finding once the built-in names are chosen, as the system's
    // names are then not used.
    WriteSettings("[Main]\r\nSystemNames=0\r\n");
    EXPECT_EQ(Check("", "xx_YY.UTF-8").Out, "");
}

TEST_F(CheckCommand, WithoutRegistryValueOrSettingsFile)
{
    ::unlink((Root / "registry.reg").c_str());
    std::filesystem::remove(Root / Settings);
    CommandRun run = Check();
    EXPECT_EQ(run.Out,
        "registry.reg:1:1: warning: the registry names no library for the clock "
        "(HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Today\\Items\\Ovalmere, value \"DLL\"), so the Today screen won't "
        "show it; the clock would look for its files in \\Temp\\ (run `today install`)\n"
        "Temp/Ovalmere.txt:1:1: warning: there is no settings file \"\\Temp\\Ovalmere.txt\"; the clock uses its "
        "defaults\n");
    EXPECT_EQ(run.ExitCode, 0);
}

// A file over the limit is not read at all, so the size is the single finding and nothing is said
// about the sections or keys in it.
TEST_F(CheckCommand, AFileTooLargeForTheClock)
{
    // One byte over the limit: "[Main]" with its line end is 8 bytes, and 8 + 33554432 - 7 =
    // 33554433.
    WriteSettings("[Main]\r\n" + std::string((32u << 20) - 7, ';'));
    CommandRun run = Check();
    EXPECT_EQ(run.Out,
        Expand("@:1:1: error: the file holds 33554433 bytes, more than the 33554432 that the clock reads; it reads "
               "none of it\n",
            Root));
    EXPECT_EQ(run.ExitCode, 1);
}

// The finding is placed in registry.reg, since that is where the missing file is named. Putting
// the file back and checking clean shows that nothing else caused it.
TEST_F(CheckCommand, ARegisteredLibraryThatIsNotThere)
{
    WriteSettings("[Main]\r\n");
    std::filesystem::remove(Root / "Program Files" / "Ovalmere" / "Ovalmere.so");
    EXPECT_EQ(Check().Out,
        "registry.reg:1:1: warning: the registry names the library \"\\Program Files\\Ovalmere\\Ovalmere.so\", which "
        "is not there (Program Files/Ovalmere/Ovalmere.so), so the Today screen won't show the clock (run `today "
        "install`)\n");
    WriteDeviceFile(u"\\Program Files\\Ovalmere\\Ovalmere.so", "");
    EXPECT_EQ(Check().Out, "");
}

// Covers three runs in a row: one that mends the file, one that finds nothing to mend, and one
// that is refused because a different backup is in the way.
TEST_F(CheckCommand, FixWritesCrLfUtf8WithoutAMarkAndKeepsTheOldFile)
{
    // Mixes the kinds of line end: LF, a lone CR, CR LF and a last line with none. It also has a
    // mark to drop and a byte that is not UTF-8.
    const std::string old = "\xEF\xBB\xBF[Main]\nTemplate=caf\xE9\rTextPos=1\r\nRow=0";
    WriteSettings(old);
    CommandRun run = Check("--fix");
    EXPECT_EQ(run.Out,
        Expand("@:1:1: note: rewrote the file with CR LF line ends in UTF-8 without a mark; the old one is "
               "Ovalmere.txt.bak\n"
               "@:2:13: warning: the byte 0xE9 is not UTF-8; the clock shows each such byte as U+FFFD (save the file "
               "as UTF-8)\n"
               "Temp/Skins/Default/skin.txt:1:1: note: --fix left the file as it was: it has CR LF line ends in UTF-8 "
               "already\n",
            Root));
    // The findings describe the file after it was rewritten, so the line ends that would have been
    // an error no longer count.
    EXPECT_EQ(run.ExitCode, 0);
    // The byte 0xE9 is carried over as it is, not replaced, and the last line gets no line end
    // that it didn't have.
    EXPECT_EQ(ReadWholeFile(Root / Settings), "[Main]\r\nTemplate=caf\xE9\r\nTextPos=1\r\nRow=0");
    // The backup holds the original bytes, including the mark.
    EXPECT_EQ(ReadWholeFile(Root / (std::string(Settings) + ".bak")), old);

    // A file that needs no mending is left alone, and said so; an old backup is never overwritten.
    const std::string untouched = "note: --fix left the file as it was: it has CR LF line ends in UTF-8 already\n";
    // A second run changes nothing and needs no backup, so the one already there doesn't stop it.
    // The skin's file is treated in the same way and gets a note of its own.
    EXPECT_EQ(Check("--fix").Out,
        Expand("@:1:1: " + untouched
                + "@:2:13: warning: the byte 0xE9 is not UTF-8; the clock shows each such byte as U+FFFD (save the "
                  "file as UTF-8)\n"
                  "Temp/Skins/Default/skin.txt:1:1: "
                + untouched,
            Root));
    // This needs mending, but the backup holds other contents, so rewriting would cost one of the
    // two. The command refuses with status 1 and both files keep their bytes.
    WriteSettings("[Main]\n");
    run = Check("--fix");
    // Searched for and not compared as a whole, because the unmended file brings findings of its
    // own.
    EXPECT_NE(run.Out.find(": error: --fix left the file as it was: Ovalmere.txt.bak is there already; move it away "
                           "first\n"),
        std::string::npos)
        << run.Out;
    EXPECT_EQ(ReadWholeFile(Root / Settings), "[Main]\n");
    EXPECT_EQ(ReadWholeFile(Root / (std::string(Settings) + ".bak")), old);
    EXPECT_EQ(run.ExitCode, 1);
}

TEST_F(CheckCommand, FixUnderAFileSizeLimitSaysWhatFailedAndKeepsTheFile)
{
    // LF line ends to mend, in a file larger than the 512 bytes the limit allows.
    std::string old = "[Main]\n";
    // 60 lines of 54 bytes and the first 7 make 3247 bytes, well over the limit.
    for (int line = 0; line < 60; ++line)
        old += "; a comment that makes the file larger than the limit\n";
    WriteSettings(old);
    // Calls RunOvalmere directly, because ulimit is a shell command that has to take effect before
    // the program starts, and Check passes nothing but variables there.
    CommandRun run = RunOvalmere("check --fix --root '" + Root.string() + "'", Root, "ulimit -f 1; LC_ALL=C");
    // Writing past the limit raises SIGXFSZ, which ends a process by default. A status of 1 means
    // that the program outlived the signal and reported the failed write itself.
    EXPECT_EQ(run.ExitCode, 1) << "ended by SIGXFSZ without a word: " << run.Out << run.Err;
    // Either stream will do here; the next test checks the exact wording.
    EXPECT_NE((run.Out + run.Err).find("error: "), std::string::npos) << run.Out << run.Err;
    EXPECT_EQ(ReadWholeFile(Root / Settings), old);
}

// A --fix that fails, or is stopped, leaves the settings whole and nothing that stands in
// the way of the next one: the backup and the mended file are written under temporary
// names and renamed into place.
TEST_F(CheckCommand, FixLeavesNothingBehindWhenItFailsOrIsStopped)
{
    // Absolute, unlike Settings, because the test itself reads and writes the files in it.
    const std::filesystem::path folder = Root / "Program Files" / "Ovalmere";
    const std::string old = "[Main]\nRow=0\n";
    const std::string mended = "[Main]\r\nRow=0\r\n";
    // Lists what stands in the folder under the settings file's name, so a forgotten temporary
    // file or backup makes the comparison fail; the library and the skins are left out. The names
    // are sorted because directory_iterator gives no fixed order.
    auto names = [&] {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename().string().starts_with("Ovalmere.txt"))
                found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    };

    // Under a file-size limit the backup can't be written: nothing is left but the file.
    std::string large = old;
    for (int line = 0; line < 60; ++line)
        large += "; a comment that makes the file larger than the limit\n";
    WriteSettings(large);
    CommandRun run = RunOvalmere("check --fix --root '" + Root.string() + "'", Root, "ulimit -f 1; LC_ALL=C");
    // The message names the temporary backup, which shows that the backup is written first and the
    // settings file is not touched until that has worked. LC_ALL=C keeps the system's "File too
    // large" in English.
    EXPECT_NE(run.Out.find("error: --fix left the file as it was: can't write Program Files/Ovalmere/"
                           "Ovalmere.txt.bak.mending: File too large\n"),
        std::string::npos)
        << run.Out << run.Err;
    EXPECT_EQ(names(), std::vector<std::string> { "Ovalmere.txt" });
    EXPECT_EQ(ReadWholeFile(Root / Settings), large);

    // What a --fix that was killed leaves: its temporary files, half written, and the backup
    // it renamed into place before it could replace the file, which holds the file's bytes.
    WriteSettings(old);
    // The streams are temporaries, destroyed at the end of each statement, so the bytes are on
    // disk before the command runs.
    std::ofstream(folder / "Ovalmere.txt.bak.mending", std::ios::binary) << "[Ma";
    std::ofstream(folder / "Ovalmere.txt.mending", std::ios::binary) << "[Main]\r";
    // This backup has the same bytes as the settings file, so keeping it loses nothing and --fix
    // goes on. That is the difference from the backup with other contents that makes it refuse.
    std::ofstream(folder / "Ovalmere.txt.bak", std::ios::binary) << old;
    run = Check("--fix");
    EXPECT_EQ(run.ExitCode, 0) << run.Out;
    EXPECT_NE(run.Out.find("note: rewrote the file"), std::string::npos) << run.Out;
    EXPECT_EQ(ReadWholeFile(Root / Settings), mended);
    EXPECT_EQ(ReadWholeFile(folder / "Ovalmere.txt.bak"), old);
    // Both ".mending" files are gone, although the command found them there already.
    EXPECT_EQ(names(), (std::vector<std::string> { "Ovalmere.txt", "Ovalmere.txt.bak" }));

    // Without a backup, the leftovers are written over, and none stays either.
    std::ofstream(folder / "Ovalmere.txt.bak.mending", std::ios::binary) << "[Ma";
    std::ofstream(folder / "Ovalmere.txt.mending", std::ios::binary) << "[Main]\r";
    // Now there is no backup to reuse, so the command has to write one over the half-written
    // temporary file.
    std::filesystem::remove(folder / "Ovalmere.txt.bak");
    // The run before has mended the file; without the old text again there would be nothing to
    // rewrite.
    WriteSettings(old);
    run = Check("--fix");
    EXPECT_EQ(ReadWholeFile(Root / Settings), mended) << run.Out;
    EXPECT_EQ(ReadWholeFile(folder / "Ovalmere.txt.bak"), old);
    EXPECT_EQ(names(), (std::vector<std::string> { "Ovalmere.txt", "Ovalmere.txt.bak" }));
    // Both files are new ones renamed into place, so their modes have to be set on purpose. They
    // are compared with each other and not with a fixed mode, which would depend on the umask.
    EXPECT_EQ(std::filesystem::status(folder / "Ovalmere.txt.bak").permissions(),
        std::filesystem::status(Root / Settings).permissions());
}

TEST_F(CheckCommand, FixMakesAUtf16FileUtf8)
{
    // 26 bytes of UTF-16 with the low byte first. \x16\x04 is U+0416, "Ж", which becomes the two
    // bytes D0 96 in UTF-8. The first line ends with LF alone and the second with CR LF, so the
    // encoding and a line end are mended in one run. The 1 is written \x31 because \0 followed by
    // a 1 would be read as one octal escape.
    WriteSettings(std::string("\xFF\xFE[\0M\0a\0i\0n\0]\0\n\0\x16\x04=\0\x31\0\r\0\n\0", 26));
    CommandRun run = Check("--fix");
    EXPECT_EQ(ReadWholeFile(Root / Settings), "[Main]\r\n\xD0\x96=1\r\n");
    EXPECT_EQ(run.Out,
        Expand("@:1:1: note: rewrote the file with CR LF line ends in UTF-8 without a mark; the old one is "
               "Ovalmere.txt.bak\n"
               "@:2:1: warning: \"Ж\" is no key the clock knows, so it ignores it\n"
               "Temp/Skins/Default/skin.txt:1:1: note: --fix left the file as it was: it has CR LF line ends in UTF-8 "
               "already\n",
            Root));
}

TEST_F(CheckCommand, ADocumentOrAddressWantsAnOpener)
{
    // PATH consists of this one folder, so an xdg-open installed on the machine is not found in
    // its place. Without it neither command can work, yet each is a warning and names the package
    // to install. "news:comp.lang" shows that an address needs no "//" after its scheme.
    std::filesystem::remove(Root / "bin" / "xdg-open");
    WriteSettings("[Main]\r\nRow=0\r\nCmdLeft=\\My Documents\\notes.txt\r\nCmdRight=news:comp.lang\r\n");
    EXPECT_EQ(Check().Out,
        Expand("@:3:9: warning: CmdLeft names the document \"\\My Documents\\notes.txt\", but xdg-open is not "
               "installed, so nothing will open it (install the package xdg-utils)\n"
               "@:4:10: warning: CmdRight names the address \"news:comp.lang\", but xdg-open is not installed, "
               "so nothing will open it (install the package xdg-utils)\n",
            Root));
}

// Status 2 is kept for a check that could not be made, apart from 0 and 1, which judge the files.
// RunOvalmere is called directly, because Check would put a valid --root in front.
TEST_F(CheckCommand, BadCommandLinesAndRootsExitWith2)
{
    // An unknown option, a --root at the end without its value, and a root that doesn't exist.
    for (std::string arguments : { "check --bogus", "check --fix --fix --root", "check --root /nonexistent/device" }) {
        CommandRun run = RunOvalmere(arguments, Root);
        EXPECT_EQ(run.ExitCode, 2) << arguments;
        EXPECT_EQ(run.Out, "");
        // Exactly one line on standard error, so a long usage text would fail here.
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    }
}

TEST_F(CheckCommand, ATimeZoneThatIsNoZoneAndWhatADatePicturePrints)
{
    // "Berln" is close enough to a known name for a suggestion, while "Xyzzy" gets a general
    // example. Zone names match in any case, and empty values count as not set. In a date picture,
    // quoted text is printed as it stands, and \n is shown as those two characters, so that the
    // finding stays on one line.
    const Case cases[] = {
        { "[Main]\r\nTimeZone=Europe/Berln\r\n",
            "@:2:10: warning: TimeZone \"Europe/Berln\" is no time zone of the system's zone database "
            "(/usr/share/zoneinfo), so the clock shows the device's own time; did you mean \"Europe/Berlin\"?\n" },
        { "[Main]\r\nTimeZone=Xyzzy\r\n",
            "@:2:10: warning: TimeZone \"Xyzzy\" is no time zone of the system's zone database (/usr/share/zoneinfo), "
            "so the clock shows the device's own time (names are like \"Europe/Berlin\")\n" },
        { "[Main]\r\nTimeZone=europe/berlin\r\n", "" },
        { "[Main]\r\nTimeZone=\r\nDateFormat=\r\n", "" },
        { "[Main]\r\nDateFormat='Berlin' ddd d MMM\r\n",
            "@:2:12: note: DateFormat prints \"Berlin Fri 5 Mar\" today (Friday, 5 March 2010 14:07); it replaces the "
            "Template\n" },
        { "[Main]\r\nSystemNames=0\r\nDateFormat=dddd\\nd MMMM\r\n",
            "@:3:12: note: DateFormat prints \"пятница\\n5 марта\" today (Friday, 5 March 2010 14:07); it replaces the "
            "Template\n" },
    };
    // The pinned time is a Friday, which the printed dates depend on. None of the rows has an
    // error, so the status is compared with 0 directly.
    for (const Case& c : cases) {
        WriteSettings(c.Settings);
        CommandRun run = Check("--time '2010-03-05 14:07'");
        EXPECT_EQ(run.Out, Expand(c.Findings, Root)) << c.Settings;
        EXPECT_EQ(run.ExitCode, 0) << c.Settings;
        EXPECT_EQ(run.Err, "");
    }

    // The picture is written in the zone's time, on the device's own clock (here in UTC).
    WriteSettings("[Main]\r\nTimeZone=America/New_York\r\nDateFormat=dddd, d MMMM\r\n");
    // TZ=UTC makes the pinned time a UTC time. New York was four hours behind on that day, as
    // summer time had begun a week before, so 02:07 on Sunday the 21st is 22:07 on Saturday the
    // 20th. An hour this early was needed to make the weekday and the date differ between the two
    // zones.
    CommandRun run = RunOvalmere("check --root '" + Root.string() + "' --time '2010-03-21 02:07'", Root,
        "PATH='" + (Root / "bin").string() + "' LC_ALL=ru_RU.UTF-8 TZ=UTC");
    EXPECT_EQ(run.Out,
        Expand("@:3:12: note: DateFormat prints \"Суббота, 20 марта\" today (Saturday, 20 March 2010 22:07); it "
               "replaces the Template\n",
            Root));
}
