#include "loop/FileWatch.h"
#include "HostFixture.h"

#include "platform/device.h"

#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <thread>
#include <unistd.h>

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

// A folder followed by its descriptor is that folder wherever its name goes, and a link in
// its tree is never followed out of it.
TEST_F(FileWatchTest, AHeldFolderIsFollowedAsItselfAndNoLinkLeadsOut)
{
    std::filesystem::path outside = Scratch / "Outside";
    std::filesystem::create_directories(outside / "Sub");
    std::filesystem::create_symlink(outside, Tree / "Skins" / "Evil");
    std::filesystem::path held = Scratch / "Held";
    std::filesystem::create_directories(held / "Skins");
    int folder = ::open(held.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    // Its name now leads out, to a folder that is followed by no other name.
    std::filesystem::rename(held, Scratch / "Moved");
    std::filesystem::create_symlink(outside, held);
    Watch->FollowTree("Held", folder);
    Watch->FollowTree(Tree);
    ::close(folder);
    EXPECT_EQ(Watch->TakeChanges(), Paths { Tree }) << "the link made in it";

    Write(outside / "x.txt", "x");
    Write(outside / "Sub" / "x.txt", "x");
    EXPECT_EQ(Watch->TakeChanges(), Paths {}) << "a folder outside is followed";
    Write(Scratch / "Moved" / "Skins" / "skin.txt", "x");
    EXPECT_EQ(Watch->TakeChanges(), Paths { "Held" });
}

// A folder made in the tree is followed from the folder it was made in, and only as
// itself: a link put in its place before the change is taken is not followed.
TEST_F(FileWatchTest, AFolderMadeInTheTreeIsFollowedOnlyAsItself)
{
    std::filesystem::path outside = Scratch / "Outside";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directories(Tree / "New");
    std::filesystem::rename(Tree / "New", Scratch / "Made");
    std::filesystem::create_symlink(outside, Tree / "New");
    EXPECT_EQ(Watch->TakeChanges(), Paths { Tree });
    Write(outside / "x.txt", "x");
    EXPECT_EQ(Watch->TakeChanges(), Paths {}) << "the folder outside is followed";
}

// While a folder of the followed tree is swapped, by a thread of its own, with a link to a
// folder outside (renameat2 with RENAME_EXCHANGE), following the tree again and again
// never watches the folder outside.
TEST_F(FileWatchTest, ASwappedFolderNeverPutsAWatchOutside)
{
    std::filesystem::path outside = Scratch / "Outside";
    std::filesystem::create_directories(outside / "Sub");
    std::filesystem::create_symlink(outside, Tree / "Swap");
    int tree = ::open(Tree.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(tree, 0);
    std::atomic<bool> stop { false };
    std::atomic<long> swaps { 0 };
    std::thread swapper([&] {
        std::string folder = (Tree / "Skins").string();
        std::string link = (Tree / "Swap").string();
        while (!stop.load(std::memory_order_relaxed)) {
            if (::renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) == 0)
                swaps.fetch_add(1, std::memory_order_relaxed);
        }
    });
    while (swaps.load() == 0)
        std::this_thread::yield();
    // NOTE: Changes are taken once the swapping is over: while it goes on, there is never an
    // end to them.
    for (int attempt = 0; attempt < 1000; ++attempt)
        Watch->FollowTree("Item", tree);
    stop = true;
    swapper.join();
    ::close(tree);
    Watch->TakeChanges();

    Write(outside / "x.txt", "x");
    Write(outside / "Sub" / "x.txt", "x");
    EXPECT_EQ(Watch->TakeChanges(), Paths {}) << "a folder outside is followed, after " << swaps.load() << " swaps";
}

} // namespace
