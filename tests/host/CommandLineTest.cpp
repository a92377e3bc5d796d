/*
 * Runs the today command as a program of its own and checks what a user or a script would see: the
 * exit code, standard output and standard error. Across the tests, 0 means the request was
 * answered, 2 that an argument or a file was refused, and 3 that run found no display. Most tests
 * loop over a table of argument lists and attach the current one to each check, so a failure tells
 * which call went wrong.
 */
#include "HostFixture.h"

namespace {

class CommandLineTest : public HostFixture { };

TEST_F(CommandLineTest, BadOptionsValuesAndFilesGiveOneLineNamingThemAndExitCode2)
{
    // A path that could be written, so in most snapshot cases below the option under test is the
    // only fault.
    std::string png = ScratchFile("out.png").string();
    struct Case {
        std::vector<std::string> Arguments;
        std::string Named; // what the message must name
    };
    // Besides plain nonsense, the table holds near misses: a size with a third part, a day
    // February doesn't have, --press given twice, a flag with a value, and options that belong to
    // another command, such as --zoom with snapshot. The names with a line feed or a tab must come
    // back escaped, or the message would no longer be one line. The end of 1600 is one minute
    // before the earliest time accepted further down.
    std::vector<Case> cases = {
        { { "--bogus" }, "--bogus" },
        { { "list" }, "list" },
        { { "snapshot" }, "FILE" },
        { { "snapshot", png, "extra" }, "extra" },
        { { "install" }, "LIB" },
        { { "snapshot", png, "--screen", "240" }, "--screen" },
        { { "snapshot", png, "--screen", "0x320" }, "--screen" },
        { { "snapshot", png, "--screen", "240x320x2" }, "--screen" },
        { { "snapshot", png, "--dpi", "0" }, "--dpi" },
        { { "snapshot", png, "--dpi", "96dpi" }, "--dpi" },
        { { "snapshot", png, "--time", "2010-02-30 10:00" }, "--time" },
        { { "snapshot", png, "--time" }, "--time" },
        { { "snapshot", png, "--tap", "10" }, "--tap" },
        { { "snapshot", png, "--tap", "240,10" }, "--tap" },
        { { "snapshot", png, "--press", "-1,5" }, "--press" },
        { { "snapshot", png, "--press", "1,5", "--press", "2,5" }, "--press" },
        { { "snapshot", png, "--zoom", "2" }, "--zoom" },
        { { "snapshot", png, "--no-reload" }, "--no-reload" },
        { { "run", "--no-reload=1" }, "--no-reload" },
        { { "run", "--zoom", "0" }, "--zoom" },
        { { "run", "--tap", "1,1" }, "--tap" },
        { { "snapshot", png, "--name", "X" }, "--name" },
        { { "install", TEST_ITEM, "--name", "a\\b" }, "--name" },
        { { "install", TEST_ITEM, "--name", "a/b" }, "--name" },
        { { "install", TEST_ITEM, "--name", "two\nlines" }, "two\\nlines" },
        { { "install", TEST_ITEM, "--name", "tab\tbed" }, "tab\\tbed" },
        { { "snapshot", png, "--time", "1600-12-31 23:59" }, "1601 to 9999" },
        { { "run", "--time", "0000-01-01 00:00" }, "1601 to 9999" },
        { { "snapshot", png, "--wallpaper", "/no/such/wallpaper.png" }, "/no/such/wallpaper.png" },
        { { "snapshot", "/no/such/folder/out.png" }, "/no/such/folder/out.png" },
        { { "install", "/no/such/Item.so" }, "/no/such/Item.so" },
        { { "snapshot", png, "--help=yes" }, "--help" },
    };
    for (const Case& c : cases) {
        ProcessResult run = Today(c.Arguments);
        std::string shown = c.Arguments.empty() ? "" : c.Arguments[0] + " " + c.Named;
        EXPECT_EQ(run.ExitCode, 2) << shown;
        EXPECT_EQ(run.Out, "") << shown;
        // This has to stop the test: on an empty string find gives npos and size() - 1 wraps round
        // to the same value, so the next check would pass.
        ASSERT_FALSE(run.Err.empty()) << shown;
        // The first line feed is also the last character: exactly one line, and a finished one.
        EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
        EXPECT_TRUE(run.Err.starts_with("today: ")) << run.Err;
        EXPECT_NE(run.Err.find(c.Named), std::string::npos) << run.Err;
    }
    // Every case named png or failed before needing it, so no refused call may have left a picture
    // there.
    EXPECT_FALSE(std::filesystem::exists(png));
}

TEST_F(CommandLineTest, ARootThatIsNotThereIsNamedForRunAndSnapshot)
{
    for (const char* command : { "run", "snapshot" }) {
        std::vector<std::string> arguments = { command, "--root", (Root / "nowhere").string() };
        // Without a FILE, snapshot would be refused for that instead, also with code 2, and the
        // root would go untested.
        if (std::string(command) == "snapshot")
            arguments.push_back(ScratchFile("out.png").string());
        ProcessResult run = RunToday(arguments, Scratch);
        EXPECT_EQ(run.ExitCode, 2) << command;
        EXPECT_NE(run.Err.find("nowhere"), std::string::npos) << run.Err;
    }
}

TEST_F(CommandLineTest, HelpAndVersionAnswerOnStandardOutput)
{
    ProcessResult help = Today({ "snapshot", "--help" });
    EXPECT_EQ(help.ExitCode, 0);
    for (const char* option : { "--root", "--screen", "--dpi", "--time", "--press", "--tap", "--zoom", "--wallpaper",
             "--name", "--no-reload", "snapshot FILE", "install LIB" })
        EXPECT_NE(help.Out.find(option), std::string::npos) << option;
    // Help wins over other faults on the line: install lacks its LIB here and --tap has a bad
    // value, yet both calls succeed with the same text as the long option.
    for (std::vector<std::string> arguments :
        { std::vector<std::string> { "-h" }, { "install", "-h" }, { "snapshot", "--tap", "bad", "-h" } }) {
        ProcessResult shortHelp = Today(arguments);
        EXPECT_EQ(shortHelp.ExitCode, 0) << arguments.back() << shortHelp.Err;
        EXPECT_EQ(shortHelp.Out, help.Out);
    }
    ProcessResult version = Today({ "--version" });
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_TRUE(version.Out.starts_with("today ")) << version.Out;
}

// Run starts the clock there before it looks for a display, and the clock runs on from any
// of them.
TEST_F(CommandLineTest, TheEarliestAndLatestTimesAreTaken)
{
    for (const char* time : { "1601-01-01 00:00", "9999-12-31 23:59:30" }) {
        ProcessResult snapshot = Today({ "snapshot", ScratchFile("out.png").string(), "--time", time });
        EXPECT_EQ(snapshot.ExitCode, 0) << time << snapshot.Err;
        // With the display variables emptied, run can't open a window and ends by itself. Code 3
        // rather than 2 shows that it took the time and got as far as the display.
        ProcessResult run = RunProgram(TODAY_COMMAND, { "run", "--root", Root.string(), "--time", time }, Scratch,
            { "DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11" });
        EXPECT_EQ(run.ExitCode, 3) << time << run.Err;
    }
}

TEST_F(CommandLineTest, ASnapshotToADashGoesToStandardOutput)
{
    ProcessResult run = Today({ "snapshot", "-", "--screen", "20x10" });
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    // The dash must not be taken as the name of a file.
    EXPECT_FALSE(std::filesystem::exists(ScratchFile("-")));
    // The output is collected in out.txt.
    PngPicture picture = ReadPicture(ScratchFile("out.txt"));
    // The size asked for comes back, so the picture was made with the options that follow the
    // dash.
    EXPECT_EQ(picture.Width, 20);
    EXPECT_EQ(picture.Height, 10);
    EXPECT_EQ(PixelAt(picture, 0, 0), BackgroundPixels(20, 10)[0]);
}

TEST_F(CommandLineTest, RunWithoutADisplaySaysSoInOneLineAndPointsToSnapshot)
{
    // SDL's dummy and off-screen drivers start, but show nothing anywhere.
    for (const char* driver : { "x11", "dummy", "offscreen" }) {
        // Both display variables are emptied so that a desktop session on the testing machine
        // can't let run succeed.
        ProcessResult run = RunProgram(TODAY_COMMAND, { "run", "--root", Root.string() }, Scratch,
            { "DISPLAY=", "WAYLAND_DISPLAY=", std::string("SDL_VIDEODRIVER=") + driver });
        EXPECT_EQ(run.ExitCode, 3) << driver;
        // An empty message would pass this check, but not the two searches that follow.
        EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
        EXPECT_NE(run.Err.find("no display"), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find("today snapshot"), std::string::npos) << run.Err;
    }
}

} // namespace
