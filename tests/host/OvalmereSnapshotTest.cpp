// `today snapshot` of a device with the clock installed by `today install`.
#include "HostFixture.h"

#include "platform/device.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <regex>

namespace {

// The images and offsets as they lie in the device after an install. The tests work out the
// expected places from these, not from fixed numbers, so they hold for either set of files.
struct InstalledSkin {
    PngPicture Back;
    std::array<PngPicture, 10> Digits;
    int OffsetX1 = 0;
    int OffsetX2 = 0;
    int OffsetY = 0;
};

struct Screen {
    int Width;
    int Height;
    int Dpi;
};

constexpr Screen Small { 240, 320, 96 };
// Twice the size and twice the dpi of the small screen, so Dpi / 96 gives a scale of 1 or 2.
constexpr Screen HiRes { 480, 640, 192 };

class OvalmereSnapshotTest : public HostFixture {
protected:
    // Must run before the helpers that use Skin, and again whenever the root was removed or the
    // dpi changed.
    void Install(const Screen& screen)
    {
        ProcessResult run = Today({ "install", OVALMERE_LIBRARY, "--dpi", std::to_string(screen.Dpi) });
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        Skin = ReadSkin();
    }

    // The run is kept in Last, so that a caller can check its standard error after getting the
    // picture.
    PngPicture Snapshot(const Screen& screen, const std::string& time, std::vector<std::string> more = {})
    {
        std::filesystem::path file = ScratchFile("snapshot.png");
        std::vector<std::string> arguments = { "snapshot", file.string(), "--time", time, "--screen",
            std::to_string(screen.Width) + "x" + std::to_string(screen.Height), "--dpi", std::to_string(screen.Dpi) };
        arguments.insert(arguments.end(), more.begin(), more.end());
        Last = Today(arguments);
        EXPECT_EQ(Last.ExitCode, 0) << Last.Err;
        return ReadPicture(file);
    }

    InstalledSkin ReadSkin()
    {
        InstalledSkin skin;
        std::u16string folder = u"\\Program Files\\Ovalmere\\Skins\\Default\\";
        skin.Back = ReadPicture(Device::HostPath(folder + u"back.png"));
        for (int digit = 0; digit < 10; ++digit) {
            std::u16string name(1, static_cast<char16_t>(u'0' + digit));
            skin.Digits[digit] = ReadPicture(Device::HostPath(folder + name + u".png"));
        }
        std::string text = ReadWholeFile(Device::HostPath(folder + u"skin.txt"));
        auto number = [&](const std::string& key) {
            std::smatch match;
            // A missing key fails the test and yields 0, as atoi gets an empty text. The pattern
            // takes digits alone, without a sign.
            EXPECT_TRUE(std::regex_search(text, match, std::regex(key + "=(\\d+)"))) << key;
            return std::atoi(match[1].str().c_str());
        };
        skin.OffsetX1 = number("OffsetX1");
        skin.OffsetX2 = number("OffsetX2");
        skin.OffsetY = number("OffsetY");
        return skin;
    }

    // Where the clock's background image stands: centred, at the top of the screen.
    int BackLeft(const Screen& screen) const { return (screen.Width - Skin.Back.Width) / 2; }

    // The largest channel difference between the shot and the digit drawn at (x, y), over
    // the background image (its top at row top) over the host's background.
    int DigitError(const PngPicture& shot, const Screen& screen, int digit, int x, int y, int top = 0) const
    {
        const PngPicture& image = Skin.Digits[digit];
        int worst = 0;
        for (int dy = 0; dy < image.Height; ++dy) {
            for (int dx = 0; dx < image.Width; ++dx) {
                int sx = x + dx;
                int sy = y + dy;
                // Backdrop must already hold the background for this screen; ShownDigits() fills
                // it before it calls here.
                std::uint32_t expected = Backdrop[sy * screen.Width + sx];
                // Screen positions are turned back into positions in the image. With an image 200
                // wide on a screen of 240, BackLeft is 20, and screen column 50 is image column
                // 30. The digit has to lie within the background image for this to hold.
                expected = Over(expected, Skin.Back.Pixels[(sy - top) * Skin.Back.Width + sx - BackLeft(screen)]);
                expected = Over(expected, image.Pixels[dy * image.Width + dx]);
                worst = std::max(worst, Difference(PixelAt(shot, sx, sy), expected));
            }
        }
        return worst;
    }

    // The digits the shot shows of the clock whose top is at row top: for each place, the
    // digit image that matches it best, or '?' when none matches within rounding.
    std::string ShownDigits(const PngPicture& shot, const Screen& screen, int top = 0)
    {
        Backdrop = BackgroundPixels(screen.Width, screen.Height);
        int width = Skin.Digits[0].Width;
        int left = BackLeft(screen);
        // The hours start at OffsetX1 and the minutes at OffsetX2; the second digit of each pair
        // follows directly, one digit's width further on.
        std::array<int, 4> places = { left + Skin.OffsetX1, left + Skin.OffsetX1 + width, left + Skin.OffsetX2,
            left + Skin.OffsetX2 + width };
        std::string shown;
        for (int x : places) {
            char best = '?';
            for (int digit = 0; digit < 10; ++digit) {
                // Each of the two blends rounds its result, so a channel may be off by up to 3 of
                // 255 and still match.
                if (DigitError(shot, screen, digit, x, top + Skin.OffsetY, top) <= 3)
                    best = static_cast<char>('0' + digit);
            }
            shown += best;
        }
        return shown;
    }

    // Lays a pixel with alpha over an opaque one, channel by channel, and leaves the top byte 0.
    static std::uint32_t Over(std::uint32_t below, std::uint32_t above)
    {
        std::uint32_t alpha = above >> 24;
        std::uint32_t result = 0;
        for (int shift : { 0, 8, 16 }) {
            std::uint32_t a = (above >> shift) & 0xFF;
            std::uint32_t b = (below >> shift) & 0xFF;
            // Adding 127 before the division rounds to the nearest value. 255 at alpha 128 over 0
            // gives (32640 + 127) / 255 = 128, and alpha 0 gives back exactly what was below.
            result |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
        }
        return result;
    }

    static int Difference(std::uint32_t a, std::uint32_t b)
    {
        int worst = 0;
        // The channels become int before the subtraction, because an unsigned difference below
        // zero would wrap round.
        for (int shift : { 0, 8, 16 })
            worst = std::max(
                worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
        return worst;
    }

    // The rows below the clock's background image, where the date line stands.
    static std::vector<std::uint32_t> RowsBelow(const PngPicture& shot, int top)
    {
        return { shot.Pixels.begin() + static_cast<std::ptrdiff_t>(top) * shot.Width, shot.Pixels.end() };
    }

    InstalledSkin Skin;
    std::vector<std::uint32_t> Backdrop;
    ProcessResult Last;
};

TEST_F(OvalmereSnapshotTest, TheDigitsOfThePinnedTimeStandWhereTheSkinPlacesThem)
{
    struct Case {
        Screen Size;
        std::string Time;
        std::string Digits;
    };
    // The cases cover leading zeros, midnight, and seconds that are cut off, not rounded: 23:58:59
    // still shows 2358.
    for (const Case& c :
        std::vector<Case> { { Small, "2010-03-05 14:07", "1407" }, { Small, "2026-12-31 23:58:59", "2358" },
            { HiRes, "2010-03-05 09:59", "0959" }, { HiRes, "2000-01-01 00:00", "0000" } }) {
        // Removing the root makes each case a first install, with no files of the other dpi left
        // in it.
        std::filesystem::remove_all(Root);
        Install(c.Size);
        PngPicture shot = Snapshot(c.Size, c.Time);
        ASSERT_EQ(shot.Width, c.Size.Width);
        EXPECT_EQ(ShownDigits(shot, c.Size), c.Digits) << c.Time << " at " << c.Size.Dpi << " dpi";
        EXPECT_EQ(Last.Err, "");
    }
}

TEST_F(OvalmereSnapshotTest, TwoClocksBothShowTheMinuteOfTheSnapshot)
{
    Install(Small);
    ProcessResult second = Today({ "install", OVALMERE_LIBRARY, "--name", "Second" });
    ASSERT_EQ(second.ExitCode, 0) << second.Err;
    PngPicture shot = Snapshot(Small, "2010-03-05 14:07");
    EXPECT_EQ(ShownDigits(shot, Small), "1407");

    // The second clock stands below the first, wherever that ends.
    std::string below;
    // The search starts at row 1, as row 0 is the first clock, and stops where a whole background
    // image no longer fits on the screen. A row counts only when all four places match a digit.
    for (int top = 1; top + Skin.Back.Height <= Small.Height && below.empty(); ++top) {
        std::string digits = ShownDigits(shot, Small, top);
        if (digits.find('?') == std::string::npos)
            below = digits;
    }
    EXPECT_EQ(below, "1407") << "the second clock shows the minute of the snapshot too";
}

TEST_F(OvalmereSnapshotTest, TheDateLineIsCentredBelowTheClockAndFollowsTheDate)
{
    for (const Screen& screen : { Small, HiRes }) {
        std::filesystem::remove_all(Root);
        Install(screen);
        int below = Skin.Back.Height;
        PngPicture friday = Snapshot(screen, "2010-03-05 14:07");
        PngPicture fridayLater = Snapshot(screen, "2010-03-05 21:30");
        PngPicture saturday = Snapshot(screen, "2010-03-06 14:07");
        // A later time on the same day leaves these rows as they are, while the next day changes
        // them, so they depend on the date and not on the time.
        EXPECT_EQ(RowsBelow(friday, below), RowsBelow(fridayLater, below)) << screen.Dpi;
        EXPECT_NE(RowsBelow(friday, below), RowsBelow(saturday, below)) << screen.Dpi;

        // The text is white: its bright pixels lie in a band below the image, centred.
        int left = screen.Width, right = -1, top = screen.Height, bottom = -1;
        for (int y = below; y < screen.Height; ++y) {
            for (int x = 0; x < screen.Width; ++x) {
                if ((PixelAt(friday, x, y) & 0xFF) > 200) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        ASSERT_GE(right, 0) << "no date line at " << screen.Dpi << " dpi";
        // For a centred line the sum equals the width: columns 70 to 169 on a screen of 240 give
        // 70 + 169 + 1 = 240. The sum counts a shift twice, so the 4 allowed at 96 dpi is a shift
        // of 2 pixels.
        EXPECT_LE(std::abs((left + right + 1) - screen.Width), 4 * screen.Dpi / 96) << left << ".." << right;
        EXPECT_GT(right - left, 60 * screen.Dpi / 96) << "\"Friday, 5 March\" is wide";
        EXPECT_LT(bottom - below, 20 * screen.Dpi / 96) << "one line, right below the clock";
    }
}

TEST_F(OvalmereSnapshotTest, AHeldPressFramesTheHalfUnderTheStylus)
{
    for (const Screen& screen : { Small, HiRes }) {
        std::filesystem::remove_all(Root);
        Install(screen);
        int scale = screen.Dpi / 96;
        PngPicture plain = Snapshot(screen, "2010-03-05 14:07");
        // The press lies at column 10 or 20, well inside the left half, which is 120 or 240 wide.
        PngPicture pressed = Snapshot(screen, "2010-03-05 14:07", { "--press", std::to_string(10 * scale) + ",10" });
        int half = screen.Width / 2;
        int middle = Skin.Back.Height / 2;
        // The outermost pixels of the half are 0x7D7D7D at the left, right and top; the checks
        // after these find 0x5A5A5A just inside. On the large screen the right edge is column 239
        // and the inner pixel checked is column 237.
        EXPECT_EQ(PixelAt(pressed, 0, middle), 0x7D7D7Du) << screen.Dpi;
        EXPECT_EQ(PixelAt(pressed, half - 1, middle), 0x7D7D7Du) << screen.Dpi;
        EXPECT_EQ(PixelAt(pressed, half / 2, 0), 0x7D7D7Du) << screen.Dpi;
        EXPECT_EQ(PixelAt(pressed, 1, middle), 0x5A5A5Au) << screen.Dpi;
        EXPECT_EQ(PixelAt(pressed, half - 1 - scale, middle), 0x5A5A5Au) << screen.Dpi;
        EXPECT_EQ(PixelAt(pressed, half / 2, scale), 0x5A5A5Au) << screen.Dpi;
        for (int y = 0; y < screen.Height; ++y) {
            // Column half itself is not compared. ASSERT stops at the first difference, where
            // EXPECT could report one for each pixel.
            for (int x = half + 1; x < screen.Width; ++x)
                ASSERT_EQ(PixelAt(pressed, x, y), PixelAt(plain, x, y))
                    << "the right half is as it was at " << x << "," << y;
        }
    }
}

TEST_F(OvalmereSnapshotTest, ATapStartsTheProgramOfItsHalf)
{
    Install(Small);
    WriteLoggingProgram(u"\\Programs\\left", "left.log");
    WriteLoggingProgram(u"\\Programs\\right", "right.log");
    // The settings file exists only once the clock is installed, and SetSettings() replaces keys
    // that are already in it.
    SetSettings(u"\\Program Files\\Ovalmere\\Ovalmere.txt",
        { { "CmdLeft", "\\Programs\\left" }, { "CmdRight", "\\Programs\\right" } });
    // The halves meet at column 120, so the taps at 30 and 10 belong to the left program and the
    // one at 200 to the right: two log lines and one.
    Snapshot(Small, "2010-03-05 14:07", { "--tap", "30,20", "--tap", "200,20", "--tap", "10,5" });
    // The programs are processes of their own and may write their lines after the snapshot has
    // ended, so the logs are polled.
    EXPECT_TRUE(
        WaitFor([&] { return LogLines("left.log").size() == 2 && LogLines("right.log").size() == 1; }, Patience))
        << LogLines("left.log").size() << " left, " << LogLines("right.log").size() << " right";
}

TEST_F(OvalmereSnapshotTest, BrokenItemsAreToldAndTheClockIsStillShown)
{
    Install(Small);
    // One item has a file that is no library, the other has no file at all. Both are given as
    // device paths, which AddItem() registers unchanged without copying anything.
    WriteDeviceFile(u"\\Program Files\\Broken\\Broken.so", "not a library");
    AddItem(u"Broken", "\\Program Files\\Broken\\Broken.so");
    AddItem(u"Uninstalled", "\\Program Files\\Uninstalled\\Uninstalled.so");
    PngPicture shot = Snapshot(Small, "2010-03-05 14:07");
    EXPECT_EQ(ShownDigits(shot, Small), "1407");
    // The whole of standard error is compared, so each broken item gets exactly one line and the
    // clock adds none.
    EXPECT_EQ(Last.Err,
        "today: item \"Broken\": cannot load \\Program Files\\Broken\\Broken.so: it is not an item library (file too "
        "short)\n"
        "today: item \"Uninstalled\": cannot load \\Program Files\\Uninstalled\\Uninstalled.so: there is no such "
        "file\n");
}

} // namespace
