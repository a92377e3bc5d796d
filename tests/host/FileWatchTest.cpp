/*
 * Checks that FileWatch reports changes by the path that was followed, not by the path that
 * changed. SetUp follows one folder tree and one registry file; each test then writes, renames or
 * removes files and compares what TakeChanges returns. Each call also empties the list, so a check
 * starts from where the previous one ended.
 */
#include "FileWatch.h"
#include "HostFixture.h"

#include <fstream>

namespace {

class FileWatchTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        Tree = Scratch / "Item";
        Registry = Scratch / "registry.reg";
        Watch = FileWatch::Open();
        // Ends the set-up before Watch is used when it couldn't be opened.
        ASSERT_TRUE(Watch);
        // Made before the tree is followed, so the first TakeChanges finds nothing. The registry
        // file doesn't exist yet when it is followed.
        std::filesystem::create_directories(Tree / "Skins" / "Default");
        Watch->FollowTree(Tree);
        Watch->FollowFile(Registry);
    }

    static void Write(const std::filesystem::path& file, const std::string& text)
    {
        std::ofstream(file, std::ios::binary) << text;
    }

    using Paths = std::vector<std::filesystem::path>;

    std::unique_ptr<FileWatch> Watch;
    std::filesystem::path Tree;
    std::filesystem::path Registry;
};

TEST_F(FileWatchTest, ChangesAnywhereInAFollowedTreeAreToldAsTheTree)
{
    EXPECT_EQ(Watch->TakeChanges(), Paths {});
    Write(Tree / "Item.txt", "[Main]\r\n");
    // Creating and filling the file still gives one entry.
    EXPECT_EQ(Watch->TakeChanges(), Paths { Tree });
    Write(Tree / "Skins" / "Default" / "skin.txt", "OffsetY=1\r\n");
    EXPECT_EQ(Watch->TakeChanges(), Paths { Tree });
    EXPECT_EQ(Watch->TakeChanges(), Paths {}) << "each change is told once";

    std::filesystem::create_directories(Tree / "Skins" / "Retro");
    EXPECT_EQ(Watch->TakeChanges(), Paths { Tree });
    Write(Tree / "Skins" / "Retro" / "back.png", "x");
    EXPECT_EQ(Watch->TakeChanges(), Paths { Tree }) << "a folder made later is followed too";
    std::filesystem::remove_all(Tree / "Skins" / "Retro");
    EXPECT_EQ(Watch->TakeChanges(), Paths { Tree });
}

TEST_F(FileWatchTest, AFollowedFileIsToldWhenWrittenOrReplacedAndItsNeighboursAreNot)
{
    // A name that merely begins like the registry's must not match.
    Write(Scratch / "registry.reg.lock", "");
    Write(Scratch / "other.txt", "x");
    EXPECT_EQ(Watch->TakeChanges(), Paths {});

    Write(Registry, "REGEDIT4\r\n");
    EXPECT_EQ(Watch->TakeChanges(), Paths { Registry });
    Write(Scratch / "registry.reg.new", "REGEDIT4\r\n\r\n");
    std::filesystem::rename(Scratch / "registry.reg.new", Registry);
    EXPECT_EQ(Watch->TakeChanges(), Paths { Registry }) << "replaced by a rename, as the registry is written";
    std::filesystem::remove(Registry);
    EXPECT_EQ(Watch->TakeChanges(), Paths { Registry });

    Write(Registry, "REGEDIT4\r\n");
    Write(Tree / "Item.txt", "[Main]\r\n");
    // The tree comes first although the registry was written first. The extra parentheses keep the
    // macro from splitting at the comma.
    EXPECT_EQ(Watch->TakeChanges(), (Paths { Tree, Registry }));
}

} // namespace
