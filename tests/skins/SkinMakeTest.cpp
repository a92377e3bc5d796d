// `ovalmere skin make` as a user runs it: into a device, then shown by `today snapshot`.
#include "TodayProcess.h"
#include "png/PngFile.h"
#include "support/DeviceRootFixture.h"

#include "platform/device.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>

namespace {

// Starts inverted, so that the first pixel put in sets all four sides through min and max: (3, 4)
// gives (3, 4, 4, 5), and adding (7, 5) gives (3, 4, 8, 6). A box that got no pixel stays
// inverted, which Inside takes for empty.
struct Box {
    int Left = 1 << 30;
    int Top = 1 << 30;
    int Right = -1; // exclusive
    int Bottom = -1;
};

std::ostream& operator<<(std::ostream& out, const Box& box)
{
    return out << "(" << box.Left << ", " << box.Top << ", " << box.Right << ", " << box.Bottom << ")";
}

// The smallest box around the pixels where the two pictures differ.
Box Difference(const PngPicture& a, const PngPicture& b)
{
    Box box;
    for (int y = 0; y < a.Height; ++y) {
        for (int x = 0; x < a.Width; ++x) {
            // The row width of a indexes both pictures, so they must have the same size, as two
            // shots of one screen do.
            std::size_t at = static_cast<std::size_t>(y) * a.Width + x;
            if (a.Pixels[at] != b.Pixels[at]) {
                box = { std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                    std::max(box.Bottom, y + 1) };
            }
        }
    }
    return box;
}

// Refuses an empty inner box first. Without that, the inverted box of two equal pictures would
// pass the other comparisons, as 1 << 30 lies past the outer left and -1 short of the outer right,
// and a clock that didn't change would count as correct.
bool Inside(const Box& inner, const Box& outer)
{
    return inner.Right > inner.Left && inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right
        && inner.Bottom <= outer.Bottom;
}

// Runs the programs as processes on the device under Root, then checks exit code, output and the
// files left behind. Ovalmere and Today add the root themselves; Scratch holds what belongs to the
// test and not to the device, such as shots.
class SkinMakeTest : public DeviceRootFixture {
protected:
    void SetUp() override
    {
        DeviceRootFixture::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "skin-make-XXXXXX").string();
        // mkdtemp writes the name it picked over the six X's in pattern itself, so Scratch is set
        // only afterwards. If it fails, SetUp ends here and Scratch stays empty, and remove_all in
        // TearDown then finds nothing to remove.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Scratch = pattern;
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(Scratch, ignored);
        DeviceRootFixture::TearDown();
    }

    ProcessResult Ovalmere(std::vector<std::string> arguments)
    {
        // The words "Blue", "--dpi", "192" run as skin make Blue --dpi 192 --root, followed by
        // Root. The list is the function's own copy, so the table of bad command lines can pass
        // its constant entries.
        arguments.insert(arguments.begin(), { "skin", "make" });
        arguments.insert(arguments.end(), { "--root", Root.string() });
        return RunProgram(OVALMERE_COMMAND, arguments, Scratch);
    }

    ProcessResult Today(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.end(), { "--root", Root.string() });
        return RunToday(arguments, Scratch);
    }

    PngPicture Read(const std::filesystem::path& file)
    {
        auto read = ReadPng(file);
        if (!read) {
            ADD_FAILURE() << file << ": " << read.Error();
            return {};
        }
        return *read;
    }

    // Calls write over the same shot.png, but the picture is in memory by then, so an earlier shot
    // can be compared with a later one.
    PngPicture Snapshot(const std::string& time)
    {
        std::filesystem::path file = Scratch / "shot.png";
        ProcessResult run = Today({ "snapshot", file.string(), "--time", time });
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        return Read(file);
    }

    // Finds whole numbers on lines that end in a carriage return and line feed: OffsetY=-3 gives
    // -3, while [Main] or a value in words is left out. Of a repeated key the last stays. The
    // iterator refers to text and key while it runs, so both are named variables.
    std::map<std::string, int> Keys(const std::filesystem::path& skinFile)
    {
        std::map<std::string, int> keys;
        std::string text = ReadWholeFile(skinFile);
        std::regex key("(\\w+)=(-?\\d+)\r\n");
        for (auto match = std::sregex_iterator(text.begin(), text.end(), key); match != std::sregex_iterator(); ++match)
            keys[(*match)[1]] = std::stoi((*match)[2]);
        return keys;
    }

    std::filesystem::path Scratch;
    // Where the skin Blue goes in a device where the clock is installed, or isn't yet.
    static std::filesystem::path BlueFolder() { return Device::HostPath(u"\\Program Files\\Ovalmere\\Skins\\Blue"); }
};

TEST_F(SkinMakeTest, MakesASkinThatTodayShowsWithTheDigitsAtItsOffsets)
{
    ProcessResult install = Today({ "install", OVALMERE_LIBRARY });
    ASSERT_EQ(install.ExitCode, 0) << install.Err;
    std::filesystem::path Blue = BlueFolder();
    ProcessResult made = Ovalmere(
        { "Blue", "--font", "Liberation Serif:bold", "--height", "44", "--colour", "FF8000", "--panel", "light" });
    ASSERT_EQ(made.ExitCode, 0) << made.Err;
    EXPECT_EQ(made.Err, "");
    EXPECT_EQ(
        made.Out, "made the skin Blue in \\Program Files\\Ovalmere\\Skins\\Blue; Skin=Blue in Ovalmere.txt shows it\n");
    for (const char* file : { "back.png", "0.png", "9.png", "am.png", "pm.png", "skin.txt" })
        EXPECT_TRUE(std::filesystem::is_regular_file(Blue / file)) << file;

    std::filesystem::path settings = Device::HostPath(u"\\Program Files\\Ovalmere\\Ovalmere.txt");
    std::string text = ReadWholeFile(settings);
    ASSERT_NE(text.find("\r\nSkin=Default\r\n"), std::string::npos);
    // 16 is the length of the text searched for: 2 + 12 + 2. The line ends around it keep a longer
    // name such as Skin=DefaultHiRes from matching, and the assertion comes first because replace
    // throws when given npos.
    text.replace(text.find("\r\nSkin=Default\r\n"), 16, "\r\nSkin=Blue\r\n");
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // the next program reads it.
    std::ofstream(settings, std::ios::binary) << text;

    PngPicture back = Read(Blue / "back.png");
    PngPicture digit = Read(Blue / "0.png");
    EXPECT_EQ(back.Height, 44);
    std::map<std::string, int> keys = Keys(Blue / "skin.txt");
    int left = (240 - back.Width) / 2; // centred, at the top: the date line is below
    int top = keys["OffsetY"];
    // Frames the second digit's place only. With left 15, OffsetX1 8 and digits 40 wide, the tens
    // fill 23 to 63 and the units 63 to 103.
    Box hourUnits { left + keys["OffsetX1"] + digit.Width, top, left + keys["OffsetX1"] + 2 * digit.Width,
        top + digit.Height };
    Box minuteUnits { left + keys["OffsetX2"] + digit.Width, top, left + keys["OffsetX2"] + 2 * digit.Width,
        top + digit.Height };

    // Going from 07 to 08 or from 14 to 15 changes one units digit and leaves the others, so the
    // difference must lie in that digit's place; digits drawn at other offsets would show outside
    // it.
    PngPicture shot = Snapshot("2010-03-05 14:07");
    Box minuteChange = Difference(shot, Snapshot("2010-03-05 14:08"));
    Box hourChange = Difference(shot, Snapshot("2010-03-05 15:07"));
    EXPECT_TRUE(Inside(minuteChange, minuteUnits)) << minuteChange << " in " << minuteUnits;
    EXPECT_TRUE(Inside(hourChange, hourUnits)) << hourChange << " in " << hourUnits;
    EXPECT_GT(minuteChange.Bottom - minuteChange.Top, digit.Height / 2) << "the whole digit changed";
}

TEST_F(SkinMakeTest, TheHiResSetIsTheSameSkinTwiceAsLarge)
{
    ASSERT_EQ(Ovalmere({ "Blue" }).ExitCode, 0);
    std::filesystem::path Blue = BlueFolder();
    ProcessResult hires = Ovalmere({ "Blue-hires", "--dpi", "192" });
    ASSERT_EQ(hires.ExitCode, 0) << hires.Err;
    std::filesystem::path large = Device::HostPath(u"\\Program Files\\Ovalmere\\Skins\\Blue-hires");
    for (const char* file : { "back.png", "7.png", "pm.png" }) {
        PngPicture small = Read(Blue / file);
        PngPicture twice = Read(large / file);
        EXPECT_EQ(twice.Width, 2 * small.Width) << file;
        EXPECT_EQ(twice.Height, 2 * small.Height) << file;
    }
    std::map<std::string, int> keys = Keys(Blue / "skin.txt");
    // Counted before the loop, since keys[key] adds a missing key with 0. A key that only the
    // large set has is then compared with 0 and fails unless it is 0 itself.
    EXPECT_EQ(keys.size(), 5u);
    for (const auto& [key, value] : Keys(large / "skin.txt"))
        EXPECT_EQ(value, 2 * keys[key]) << key;
}

TEST_F(SkinMakeTest, GoesWhereTheSettingsSkinDirPointsAndKeepsAUsersSkin)
{
    SetRegistryText(u"Software\\Microsoft\\Today\\Items\\Ovalmere", u"DLL", u"\\Program Files\\Ovalmere\\Ovalmere.so");
    WriteDeviceFile(u"\\Program Files\\Ovalmere\\Ovalmere.txt", "[Main]\r\nSkinDir=\\Storage\\\r\nSkin=Blue\r\n");
    ProcessResult made = Ovalmere({ "Blue" });
    ASSERT_EQ(made.ExitCode, 0) << made.Err;
    EXPECT_EQ(made.Out, "made the skin Blue in \\Storage\\Skins\\Blue; Skin=Blue in Ovalmere.txt shows it\n");
    std::filesystem::path folder = Device::HostPath(u"\\Storage\\Skins\\Blue");
    ASSERT_TRUE(std::filesystem::is_regular_file(folder / "skin.txt"));

    // A skin that is there already stays as its owner left it, unless --replace is given;
    // even then what isn't the skin's stays.
    std::ofstream(folder / "skin.txt", std::ios::binary) << "[Main]\r\nOffsetY=3\r\n";
    std::ofstream(folder / "notes.txt", std::ios::binary) << "mine";
    // The changed skin.txt serves as a marker: it must survive the refusal and be written over
    // with --replace, while notes.txt, which is no file of the skin, survives both.
    ProcessResult again = Ovalmere({ "Blue" });
    EXPECT_EQ(again.ExitCode, 1);
    EXPECT_EQ(again.Err,
        "ovalmere skin make: \\Storage\\Skins\\Blue already holds back.png; give --replace to make the skin anew "
        "there\n");
    EXPECT_EQ(ReadWholeFile(folder / "skin.txt"), "[Main]\r\nOffsetY=3\r\n");
    ASSERT_EQ(Ovalmere({ "Blue", "--replace" }).ExitCode, 0);
    EXPECT_NE(ReadWholeFile(folder / "skin.txt"), "[Main]\r\nOffsetY=3\r\n");
    EXPECT_EQ(ReadWholeFile(folder / "notes.txt"), "mine");
}

TEST_F(SkinMakeTest, ALinkPlantedInTheSkinFolderIsRefusedNotWrittenThrough)
{
    // The device's skin folder is the device's: a link there to a file outside must not
    // lead the replacing write out of the root.
    ASSERT_EQ(Ovalmere({ "Blue" }).ExitCode, 0);
    std::filesystem::path outside = Scratch / "outside.txt";
    std::ofstream(outside, std::ios::binary) << "outside";
    for (const char* name : { "skin.txt", "back.png" }) {
        SCOPED_TRACE(name);
        std::filesystem::path planted = BlueFolder() / name;
        // create_symlink fails where a file exists, so the skin's own file goes first. The run
        // below needs --replace to get past the refusal of a skin that is already there.
        std::filesystem::remove(planted);
        std::filesystem::create_symlink(outside, planted);
        ProcessResult made = Ovalmere({ "Blue", "--replace" });
        EXPECT_EQ(made.ExitCode, 1);
        EXPECT_EQ(made.Err,
            "ovalmere skin make: cannot write \\Program Files\\Ovalmere\\Skins\\Blue\\" + std::string(name)
                + " (it is a symbolic link)\n");
        EXPECT_EQ(ReadWholeFile(outside), "outside");
        // Takes away the link and not its target, so that the next round meets one link only and
        // the message names the file of that round.
        std::filesystem::remove(planted);
    }
}

TEST_F(SkinMakeTest, AFontFileIsTakenAsItIsAndOneThatIsNoFontIsNamed)
{
    // The file that fontconfig finds for the default face, fonts-dejavu-core's.
    const std::string file = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    ASSERT_EQ(Ovalmere({ "Blue" }).ExitCode, 0);
    ProcessResult fromFile = Ovalmere({ "Green", "--font", file });
    ASSERT_EQ(fromFile.ExitCode, 0) << fromFile.Err;
    std::filesystem::path green = Device::HostPath(u"\\Program Files\\Ovalmere\\Skins\\Green");
    for (const char* image : { "back.png", "0.png", "8.png" })
        EXPECT_EQ(ReadWholeFile(green / image), ReadWholeFile(BlueFolder() / image)) << image;

    std::ofstream(Scratch / "font.ttf") << "not a font";
    ProcessResult bad = Ovalmere({ "Red", "--font", (Scratch / "font.ttf").string() });
    // Exit code 1 is for a run that failed at its work; 2, in the test of bad command lines, is
    // for arguments refused beforehand.
    EXPECT_EQ(bad.ExitCode, 1);
    EXPECT_EQ(bad.Err, "ovalmere skin make: FreeType can't open " + (Scratch / "font.ttf").string() + "\n");
}

// The nearest face depends on the fonts installed, so this expects a machine where the answer is
// DejaVu Sans. When the face asked for is there, the output must not speak of a nearest one.
TEST_F(SkinMakeTest, AFaceThatIsNotInstalledIsNamedWithTheOneTheSkinWasMadeIn)
{
    ProcessResult nearest = Ovalmere({ "Blue", "--font", "No Such Face:bold" });
    ASSERT_EQ(nearest.ExitCode, 0) << nearest.Err;
    EXPECT_NE(nearest.Out.find(" with \"DejaVu Sans\", the installed face nearest to \"No Such Face\"; Skin=Blue"),
        std::string::npos)
        << nearest.Out;
    ProcessResult installed = Ovalmere({ "Green", "--font", "DejaVu Sans:bold" });
    ASSERT_EQ(installed.ExitCode, 0) << installed.Err;
    EXPECT_EQ(installed.Out.find("nearest"), std::string::npos) << installed.Out;
}

TEST_F(SkinMakeTest, ABadCommandLineIsNamedInOneLineAndWritesNothing)
{
    struct Case {
        std::vector<std::string> Arguments;
        std::string Message;
    };
    // The helper puts --root after these words, so "--font" at the end is followed by "--root",
    // and the expected message shows that an option isn't taken as its value. "40px" shows that a
    // number with something after it is refused as a whole.
    for (const Case& c : std::vector<Case> {
             { {}, "the skin needs a name, such as Blue" },
             { { "a/b" }, "the name \"a/b\" must be one folder name, without \\ or /" },
             { { "X", "--height", "10" }, "--height takes pixels from 24 to 160, not \"10\"" },
             { { "X", "--height", "40px" }, "--height takes pixels from 24 to 160, not \"40px\"" },
             { { "X", "--colour", "#FF8000" },
                 "--colour takes six hexadecimal digits RRGGBB (FF8000 is orange), not \"#FF8000\"" },
             { { "X", "--panel", "blue" }, "--panel takes none, dark, light or glass, not \"blue\"" },
             { { "X", "--dpi", "120" }, "--dpi takes 96 or 192, not \"120\"" },
             { { "X", "--digits", "roman" }, "--digits takes font or segments, not \"roman\"" },
             { { "X", "--font" }, "--font needs a value" },
             { { "X", "--font", "/no/such.ttf" }, "--font /no/such.ttf: there is no such font file" },
             { { "X", "--font", "Missing.otf" }, "--font Missing.otf: there is no such font file" },
             { { "X", "--color", "FF0000" }, "unknown option \"--color\"; did you mean \"--colour\"?" },
             { { "X", "--replce" }, "unknown option \"--replce\"; did you mean \"--replace\"?" },
             { { "X", "Y" }, "unknown argument \"Y\" (try ovalmere skin --help)" },
         }) {
        ProcessResult run = Ovalmere(c.Arguments);
        EXPECT_EQ(run.ExitCode, 2) << c.Message;
        EXPECT_EQ(run.Err, "ovalmere skin make: " + c.Message + "\n");
    }
    // The runs above share one Root, so this single look at the end shows that none of them left
    // even the folder.
    EXPECT_FALSE(std::filesystem::exists(Device::HostPath(u"\\Program Files\\Ovalmere\\Skins")));
    // Another skin command is no mistake of `skin make`'s, and help is help wherever it stands.
    ProcessResult list = RunProgram(OVALMERE_COMMAND, { "skin", "list" }, Scratch);
    EXPECT_EQ(list.ExitCode, 2);
    EXPECT_EQ(list.Err,
        "ovalmere skin: the one skin command is `ovalmere skin make NAME`, not \"list\" (try ovalmere skin --help)\n");
    // Run without the helper, which would add --root: help has to come without a device being
    // named.
    ProcessResult help = RunProgram(OVALMERE_COMMAND, { "skin", "make", "--help" }, Scratch);
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_EQ(help.Out, RunProgram(OVALMERE_COMMAND, { "skin", "--help" }, Scratch).Out);
    EXPECT_TRUE(help.Out.starts_with("usage: ovalmere skin make NAME")) << help.Out;
    ProcessResult noRoot
        = RunProgram(OVALMERE_COMMAND, { "skin", "make", "X", "--root", (Root / "none").string() }, Scratch);
    EXPECT_EQ(noRoot.ExitCode, 2);
    EXPECT_EQ(noRoot.Err, "ovalmere skin make: --root " + (Root / "none").string() + ": there is no such folder\n");
}

} // namespace
