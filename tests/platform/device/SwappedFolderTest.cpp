#include "support/DeviceRootFixture.h"

#include "platform/device.h"
#include "platform/files.h"
#include "platform/module.h"
#include "platform/shell.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// How many times each test opens, loads or starts by a device path while the folder on the
// way is swapped.
constexpr int Tries = 1000;

// A device root whose folder \bin is swapped, over and over by a thread of its own, with a
// symbolic link to a folder outside the root that holds files of the same names (or a file
// in it with a link to the file outside): the name is a folder one moment and a link out
// the next, in one step of the file system (renameat2 with RENAME_EXCHANGE). What a device
// path reaches must always be inside.
class SwappedFolder : public DeviceRootFixture {
protected:
    void SetUp() override
    {
        DeviceRootFixture::SetUp();
        Outside = Root.string() + "-outside";
        Marker = Root.string() + "-marker";
        fs::create_directories(Outside);
        fs::create_directories(Root / "bin");
        fs::create_symlink(Outside, Root / "swap");
        setenv("OVALMERE_MARKER", Marker.c_str(), 1);
    }

    void TearDown() override
    {
        StopSwapping();
        unsetenv("OVALMERE_MARKER");
        fs::remove_all(Outside);
        fs::remove(Marker);
        DeviceRootFixture::TearDown();
    }

    // Puts the same name in \bin (inside) and in the outside folder.
    void PlaceBoth(const std::string& name, const std::string& inside, const std::string& outside)
    {
        std::ofstream(Root / "bin" / name, std::ios::binary) << inside;
        std::ofstream(Outside / name, std::ios::binary) << outside;
    }

    // Swaps \bin with the link to the outside folder, or a file in \bin with a link to the
    // file of that name outside.
    void StartSwapping(const std::string& file = "")
    {
        std::string folder = (Root / "bin").string();
        std::string link = (Root / "swap").string();
        if (!file.empty()) {
            folder = (Root / "bin" / file).string();
            link = (Root / "bin" / (file + "-link")).string();
            fs::create_symlink(Outside / file, link);
        }
        Swapped = { folder, link };
        Swaps = 0;
        Stop = false;
        Swapper = std::thread([this, folder, link] {
            while (!Stop.load(std::memory_order_relaxed)) {
                if (::renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) == 0)
                    Swaps.fetch_add(1, std::memory_order_relaxed);
            }
        });
        // Once it has begun, so that the first tries already meet the swapping.
        while (Swaps.load() == 0)
            std::this_thread::yield();
    }

    // Stops the swapping and leaves the folder as \bin, the link as \swap.
    void StopSwapping()
    {
        if (!Swapper.joinable())
            return;
        Stop = true;
        Swapper.join();
        if (fs::is_symlink(Swapped.first))
            ::renameat2(AT_FDCWD, Swapped.first.c_str(), AT_FDCWD, Swapped.second.c_str(), RENAME_EXCHANGE);
    }

    // Each test once with the folder swapped and once with the file itself.
    struct Swapping {
        const char* What;
        bool File;
    };
    static constexpr Swapping Swappings[] = { { "the folder swapped", false }, { "the file swapped", true } };

    // The device path of a name in \bin: every other try through names in another case,
    // which the kernel's one-call walk doesn't take, so that the platform's own walk is met too.
    static std::u16string InBin(int attempt, const std::u16string& name)
    {
        if (attempt % 2 == 0)
            return u"\\bin\\" + name;
        std::u16string upper = name;
        std::transform(upper.begin(), upper.end(), upper.begin(),
            [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; });
        return u"\\BIN\\" + upper;
    }

    static std::string ReadAll(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    static std::size_t Lines(const std::string& text, const std::string& line)
    {
        std::size_t count = 0;
        for (std::size_t at = text.find(line + "\n"); at != std::string::npos; at = text.find(line + "\n", at + 1))
            ++count;
        return count;
    }

    fs::path Outside;
    fs::path Marker;
    std::thread Swapper;
    std::pair<std::string, std::string> Swapped; // the two names that trade places
    std::atomic<bool> Stop { false };
    std::atomic<long> Swaps { 0 };
};

} // namespace

TEST_F(SwappedFolder, ALibraryLoadsOnlyFromInsideTheRoot)
{
    // Inside, a library that declares none (so each load reaches the loader and is refused);
    // outside, one that marks each load.
    fs::copy_file(PLAIN_LIBRARY, Root / "bin" / "PLAIN.so");
    fs::copy_file(MARKER_LIBRARY, Outside / "PLAIN.so");
    for (const Swapping& swapping : Swappings) {
        SCOPED_TRACE(swapping.What);
        StartSwapping(swapping.File ? "PLAIN.so" : "");
        int inside = 0;
        for (int attempt = 0; attempt < Tries; ++attempt) {
            std::u16string path = InBin(attempt, u"PLAIN.so");
            HMODULE library = attempt % 4 < 2 ? LoadLibraryW(path.c_str()) : Device::LoadDeviceLibrary(path.c_str());
            ASSERT_EQ(library, nullptr);
            DWORD error = GetLastError();
            ASSERT_TRUE(error == ERROR_BAD_FORMAT || error == ERROR_MOD_NOT_FOUND) << error;
            inside += error == ERROR_BAD_FORMAT;
        }
        StopSwapping();
        EXPECT_EQ(Lines(ReadAll(Marker), "loaded"), 0u) << "libraries loaded from outside the root, in " << Tries;
        std::printf(
            "%s: %d of %d loads reached the library inside, %ld swaps\n", swapping.What, inside, Tries, Swaps.load());
    }
}

TEST_F(SwappedFolder, AProgramStartsOnlyFromInsideTheRoot)
{
    fs::path log = Root / "launches.log";
    PlaceBoth("prog", "#!/bin/sh\necho inside >> '" + log.string() + "'\n",
        "#!/bin/sh\necho outside >> '" + log.string() + "'\n");
    fs::permissions(Root / "bin" / "prog", fs::perms::owner_all);
    fs::permissions(Outside / "prog", fs::perms::owner_all);
    std::size_t started = 0;
    for (const Swapping& swapping : Swappings) {
        SCOPED_TRACE(swapping.What);
        StartSwapping(swapping.File ? "prog" : "");
        for (int attempt = 0; attempt < Tries; ++attempt) {
            std::u16string path = InBin(attempt, u"prog");
            SHELLEXECUTEINFO info {};
            info.cbSize = sizeof info;
            info.fMask = SEE_MASK_FLAG_NO_UI;
            info.lpFile = path.c_str();
            started += ShellExecuteEx(&info) ? 1 : 0;
        }
        StopSwapping();
        std::printf(
            "%s: %zu starts in all reached the program inside, %ld swaps\n", swapping.What, started, Swaps.load());
    }
    // Each program started tells once; they run on their own, so their lines come later.
    std::string text;
    for (int look = 0; look < 3000; ++look) {
        text = ReadAll(log);
        if (Lines(text, "inside") + Lines(text, "outside") >= started)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(Lines(text, "outside"), 0u) << "programs started from outside the root, in " << 2 * Tries;
    EXPECT_EQ(Lines(text, "inside"), started);
}

TEST_F(SwappedFolder, AFileIsReadAndWrittenOnlyInsideTheRoot)
{
    PlaceBoth("file.txt", "inside", "outside");
    for (const Swapping& swapping : Swappings) {
        SCOPED_TRACE(swapping.What);
        StartSwapping(swapping.File ? "file.txt" : "");
        int read = 0;
        int written = 0;
        for (int attempt = 0; attempt < Tries; ++attempt) {
            std::u16string path = InBin(attempt, u"file.txt");
            HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                char bytes[16] = {};
                DWORD got = 0;
                ReadFile(file, bytes, sizeof bytes, &got, nullptr);
                CloseHandle(file);
                ASSERT_EQ(std::string(bytes, got), "inside") << "read outside the root at try " << attempt;
                ++read;
            }
            // Written through the link to the file outside, when it is the one found.
            file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            if (file != INVALID_HANDLE_VALUE)
                CloseHandle(file);
            std::u16string made = InBin(attempt, u"made.txt");
            file = CreateFileW(made.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                CloseHandle(file);
                ++written;
            }
        }
        StopSwapping();
        EXPECT_FALSE(fs::exists(Outside / "made.txt")) << "written outside the root";
        EXPECT_FALSE(fs::exists(Outside / "MADE.TXT")) << "written outside the root";
        EXPECT_EQ(ReadAll(Outside / "file.txt"), "outside");
        std::printf(
            "%s: %d reads and %d writes of %d inside, %ld swaps\n", swapping.What, read, written, Tries, Swaps.load());
    }
}
