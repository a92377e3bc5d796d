// `today snapshot` of clocks with TimeZone and DateFormat, and of settings files without
// them, which show what they showed before these keys were known.
#include "HostFixture.h"

#include "platform/device.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Found through this source file's own path as the compiler saw it, so the sources must still be
// there when the test runs.
const std::filesystem::path Unchanged = std::filesystem::path(__FILE__).parent_path() / "unchanged";

class WorldClockSnapshotTest : public HostFixture {
protected:
    // The device's own zone is UTC and its language English, in `today` as in this process.
    void SetUp() override
    {
        HostFixture::SetUp();
        // The values are copied before the first setenv, since what getenv points to may change
        // with it. An empty optional marks a variable that was not set, which TearDown has to
        // unset again rather than set to nothing.
        for (const char* name : { "TZ", "LC_ALL" }) {
            const char* value = std::getenv(name);
            Saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("TZ", "UTC", 1);
        setenv("LC_ALL", "C", 1);
    }
    void TearDown() override
    {
        for (const auto& [name, value] : Saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        HostFixture::TearDown();
    }

    void Install(const std::string& name)
    {
        ProcessResult run = Today({ "install", OVALMERE_LIBRARY, "--name", name });
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
    }

    void WriteSettings(const std::string& name, const std::string& text)
    {
        // Each installed name has a folder of its own, while the settings file keeps the name
        // Ovalmere.txt. Widening the name character by character is right for ASCII only.
        WriteDeviceFile(u"\\Program Files\\" + std::u16string(name.begin(), name.end()) + u"\\Ovalmere.txt", text);
    }

    // Each call is a new run of `today`, so settings written just before it count. The time is
    // meant in the device's zone, UTC here. The next call overwrites the file, but by then the
    // picture is in memory.
    PngPicture Snapshot(const std::string& time, const std::string& screen = "240x100")
    {
        std::filesystem::path file = ScratchFile("snapshot.png");
        ProcessResult run = Today({ "snapshot", file.string(), "--time", time, "--screen", screen });
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        return ReadPicture(file);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> Saved;
};

TEST_F(WorldClockSnapshotTest, SettingsWithoutTheNewKeysShowWhatTheyShowedBefore)
{
    // Each picture was made from its settings before the clock knew TimeZone or DateFormat.
    Install("Ovalmere");
    for (const char* name : { "below", "left-two-lines", "no-date-line" }) {
        SCOPED_TRACE(name);
        std::string settings = ReadWholeFile(Unchanged / (std::string(name) + ".txt"));
        PngPicture before = ReadPicture(Unchanged / (std::string(name) + ".png"));
        WriteSettings("Ovalmere", settings);
        EXPECT_EQ(Snapshot("2010-03-05 14:07").Pixels, before.Pixels);
        // Given empty, they change nothing either.
        WriteSettings("Ovalmere", settings + "TimeZone=\r\nDateFormat=\r\n");
        EXPECT_EQ(Snapshot("2010-03-05 14:07").Pixels, before.Pixels);
    }
}

TEST_F(WorldClockSnapshotTest, ClocksInBerlinAndNewYorkAreFiveHoursApartOnTheTwentiethOfMarch2010)
{
    // The US had gone to summer time on 14 March, the EU went on 28 March.
    Install("Berlin");
    Install("NewYork");
    const std::string common = "[Main]\r\nSkin=Default\r\nTemplate=ww, dd mm\r\nTextPos=3\r\n";
    WriteSettings("Berlin", common);
    WriteSettings("NewYork", common);
    // Without TimeZone both clocks show the device's time, so each of these two references has one
    // expected time in both places.
    PngPicture berlinTime = Snapshot("2010-03-20 14:07", "240x240");
    PngPicture newYorkTime = Snapshot("2010-03-20 09:07", "240x240");
    WriteSettings("Berlin", common + "TimeZone=Europe/Berlin\r\n");
    WriteSettings("NewYork", common + "TimeZone=America/New_York\r\n");
    // 13:07 UTC is 14:07 in Berlin, still one hour ahead, and 09:07 in New York, already on summer
    // time and four hours behind. With winter time in both they would be six hours apart.
    PngPicture shot = Snapshot("2010-03-20 13:07", "240x240");

    // Row by row, the first clock is Berlin's at 14:07 and the second New York's at 09:07.
    int lastBerlin = -1, firstNewYork = shot.Height;
    for (int y = 0; y < shot.Height; ++y) {
        auto row = [&](const PngPicture& picture) {
            return std::vector<std::uint32_t>(
                picture.Pixels.begin() + y * picture.Width, picture.Pixels.begin() + (y + 1) * picture.Width);
        };
        // Rows that are alike in both references, such as bare background, match both and decide
        // nothing; a row that matches just one of them moves the bounds below.
        bool berlin = row(shot) == row(berlinTime);
        bool newYork = row(shot) == row(newYorkTime);
        ASSERT_TRUE(berlin || newYork) << "row " << y << " is neither clock's";
        if (berlin && !newYork)
            lastBerlin = y;
        if (newYork && !berlin)
            firstNewYork = std::min(firstNewYork, y);
    }
    EXPECT_GE(lastBerlin, 0) << "the first clock shows Berlin's time";
    EXPECT_LT(firstNewYork, shot.Height) << "the second clock shows New York's time";
    // The last row that is Berlin's alone must lie above the first that is New York's alone, so
    // swapped or mixed clocks fail.
    EXPECT_LT(lastBerlin, firstNewYork);
}

TEST_F(WorldClockSnapshotTest, AtTheChangeOfSummerTimeNewYorkGoesFromOneFiftyNineToThree)
{
    Install("Ovalmere");
    const std::string common = "[Main]\r\nSkin=Default\r\nTemplate=\r\n";
    WriteSettings("Ovalmere", common);
    PngPicture oneFiftyNine = Snapshot("2010-03-14 01:59");
    PngPicture three = Snapshot("2010-03-14 03:00");
    WriteSettings("Ovalmere", common + "TimeZone=America/New_York\r\n");
    // 06:59 UTC is 01:59 at five hours behind; a minute later New York is four hours behind, which
    // makes 07:00 UTC 03:00.
    EXPECT_EQ(Snapshot("2010-03-14 06:59").Pixels, oneFiftyNine.Pixels);
    EXPECT_EQ(Snapshot("2010-03-14 07:00").Pixels, three.Pixels);
}

TEST_F(WorldClockSnapshotTest, ADatePictureDrawsAsATemplateOfTheSameText)
{
    Install("Ovalmere");
    // In a template mm gives the month's name, as the first case shows, so the last one writes
    // March as 03 by hand. The third carries a second settings line inside its text.
    const struct {
        const char* Picture;
        const char* Template; // the same text as a template gives it
    } cases[] = {
        { "dddd, d MMMM", "ww, dd mm" },
        { "d MMMM\\ndddd", "dd mm\\nww" },
        { "dddd, d MMMM yyyy\r\nSystemNames=0", "ww, dd mm yy\r\nSystemNames=0" },
        { "'Berlin' d.MM.", "Berlin dd.03." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Picture);
        const std::string common = "[Main]\r\nSkin=Default\r\nTextPos=3\r\n";
        WriteSettings("Ovalmere", common + "Template=" + c.Template + "\r\n");
        PngPicture fromTemplate = Snapshot("2010-03-05 14:07");
        // Template is left at a different text, the bare day, so equal pictures also show that
        // DateFormat wins over it.
        WriteSettings("Ovalmere", common + "Template=dd\r\nDateFormat=" + c.Picture + "\r\n");
        EXPECT_EQ(Snapshot("2010-03-05 14:07").Pixels, fromTemplate.Pixels);
    }
}

} // namespace
