// The PNG helper that the host, the skin maker and the tests share.
#include "png/PngFile.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace {

class PngFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp needs the six X at the end and overwrites them in place, so afterwards pattern
        // holds the name of the new folder.
        std::string pattern = (std::filesystem::temp_directory_path() / "png-file-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(Folder); }

    std::filesystem::path Folder;
};

TEST_F(PngFileTest, KeepsStraightAlphaThroughAFileAndRgbDropsIt)
{
    // Half-transparent, nearly transparent and opaque pixels: colours stored premultiplied would
    // come back rounded, as 0x01FFFFFF has almost no alpha to scale by.
    PngPicture picture { 3, 2, { 0x80FF8000, 0x00000000, 0xFF0A141E, 0x01FFFFFF, 0xFF000000, 0x7F102030 } };
    ASSERT_EQ(WritePng(Folder / "rgba.png", picture), std::nullopt);
    auto read = ReadPng(Folder / "rgba.png");
    // The message is evaluated only on a failure, when read holds the reason as a string.
    ASSERT_TRUE(std::holds_alternative<PngPicture>(read)) << std::get<std::string>(read);
    EXPECT_EQ(std::get<PngPicture>(read).Width, 3);
    EXPECT_EQ(std::get<PngPicture>(read).Height, 2);
    EXPECT_EQ(std::get<PngPicture>(read).Pixels, picture.Pixels);

    ASSERT_EQ(WritePng(Folder / "rgb.png", picture, PngColor::Rgb), std::nullopt);
    read = ReadPng(Folder / "rgb.png");
    ASSERT_TRUE(std::holds_alternative<PngPicture>(read));
    // Only the alpha byte becomes FF; the colour isn't blended with a background, so 0x80FF8000
    // turns into 0xFFFF8000.
    EXPECT_EQ(std::get<PngPicture>(read).Pixels,
        (std::vector<std::uint32_t> { 0xFFFF8000, 0xFF000000, 0xFF0A141E, 0xFFFFFFFF, 0xFF000000, 0xFF102030 }));
}

TEST_F(PngFileTest, SaysWhyAFileCantBeReadOrWritten)
{
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // ReadPng opens it.
    std::ofstream(Folder / "text.png") << "[Main]\r\n";
    auto read = ReadPng(Folder / "text.png");
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    EXPECT_TRUE(std::get<std::string>(read).starts_with("not a PNG file that can be read"));
    EXPECT_TRUE(std::holds_alternative<std::string>(ReadPng(Folder / "missing.png")));

    // The parent folders don't exist and WritePng doesn't make them, so it returns a message;
    // success would be nullopt.
    std::optional<std::string> written = WritePng(Folder / "no" / "such" / "folder.png", PngPicture { 1, 1, { 0 } });
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, "cannot write " + (Folder / "no" / "such" / "folder.png").string());
}

} // namespace
