#include "HostFixture.h"
#include "install/ItemInstaller.h"

#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Installs made again and again while a folder of the installed item is swapped, by a
// thread of its own, with a link to a folder outside the root that holds the files the
// install writes and a manifest that records them (renameat2 with RENAME_EXCHANGE): nothing
// outside is written, removed or read as the item's.
class InstallRace : public HostFixture {
protected:
    static void Write(const fs::path& path, const std::string& bytes)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string ReadAll(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // Every file below a folder, with its bytes.
    static std::map<std::string, std::string> Files(const fs::path& folder)
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), folder).string()] = ReadAll(entry.path());
        }
        return files;
    }
};

} // namespace

TEST_F(InstallRace, NothingOutsideTheRootIsWrittenOrRemoved)
{
    fs::path library = ScratchFile("build") / "Clock.so";
    fs::create_directories(library.parent_path());
    fs::copy_file(TEST_ITEM, library);
    Write(StagedFilesOf(library) / "Skins" / "Default" / "back.png", "inside");
    Write(StagedFilesOf(library) / "Skins" / "Default" / "skin.txt", "inside");
    // A file the first install brings and the next ones don't: they remove it where it is as written.
    Write(StagedFilesOf(library) / "Skins" / "Default" / "old.png", "outside");
    ASSERT_TRUE(InstallItem(library, std::nullopt, 96));
    fs::remove(StagedFilesOf(library) / "Skins" / "Default" / "old.png");

    // Outside, the files the install writes, one of them as the last install wrote it.
    fs::path outside = Root.string() + "-outside";
    Write(outside / "Default" / "back.png", "outside");
    Write(outside / "Default" / "skin.txt", "inside");
    Write(outside / "Default" / "old.png", "outside");
    std::map<std::string, std::string> before = Files(outside);
    fs::path item = Root / "Program Files" / "Clock";
    fs::create_symlink(outside, item / "Swap");

    std::atomic<bool> stop { false };
    std::atomic<long> swaps { 0 };
    std::thread swapper([&] {
        std::string folder = (item / "Skins").string();
        std::string link = (item / "Swap").string();
        while (!stop.load(std::memory_order_relaxed)) {
            if (::renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) == 0)
                swaps.fetch_add(1, std::memory_order_relaxed);
        }
    });
    int installed = 0;
    for (int attempt = 0; attempt < 200; ++attempt)
        installed += InstallItem(library, std::nullopt, 96) ? 1 : 0;
    stop = true;
    swapper.join();

    EXPECT_EQ(Files(outside), before) << "written outside the root";
    EXPECT_GT(installed, 0);
    std::printf("%d of 200 installs made, %ld swaps\n", installed, swaps.load());
    fs::remove_all(outside);
}
