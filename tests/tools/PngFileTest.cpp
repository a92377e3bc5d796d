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
        std::string pattern = (std::filesystem::temp_directory_path() / "png-file-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(Folder); }

    std::filesystem::path Folder;
};

TEST_F(PngFileTest, KeepsStraightAlphaThroughAFileAndRgbDropsIt)
{
    PngPicture picture { 3, 2, { 0x80FF8000, 0x00000000, 0xFF0A141E, 0x01FFFFFF, 0xFF000000, 0x7F102030 } };
    ASSERT_TRUE(WritePng(Folder / "rgba.png", picture));
    auto read = ReadPng(Folder / "rgba.png");
    ASSERT_TRUE(read) << read.Error();
    EXPECT_EQ(read->Width, 3);
    EXPECT_EQ(read->Height, 2);
    EXPECT_EQ(read->Pixels, picture.Pixels);

    ASSERT_TRUE(WritePng(Folder / "rgb.png", picture, PngColor::Rgb));
    read = ReadPng(Folder / "rgb.png");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Pixels,
        (std::vector<std::uint32_t> { 0xFFFF8000, 0xFF000000, 0xFF0A141E, 0xFFFFFFFF, 0xFF000000, 0xFF102030 }));
}

TEST_F(PngFileTest, SaysWhyAFileCantBeReadOrWritten)
{
    std::ofstream(Folder / "text.png") << "[Main]\r\n";
    auto read = ReadPng(Folder / "text.png");
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.Error().starts_with("not a PNG file that can be read"));
    EXPECT_FALSE(ReadPng(Folder / "missing.png"));

    Result<void> written = WritePng(Folder / "no" / "such" / "folder.png", PngPicture { 1, 1, { 0 } });
    ASSERT_FALSE(written);
    EXPECT_EQ(written.Error(), "cannot write " + (Folder / "no" / "such" / "folder.png").string());
}

} // namespace
