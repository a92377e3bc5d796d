/*
 * Runs `ovalmere edit` as a process of its own on a device folder under Root, with a shell script
 * standing in for the user's editor. Each test puts the settings file in place, lets Edit or
 * RunOvalmere run the command, then compares the exit code, the output and the device's files.
 * Temporary, which the command gets as TMPDIR, shows which copies it left behind. The large table
 * uses the marks "@", "%" and "#" for paths known only once a case runs.
 */
#include "OvalmereRun.h"
#include "support/DeviceRootFixture.h"
#include "support/PngFile.h"

#include "platform/device.h"

#include <fstream>
#include <optional>
#include <sys/stat.h>

namespace {

constexpr const char16_t* SettingsPath = u"\\Program Files\\Ovalmere\\Ovalmere.txt";
constexpr const char16_t* SkinFilePath = u"\\Program Files\\Ovalmere\\Skins\\Good\\skin.txt";
// The --skin test changes OffsetX2=55 to 50 and compares the whole file, so this text and that
// test must change together.
constexpr const char* GoodSkinFile = "[Main]\r\nOffsetX1=5\r\nOffsetX2=55\r\nOffsetY=5\r\n";

// An editor that changes a value and adds a key, as a user would.
constexpr const char* ChangeAndAdd = "sed -i -e 's/^Template=.*/Template=dd mm/' -e '$a Colour=FF0000' \"$1\"";

// Puts the byte-order mark first, then two bytes for each character, the second half being zero,
// so the text must be ASCII. "M" becomes 4D 00 in little-endian and 00 4D in big-endian.
std::string Utf16(std::string_view ascii, bool little)
{
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : ascii) {
        bytes += little ? c : '\0';
        bytes += little ? '\0' : c;
    }
    return bytes;
}

// A picture with the same value in each pixel, so that just its size varies.
std::string Png(std::uint32_t width, std::uint32_t height)
{
    return EncodePng(RgbaPicture(width, height, std::vector<std::uint32_t>(width * height, 0xFF203040)));
}

// The clock installed with a skin "Good" that checks clean, and a temporary folder for the
// editor's copy whose path a shell would split and unquote.
class EditCommand : public DeviceRootFixture {
protected:
    void SetUp() override
    {
        // The base class goes first, as Root and the device paths used below depend on it.
        DeviceRootFixture::SetUp();
        SetRegistryText(
            u"Software\\Microsoft\\Today\\Items\\Ovalmere", u"DLL", u"\\Program Files\\Ovalmere\\Ovalmere.so");
        WriteDeviceFile(u"\\Program Files\\Ovalmere\\Ovalmere.so", "");
        const std::u16string folder = u"\\Program Files\\Ovalmere\\Skins\\Good\\";
        WriteDeviceFile(folder + u"back.png", Png(100, 40));
        for (char16_t digit = u'0'; digit <= u'9'; ++digit)
            WriteDeviceFile(folder + digit + u".png", Png(20, 30));
        WriteDeviceFile(SkinFilePath, GoodSkinFile);
        // The blank, the quote and the "$HOME" are part of the folder's name. TemporaryFolder
        // spells the same path for the shell, so the two must change together.
        Temporary = Root / "temp files" / "it's $HOME";
        std::filesystem::create_directories(Temporary);
    }

    // Runs `ovalmere edit` with the script as $EDITOR (in a folder with a blank, as
    // "'.../my editor' --wait", so that it takes words), the copy's path its last argument.
    CommandRun Edit(const std::string& script, const std::string& options = "")
    {
        // The blank in "my editor" means the path must be quoted within $EDITOR, and "--wait" must
        // arrive as a word of its own. The script exits with 9 if it doesn't, and otherwise shifts
        // it away, so that $1 is the copy in the test's own lines.
        const std::filesystem::path editor = Root / "bin" / "my editor";
        std::filesystem::create_directories(editor.parent_path());
        // The stream is a temporary, closed at the end of this statement. The script is thus
        // complete, and no longer open for writing, when it is run; Linux refuses to execute a
        // file that is still open for writing.
        std::ofstream(editor) << "#!/bin/sh\n[ \"$1\" = --wait ] || exit 9\nshift\n" << script << "\n";
        ::chmod(editor.c_str(), 0755);
        // The shell takes the double quotes away, so EDITOR holds '<root>/bin/my editor' --wait
        // with its single quotes. VISUAL is emptied because it comes before EDITOR, and one set by
        // whoever runs the tests would be started instead.
        return RunOvalmere("edit --root '" + Root.string() + "' " + options, Root,
            "LC_ALL=C VISUAL= EDITOR=\"'" + editor.string() + "' --wait\" " + TemporaryFolder());
    }

    // Inside single quotes the shell leaves blanks and "$HOME" alone. The quote in "it's" can't
    // stand there, so '\'' closes the quoting, adds a quote and opens it again.
    std::string TemporaryFolder() { return "TMPDIR='" + Root.string() + "/temp files/it'\\''s $HOME'"; }

    // A missing file gives nullopt and an empty one gives "", so a test can tell "not made" from
    // "made empty".
    std::optional<std::string> DeviceFile(std::u16string_view path)
    {
        std::filesystem::path host = Device::HostPath(path);
        if (!std::filesystem::exists(host))
            return std::nullopt;
        return ReadWholeFile(host);
    }

    // The copies the editor was given that are still there.
    std::vector<std::filesystem::path> LeftCopies()
    {
        // Looks exactly two levels down, for files in folders within Temporary. A folder left
        // empty adds nothing to the result, and a plain file directly in Temporary would make the
        // inner iterator throw.
        std::vector<std::filesystem::path> left;
        for (const auto& folder : std::filesystem::directory_iterator(Temporary))
            for (const auto& file : std::filesystem::directory_iterator(folder.path()))
                left.push_back(file.path());
        return left;
    }

    std::filesystem::path Temporary;
};

// One run of the editor. Before and After hold the exact bytes on the device, line ends and
// encoding included, so a case also fixes what must not be converted.
struct EditCase {
    const char* What;
    std::optional<std::string> Before; // the settings file, or none
    std::string Editor; // the editor script's lines, the copy being $1
    std::optional<std::string> After; // the settings file afterwards, or none
    int ExitCode;
    // "%" stands for Root and "#" for the path of the copy left behind. A case that sets Kept must
    // have one "#" here.
    std::string Err; // with "@" for the settings file's path
    std::string Out;
    // These are the copy's own bytes: UTF-8 with LF line ends, even where Before is CR LF or
    // UTF-16.
    std::optional<std::string> Kept = std::nullopt; // the edited copy left for the user
};

// Puts in the path as the command prints it, from the root and with forward slashes: "@:7:1:"
// becomes "Program Files/Ovalmere/Ovalmere.txt:7:1:". Each "@" is replaced, so the expected text
// can't hold one of its own.
std::string Expand(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '@' ? std::string("Program Files/Ovalmere/Ovalmere.txt") : std::string(1, c);
    return out;
}

} // namespace

// The editor sees LF line ends and UTF-8, and the save turns them back into CR LF and the encoding
// the file had. Findings are expected on the standard output, and what became of the file on the
// error output.
TEST_F(EditCommand, WritesBackWhatTheEditorSavedAsTheClockReadsIt)
{
    const std::string unknownColour = "@:7:1: warning: \"Colour\" is no key the clock knows; did you mean \"Color\"?\n";
    const std::string utf16Note
        = "@:1:1: note: the file is UTF-16, which the clock reads (run `ovalmere check --fix` to make it UTF-8)\n";
    // In these cases 0 goes with a file written back, 1 with a copy left unchanged and 2 with a
    // failure that leaves the file alone. Columns count from 1: in "Template=caf\xE9" the key and
    // "=" take 9 and "caf" 3, so the bad byte is at 13. An unchanged copy leaves even LF line ends
    // unmended, as After shows.
    const EditCase cases[] = {
        { "a comment and blank lines kept, the findings printed",
            "; my clock\r\n\r\n[Main]\r\nSkin=Good\r\n\r\nTemplate=ww, dd mm\r\n", ChangeAndAdd,
            "; my clock\r\n\r\n[Main]\r\nSkin=Good\r\n\r\nTemplate=dd mm\r\nColour=FF0000\r\n", 0,
            "ovalmere: wrote @ back with CR LF line ends in UTF-8\n", unknownColour },
        { "UTF-16 little-endian stays so", Utf16("; my clock\r\n\r\n[Main]\r\nSkin=Good\r\n\r\nTemplate=ww\r\n", true),
            ChangeAndAdd,
            Utf16("; my clock\r\n\r\n[Main]\r\nSkin=Good\r\n\r\nTemplate=dd mm\r\nColour=FF0000\r\n", true), 0,
            "ovalmere: wrote @ back with CR LF line ends in UTF-16 (little-endian) with its mark\n",
            utf16Note + unknownColour },
        { "UTF-16 big-endian stays so", Utf16("[Main]\r\nSkin=Good\r\nTemplate=ww\r\n", false),
            "sed -i 's/^Template=.*/Template=dd mm/' \"$1\"", Utf16("[Main]\r\nSkin=Good\r\nTemplate=dd mm\r\n", false),
            0, "ovalmere: wrote @ back with CR LF line ends in UTF-16 (big-endian) with its mark\n", utf16Note },
        { "a UTF-8 mark stays, a byte that is not UTF-8 too", "\xEF\xBB\xBF[Main]\r\nSkin=Good\r\nTemplate=caf\xE9\r\n",
            "sed -i 's/^Skin=Good/Skin=Good\\nTextPos=1/' \"$1\"",
            "\xEF\xBB\xBF[Main]\r\nSkin=Good\r\nTextPos=1\r\nTemplate=caf\xE9\r\n", 0,
            "ovalmere: wrote @ back with CR LF line ends in UTF-8 with its mark\n",
            "@:1:1: note: the file starts with a UTF-8 byte-order mark, which the clock skips (run `ovalmere check "
            "--fix` to remove it)\n"
            "@:4:13: warning: the byte 0xE9 is not UTF-8; the clock shows each such byte as U+FFFD (save the file as "
            "UTF-8)\n" },
        { "LF and CR line ends are mended", "[Main]\nSkin=Good\rTemplate=ww\n", "sed -i 's/ww/dd/' \"$1\"",
            "[Main]\r\nSkin=Good\r\nTemplate=dd\r\n", 0, "ovalmere: wrote @ back with CR LF line ends in UTF-8\n", "" },
        { "an editor that saves CR LF itself", "[Main]\r\nSkin=Good\r\n", "sed -i 's/$/\\r/; $a Template=dd\\r' \"$1\"",
            "[Main]\r\nSkin=Good\r\nTemplate=dd\r\n", 0, "ovalmere: wrote @ back with CR LF line ends in UTF-8\n", "" },
        { "an unchanged file is not written", "[Main]\nSkin=Good\n", "touch \"$1\"", "[Main]\nSkin=Good\n", 1,
            "ovalmere: @ is unchanged, so nothing was written back\n",
            "@:1:1: error: the line ends with LF alone (and so do 1 more); the clock drops the text before it (write "
            "CR "
            "LF, or run `ovalmere check --fix`)\n" },
        { "an editor that fails writes nothing", "[Main]\r\nSkin=Good\r\n", "sed -i 's/Good/Bad/' \"$1\"; exit 3",
            "[Main]\r\nSkin=Good\r\n", 2,
            "ovalmere: the editor \"'%/bin/my editor' --wait\" exited with status 3, so @ is left as it was (the "
            "edited "
            "copy is #)\n",
            "", "[Main]\nSkin=Bad\n" },
        { "an editor that fails unchanged leaves no copy", "[Main]\r\nSkin=Good\r\n", "exit 1",
            "[Main]\r\nSkin=Good\r\n", 2,
            "ovalmere: the editor \"'%/bin/my editor' --wait\" exited with status 1, so @ is left as it was\n", "" },
        { "UTF-16 can't hold a byte that is not UTF-8", Utf16("[Main]\r\nSkin=Good\r\n", true),
            "printf 'Template=caf\\351\\n' >>\"$1\"", Utf16("[Main]\r\nSkin=Good\r\n", true), 2,
            "ovalmere: line 3, column 13: the byte 0xE9 is not UTF-8, so the UTF-16 file can't hold it, so @ is left "
            "as "
            "it was (the edited copy is #)\n",
            "", "[Main]\nSkin=Good\nTemplate=caf\xE9\n" },
        { "a new file starts as an empty [Main]", std::nullopt, "echo Skin=Good >>\"$1\"",
            "; The clock's settings, one Key=value a line below [Main]; `man 5 ovalmere` lists them.\r\n[Main]\r\n"
            "Skin=Good\r\n",
            0, "ovalmere: wrote @ back with CR LF line ends in UTF-8\n", "" },
        { "a new file left as it started is not made", std::nullopt, "true", std::nullopt, 1,
            "ovalmere: @ is unchanged, so nothing was written back\n",
            "@:1:1: warning: there is no settings file \"\\Program Files\\Ovalmere\\Ovalmere.txt\"; the clock uses its "
            "defaults\n@:1:1: error: the skin folder \"\\Temp\\Skins\\Default\\\", the default, as no Skin key is "
            "read, "
            "is not there (Temp/Skins/Default); the clock shows no clock face, only the date line\n" },
    };
    for (const EditCase& test : cases) {
        SCOPED_TRACE(test.What);
        // A copy kept by the case before would otherwise be counted by LeftCopies in this one.
        std::filesystem::remove_all(Temporary);
        std::filesystem::create_directories(Temporary);
        // The file goes even if the case has none of its own, so that a Before of nullopt truly
        // starts without one. Removing a file that isn't there is no error.
        std::filesystem::remove(Device::HostPath(SettingsPath));
        if (test.Before)
            WriteDeviceFile(SettingsPath, *test.Before);
        CommandRun run = Edit(test.Editor);
        EXPECT_EQ(run.ExitCode, test.ExitCode) << run.Err;
        EXPECT_EQ(run.Out, Expand(test.Out));
        // Two empty optionals are equal, so an After of nullopt demands that no file was made.
        EXPECT_EQ(DeviceFile(SettingsPath), test.After);
        std::vector<std::filesystem::path> left = LeftCopies();
        std::string err = Expand(test.Err);
        // Each search starts at the front again, so Root must not hold a "%" itself or the loop
        // would not end.
        for (std::size_t at; (at = err.find('%')) != std::string::npos;)
            err.replace(at, 1, Root.string());
        if (test.Kept) {
            // This must be an ASSERT, as left[0] is read below. It leaves the whole test, so the
            // cases after it don't run.
            ASSERT_EQ(left.size(), 1u);
            EXPECT_EQ(ReadWholeFile(left[0]), *test.Kept);
            EXPECT_EQ(left[0].filename(), "Ovalmere.txt");
            // Done after the "%" loop, so the path put in here is not searched for marks. Without
            // a "#" in Err, replace would get npos and throw.
            err.replace(err.find('#'), 1, left[0].string());
        } else {
            // left[0] is evaluated just when the check fails, and then there is at least one
            // element.
            EXPECT_TRUE(left.empty()) << left[0];
        }
        EXPECT_EQ(run.Err, err);
        // Neither the file used while writing nor a backup may stay beside the settings, whether
        // the case wrote, refused or failed.
        EXPECT_FALSE(std::filesystem::exists(Device::HostPath(u"\\Program Files\\Ovalmere\\Ovalmere.txt.editing")));
        EXPECT_FALSE(std::filesystem::exists(Device::HostPath(u"\\Program Files\\Ovalmere\\Ovalmere.txt.bak")));
    }
}

TEST_F(EditCommand, SkinEditsTheSkinTheSettingsName)
{
    // The settings say "good" and the folder is "Good": the skin must be found regardless of case,
    // and the message must show the folder's real name.
    WriteDeviceFile(SettingsPath, "[Main]\r\nSkin=good\r\n");
    CommandRun run = Edit("sed -i 's/OffsetX2=55/OffsetX2=50/' \"$1\"", "--skin");
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(
        run.Err, "ovalmere: wrote Program Files/Ovalmere/Skins/Good/skin.txt back with CR LF line ends in UTF-8\n");
    EXPECT_EQ(DeviceFile(SkinFilePath), "[Main]\r\nOffsetX1=5\r\nOffsetX2=50\r\nOffsetY=5\r\n");
    // --skin only reads the settings to find the skin, so they must come out byte for byte the
    // same.
    EXPECT_EQ(DeviceFile(SettingsPath), "[Main]\r\nSkin=good\r\n");
}

// EDITOR=false would end with status 1, so an exit code of 0 shows that VISUAL was run. Edit can't
// be used here, as it empties VISUAL. The copy's path comes after the words of VISUAL, where sed
// expects its file.
TEST_F(EditCommand, VisualComesBeforeEditor)
{
    WriteDeviceFile(SettingsPath, "[Main]\r\nSkin=Good\r\n");
    CommandRun run = RunOvalmere("edit --root '" + Root.string() + "'", Root,
        "LC_ALL=C EDITOR=false VISUAL='sed -i s/Good/good/' " + TemporaryFolder());
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(DeviceFile(SettingsPath), "[Main]\r\nSkin=good\r\n");
}

TEST_F(EditCommand, AFileThatCantBeEditedIsSaidInOneLine)
{
    // A skin folder that is not there, then a folder where the settings file should be.
    WriteDeviceFile(SettingsPath, "[Main]\r\nSkin=Nowhere\r\n");
    CommandRun run = Edit("echo edited >\"$1\"", "--skin");
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "ovalmere: can't edit Program Files/Ovalmere/Skins/Nowhere/skin.txt: its folder is not there\n");
    // The file has to go first, as a folder can't be made where a file stands.
    std::filesystem::remove(Device::HostPath(SettingsPath));
    std::filesystem::create_directories(Device::HostPath(SettingsPath));
    run = Edit("echo edited >\"$1\"");
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "ovalmere: can't edit Program Files/Ovalmere/Ovalmere.txt: it is no file\n");
}

// Plays another program that saves the settings while the editor is open. The other program's text
// must survive, and the user's edit must be kept in the copy.
TEST_F(EditCommand, AFileChangedMeanwhileIsNotOverwritten)
{
    WriteDeviceFile(SettingsPath, "[Main]\r\nSkin=Good\r\n");
    const std::string meanwhile = "[Main]\r\nSkin=Good\r\nTextPos=2\r\n";
    std::ofstream(Root / "meanwhile") << meanwhile;
    // The first line changes the copy, as an unchanged one would not be written back and the
    // conflict would not come up. The second replaces the device's file before the editor ends.
    CommandRun run = Edit("sed -i s/Good/good/ \"$1\"\ncp '" + (Root / "meanwhile").string() + "' '"
        + Device::HostPath(SettingsPath).string() + "'");
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(DeviceFile(SettingsPath), meanwhile);
    std::vector<std::filesystem::path> left = LeftCopies();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(ReadWholeFile(left[0]), "[Main]\nSkin=good\n");
    EXPECT_EQ(run.Err,
        "ovalmere: can't write Program Files/Ovalmere/Ovalmere.txt back: the file changed since it was read, so "
        "Program Files/Ovalmere/Ovalmere.txt is left as it was (the edited copy is "
            + left[0].string() + ")\n");
}
