/*
 * Runs `ovalmere show` through the shell on the fixture's device root and checks the exit status
 * and the text it prints. Where a test writes settings, it first registers a library, because show
 * looks for Ovalmere.txt in the library's folder; with nothing registered it falls back to \Temp\.
 * Root also serves as the scratch folder that collects the command's output streams.
 */
#include "OvalmereRun.h"
#include "support/DeviceRootFixture.h"

namespace {

class ShowCommand : public DeviceRootFixture {
protected:
    // The single quotes keep a root with blanks one shell word; a root that itself holds a single
    // quote would end the word early.
    std::string RootOption() { return "--root '" + Root.string() + "'"; }
};

} // namespace

TEST_F(ShowCommand, PrintsEveryValueThatACrLfSettingsFileSets)
{
    SetRegistryText(u"Software\\Microsoft\\Today\\Items\\Ovalmere", u"DLL", u"\\Program Files\\Ovalmere\\Ovalmere.so");
    WriteDeviceFile(u"\\Program Files\\Ovalmere\\Ovalmere.txt", ReadWholeFile(GOLDEN_DIR "/crlf-settings.txt"));
    // The time is fixed so that the output can match a golden file whenever the test runs.
    CommandRun run = RunOvalmere("show " + RootOption() + " --time '2010-03-05 14:07'", Root);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    // The golden file names the device root @ROOT@.
    std::string expected = ReadWholeFile(GOLDEN_DIR "/crlf-show.txt");
    // Each search starts again from the beginning, so the loop ends only because the root's path
    // doesn't itself contain @ROOT@; 6 is the length of that mark.
    for (std::size_t at; (at = expected.find("@ROOT@")) != std::string::npos;)
        expected.replace(at, 6, Root.string());
    EXPECT_EQ(run.Out, expected);
}

TEST_F(ShowCommand, TheSkinFileSetsTheDigitAndMarkOffsets)
{
    SetRegistryText(u"Software\\Microsoft\\Today\\Items\\Ovalmere", u"DLL", u"\\Program Files\\Ovalmere\\Ovalmere.so");
    WriteDeviceFile(u"\\Program Files\\Ovalmere\\Ovalmere.txt", "[Main]\r\nSkin=Blue\r\n");
    // Found as the clock finds it, without regard to case: show names the file that is there.
    WriteDeviceFile(u"\\Program Files\\Ovalmere\\Skins\\Blue\\Skin.TXT",
        "[Main]\r\nOffsetX1=4\r\nOffsetX2=-3\r\nOffsetY=12\r\nOffsetXAmPm=170\r\nOffsetYAmPm=7\r\n");
    CommandRun run = RunOvalmere("show " + RootOption(), Root);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    // The settings file sets only Skin, so SkinDir here is the folder derived from the registered
    // library.
    EXPECT_NE(run.Out.find("SkinDir=\\Program Files\\Ovalmere\\\r\nSkin=Blue\r\nColor="), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("; The skin's folder is \\Program Files\\Ovalmere\\Skins\\Blue; its skin.txt gives "
                           "OffsetX1=4 OffsetX2=-3 OffsetY=12 OffsetXAmPm=170 OffsetYAmPm=7.\r\n"),
        std::string::npos)
        << run.Out;
    // The device path keeps the spelling the clock asks for, skin.txt, while the host path has the
    // spelling on disk, Skin.TXT.
    EXPECT_NE(run.Out.find("; The skin file: \\Program Files\\Ovalmere\\Skins\\Blue\\skin.txt, here \"" + Root.string()
                  + "/Program Files/Ovalmere/Skins/Blue/Skin.TXT\"\r\n"),
        std::string::npos)
        << run.Out;
}

TEST_F(ShowCommand, SavedAsTheSettingsFileItsLinesGiveTheSameClock)
{
    SetRegistryText(u"Software\\Microsoft\\Today\\Items\\Ovalmere", u"DLL", u"\\Program Files\\Ovalmere\\Ovalmere.so");
    WriteDeviceFile(u"\\Program Files\\Ovalmere\\Ovalmere.txt", ReadWholeFile(GOLDEN_DIR "/crlf-settings.txt"));
    const std::string show = "show " + RootOption() + " --time '2010-03-05 14:07'";
    CommandRun first = RunOvalmere(show, Root);
    // Stops here on failure, since the next step would otherwise install the output of a failed
    // run as the settings file.
    ASSERT_EQ(first.ExitCode, 0) << first.Err;
    WriteDeviceFile(u"\\Program Files\\Ovalmere\\Ovalmere.txt", first.Out);
    CommandRun again = RunOvalmere(show, Root);
    EXPECT_EQ(again.Out, first.Out);
}

TEST_F(ShowCommand, AnEmptyRootShowsTheDefaults)
{
    CommandRun run = RunOvalmere("show " + RootOption() + " --time '2026-12-22 09:30:15'", Root);
    EXPECT_EQ(run.ExitCode, 0);
    // Without a settings file no tap commands are read.
    EXPECT_EQ(run.Out.find("Tap1="), std::string::npos);
    EXPECT_TRUE(run.Out.starts_with("; What the clock reads from \\Temp\\Ovalmere.txt and its skin.\r\n[Main]\r\n"))
        << run.Out;
    // The default skin name ends in a backslash, so the device path below has two before skin.txt,
    // while the host path has one.
    EXPECT_NE(run.Out.find("SkinDir=\\Temp\\\r\nSkin=Default\\\r\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("Color=FFFFFF\r\nSystemNames=1\r\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("Show12Hours=0\r\nShowSeconds=0\r\nTopOffset=0\r\nBottomOffset=0\r\n"
                           "; The settings file: \\Temp\\Ovalmere.txt, here \""
                  + Root.string()
                  + "/Temp/Ovalmere.txt\" (not there)\r\n; The skin file: \\Temp\\Skins\\Default\\\\skin.txt, here \""
                  + Root.string() + "/Temp/Skins/Default/skin.txt\" (not there)\r\n; The skin's folder"),
        std::string::npos)
        << run.Out;
}

TEST_F(ShowCommand, BadOptionsGiveOneLineAndExitCode2)
{
    // In order: an unknown option, an option without its value, a day February doesn't have, no
    // command, a command given twice, an unknown command, an option show doesn't take, and a root
    // that isn't there.
    for (const char* arguments : { "show --bogus", "show --time", "show --time '2010-02-30 10:00'", "", "show show",
             "list", "show --fix", "show --root /nonexistent/device" }) {
        CommandRun run = RunOvalmere(arguments, Root);
        EXPECT_EQ(run.ExitCode, 2) << arguments;
        EXPECT_EQ(run.Out, "") << arguments;
        // Must stop the test on empty text: size() - 1 would wrap round to npos, which is also
        // what find answers, and the next check would pass.
        ASSERT_FALSE(run.Err.empty()) << arguments;
        // The first line feed is the last character, so there is exactly one line: "bad\n" has it
        // at 3, with size 4.
        EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
    }
    EXPECT_EQ(RunOvalmere("--help", Root).ExitCode, 0);
}
