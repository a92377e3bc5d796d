/*
 * Runs the install command as a process of its own on a device root and checks what it leaves
 * there: files, registry value, messages and exit code. StageLibrary lays out a build in the
 * scratch folder, an install brings it into the root, and DeviceFile, Registered and Leftovers
 * read the outcome. Several tests change the staged or the installed files between two installs,
 * to tell apart what is replaced, kept and removed. The last ones kill installs partway and run
 * two at once.
 */
#include "HostFixture.h"
#include "install/ItemInstaller.h"

#include "platform/device.h"
#include "platform/registry.h"
#include "platform/wide.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Keeps the build to install under Scratch and the device under Root, so a test can remove or
// change either one alone.
class InstallTest : public HostFixture {
protected:
    // A library with staged files beside it, as the build lays them out.
    std::filesystem::path StageLibrary(const std::string& fileName)
    {
        std::filesystem::path library = ScratchFile("build") / fileName;
        std::filesystem::create_directories(library.parent_path());
        // copy_file throws when the target exists, so a test that stages the same name twice has
        // to remove the "build" folder in between.
        std::filesystem::copy_file(TEST_ITEM, library);
        std::filesystem::path staged = StagedFilesOf(library);
        Write(staged / "Settings.txt", "settings\r\n");
        // Both sets hold a back.png with its own text, and only the 96 set has a skin.txt, so the
        // installed texts tell which set was taken.
        Write(staged / "dpi-96" / "Skins" / "Default" / "back.png", "small");
        Write(staged / "dpi-96" / "Skins" / "Default" / "skin.txt", "small skin");
        Write(staged / "dpi-192" / "Skins" / "Default" / "back.png", "large");
        return library;
    }

    static void Write(const std::filesystem::path& path, const std::string& bytes)
    {
        // Tests may name a file in a folder that isn't there yet.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // The staging folders in "\Program Files" that installs made and left.
    std::vector<std::string> Leftovers()
    {
        std::vector<std::string> names;
        std::error_code error;
        // With the error code, a "Program Files" that doesn't exist gives an empty list instead of
        // an exception.
        for (const auto& entry : std::filesystem::directory_iterator(Root / "Program Files", error)) {
            if (entry.path().filename().string().starts_with(".today-install-"))
                names.push_back(entry.path().filename().string());
        }
        return names;
    }

    std::string DeviceFile(const std::u16string& devicePath) { return ReadWholeFile(Device::HostPath(devicePath)); }

    // Gives the item's DLL value, or nothing when the key or the value can't be read. It asks
    // through the registry calls of the test's own process, while the value was written by the
    // install's process.
    std::optional<std::u16string> Registered(const std::u16string& name)
    {
        HKEY key = nullptr;
        std::u16string path = u"Software\\Microsoft\\Today\\Items\\" + name;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return std::nullopt;
        WCHAR value[MAX_PATH] {};
        // The size goes in as bytes, not characters. The array starts zeroed, so a shorter value
        // ends at a null.
        DWORD size = sizeof(value);
        LONG result = RegQueryValueExW(key, u"DLL", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
        RegCloseKey(key);
        return result == ERROR_SUCCESS ? std::optional<std::u16string>(value) : std::nullopt;
    }
};

TEST_F(InstallTest, CopiesTheLibraryAndItsFilesForTheScreenAndRegistersIt)
{
    struct Case {
        std::vector<std::string> Options;
        std::string Back; // which back.png lands
        std::string Skin; // the skin.txt, only in the small set
    };
    // Without an option, and with 72 or 131, the 96 set is expected; 192 and 288 take the 192 set.
    // So a screen below the smallest set or above the largest still gets one.
    for (const Case& c : std::vector<Case> { { {}, "small", "small skin" },
             { { "--dpi", "131" }, "small", "small skin" }, { { "--dpi", "192" }, "large", "" },
             { { "--dpi", "288" }, "large", "" }, { { "--dpi", "72" }, "small", "small skin" } }) {
        // Each case starts without a root at all, so nothing an earlier case installed can satisfy
        // the checks.
        std::filesystem::remove_all(Root);
        std::filesystem::path library = StageLibrary("Clock.so");
        std::vector<std::string> arguments = { "install", library.string() };
        arguments.insert(arguments.end(), c.Options.begin(), c.Options.end());
        ProcessResult run = Today(arguments);
        std::string shown = c.Options.empty() ? "96" : c.Options[1];
        EXPECT_EQ(run.ExitCode, 0) << shown << run.Err;
        EXPECT_NE(run.Out.find("Installed Clock as \\Program Files\\Clock\\Clock.so"), std::string::npos) << run.Out;
        EXPECT_EQ(DeviceFile(u"\\Program Files\\Clock\\Clock.so"), ReadWholeFile(TEST_ITEM)) << shown;
        EXPECT_EQ(DeviceFile(u"\\Program Files\\Clock\\Settings.txt"), "settings\r\n") << shown;
        EXPECT_EQ(DeviceFile(u"\\Program Files\\Clock\\Skins\\Default\\back.png"), c.Back) << shown;
        // For the large set the expected text is empty, since that set brings no skin.txt.
        EXPECT_EQ(DeviceFile(u"\\Program Files\\Clock\\Skins\\Default\\skin.txt"), c.Skin) << shown;
        // The chosen set's files land in the item's folder itself, without the "dpi-96" level.
        EXPECT_FALSE(std::filesystem::exists(Device::HostPath(u"\\Program Files\\Clock\\dpi-96"))) << shown;
        EXPECT_EQ(Registered(u"Clock"), u"\\Program Files\\Clock\\Clock.so") << shown;
        // StageLibrary copies to the same place in the next case and would throw if the library
        // were still there.
        std::filesystem::remove_all(ScratchFile("build"));
    }
}

TEST_F(InstallTest, ANameGivenReplacesTheFilesNameAndAnInstallAgainReplacesTheFiles)
{
    std::filesystem::path library = StageLibrary("Clock.so");
    ASSERT_EQ(Today({ "install", library.string(), "--name", "Second Clock" }).ExitCode, 0);
    // The name given goes into the key and the folder, while the library keeps its own file name.
    EXPECT_EQ(Registered(u"Second Clock"), u"\\Program Files\\Second Clock\\Clock.so");
    EXPECT_FALSE(Registered(u"Clock"));

    Write(StagedFilesOf(library) / "Settings.txt", "new settings\r\n");
    ProcessResult again = Today({ "install", library.string(), "--name", "Second Clock" });
    EXPECT_EQ(again.ExitCode, 0) << again.Err;
    EXPECT_EQ(DeviceFile(u"\\Program Files\\Second Clock\\Settings.txt"), "new settings\r\n");
    // Nothing was edited in the device, so the second install replaces the files in place and
    // leaves no ".new" beside them.
    EXPECT_FALSE(std::filesystem::exists(Device::HostPath(u"\\Program Files\\Second Clock\\Clock.so.new")));
}

TEST_F(InstallTest, AnInstalledItemIsShownBySnapshot)
{
    std::filesystem::path library = StageLibrary("Clock.so");
    // The staged build is in the scratch folder and outlives the root.
    std::filesystem::remove_all(Root);
    ASSERT_EQ(Today({ "install", library.string() }).ExitCode, 0) << "the root is made";
    // This adds a value to the key the install made, so it has to come after the install.
    SetRegistryText(u"Software\\Microsoft\\Today\\Items\\Clock", u"Color", u"123456");
    ProcessResult run = Today({ "snapshot", ScratchFile("shot.png").string() });
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    // The text "123456" is read as hex digits, 0xRRGGBB. Finding that colour in the corner shows
    // that the item was loaded from its installed path and drew with its settings.
    EXPECT_EQ(PixelAt(ReadPicture(ScratchFile("shot.png")), 0, 0), 0x123456u);
}

TEST_F(InstallTest, AFileNameThatMakesNoItemNameAsksForOne)
{
    // The item's name comes from the file name when none is given, and the quotes make this one
    // unusable. The same file installs below once a name is passed.
    std::filesystem::path library = StageLibrary("A \"quoted\" clock.so");
    ProcessResult run = Today({ "install", library.string() });
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Err.find("--name"), std::string::npos) << run.Err;
    EXPECT_EQ(Today({ "install", library.string(), "--name", "Fine" }).ExitCode, 0);
}

// The arguments after the script become $0, $1 and $2: the command, the library and the root. exec
// puts the command in the shell's place, so the limit and the exit code are its own. A write past
// the limit raises SIGXFSZ, which ends a process by default; the test wants an ordinary exit with
// a message instead.
TEST_F(InstallTest, UnderAFileSizeLimitTheFailedCopyIsToldAndNothingIsRegistered)
{
    // 512 bytes are less than the library takes.
    ProcessResult run = RunProgram("/bin/sh",
        { "-c", "ulimit -f 1; exec \"$0\" install \"$1\" --root \"$2\"", TODAY_COMMAND, TEST_ITEM, Root.string() },
        Scratch);
    EXPECT_EQ(run.ExitCode, 1) << "ended by SIGXFSZ without a word: " << run.Err;
    EXPECT_TRUE(run.Err.starts_with("today: ")) << run.Err;
    // The first line end is also the last character, so the message is exactly one line.
    EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
    // The registry file may not exist, as nothing had to be registered, so that is asked before it
    // is read.
    EXPECT_FALSE(std::filesystem::exists(Root / "registry.reg")
        && ReadWholeFile(Root / "registry.reg").find("TestItem") != std::string::npos);
}

TEST_F(InstallTest, AFileThatIsNoItemLibraryIsRefusedBeforeAnythingIsCopied)
{
    // Why is the text that follows the file's name in the message. The first two stop at the
    // bracket because the reason after it is the loader's own wording; the last two are given to
    // the line end.
    struct Case {
        const char* File;
        const char* Why;
    } cases[] = {
        { "/etc/hostname", ": it is not an item library (" },
        { "/bin/ls", ": it is not an item library (" },
        { UNRESOLVED_ITEM, ": it needs a name the platform does not have (undefined symbol: NoSuchPlatformCall)\n" },
        { NO_ENTRY_ITEM, " is no item library: it has no item entry (ordinal 240)\n" },
    };
    for (auto [file, why] : cases) {
        // A name is passed so that the file's own name plays no part in the refusal.
        ProcessResult run = Today({ "install", file, "--name", "Thing" });
        // A file that can't be an item ends with 2, where a name or a place that doesn't work ends
        // with 1 in the other tests.
        EXPECT_EQ(run.ExitCode, 2) << file;
        EXPECT_EQ(run.Out, "") << file;
        EXPECT_TRUE(run.Err.starts_with("today: install: " + std::string(file) + why)) << run.Err;
        EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
        // An empty root shows that the library is checked before "Program Files" or the registry
        // file is made.
        EXPECT_TRUE(std::filesystem::is_empty(Root)) << file;
    }
}

TEST_F(InstallTest, AnEditedFileIsKeptAndTheNewOneGoesBesideIt)
{
    std::filesystem::path library = StageLibrary("Clock.so");
    ASSERT_EQ(Today({ "install", library.string() }).ExitCode, 0);
    // This file came with the install and now differs from what was installed. The one in
    // "Skins\Mine" never came from an install, so no later install may touch it.
    WriteDeviceFile(u"\\Program Files\\Clock\\Settings.txt", "my settings\r\n");
    WriteDeviceFile(u"\\Program Files\\Clock\\Skins\\Mine\\back.png", "my skin");
    // Both staged files change, but only Settings.txt was also edited in the device: skin.txt has
    // to be replaced without a word.
    Write(StagedFilesOf(library) / "Settings.txt", "new settings\r\n");
    Write(StagedFilesOf(library) / "dpi-96" / "Skins" / "Default" / "skin.txt", "new small skin");

    ProcessResult again = Today({ "install", library.string() });
    EXPECT_EQ(again.ExitCode, 0) << again.Err;
    // The line about the kept file comes before the "Installed" line, and the install still counts
    // as a success.
    EXPECT_TRUE(again.Out.starts_with("Kept \\Program Files\\Clock\\Settings.txt, which was edited since it was "
                                      "installed; the new one is \\Program Files\\Clock\\Settings.txt.new\nInstalled "))
        << again.Out;
    EXPECT_EQ(DeviceFile(u"\\Program Files\\Clock\\Settings.txt"), "my settings\r\n");
    EXPECT_EQ(DeviceFile(u"\\Program Files\\Clock\\Settings.txt.new"), "new settings\r\n");
    EXPECT_EQ(DeviceFile(u"\\Program Files\\Clock\\Skins\\Default\\skin.txt"), "new small skin") << "not edited";
    EXPECT_EQ(DeviceFile(u"\\Program Files\\Clock\\Skins\\Mine\\back.png"), "my skin") << "the user's own";

    // Taking the new file in place of one's own lets the next install replace it again.
    std::filesystem::copy_file(Device::HostPath(u"\\Program Files\\Clock\\Settings.txt.new"),
        Device::HostPath(u"\\Program Files\\Clock\\Settings.txt"), std::filesystem::copy_options::overwrite_existing);
    Write(StagedFilesOf(library) / "Settings.txt", "newer settings\r\n");
    ProcessResult third = Today({ "install", library.string() });
    EXPECT_EQ(third.ExitCode, 0) << third.Err;
    // No "Kept" line comes first this time: the file matched what the last install brought, so it
    // counts as unedited.
    EXPECT_TRUE(third.Out.starts_with("Installed ")) << third.Out;
    EXPECT_EQ(DeviceFile(u"\\Program Files\\Clock\\Settings.txt"), "newer settings\r\n");
}

TEST_F(InstallTest, AManifestThatIsALinkOutOfTheDeviceIsNotRead)
{
    std::filesystem::path library = StageLibrary("Clock.so");
    ASSERT_EQ(Today({ "install", library.string() }).ExitCode, 0);
    WriteDeviceFile(u"\\Program Files\\Clock\\Settings.txt", "my settings\r\n");
    Write(StagedFilesOf(library) / "Settings.txt", "new settings\r\n");
    // A manifest outside that claims the edited file as installed, linked in the real one's
    // place: read, it would have the user's file replaced.
    std::uint64_t hash = 0xCBF29CE484222325ull;
    // This is 64-bit FNV-1a: xor in a byte, then multiply, wrapping at 64 bits. It has to be the
    // hash the installer uses, or the forged manifest would claim nothing and the test would pass
    // even if the link were read.
    for (unsigned char c : std::string("my settings\r\n"))
        hash = (hash ^ c) * 0x100000001B3ull;
    // Sixteen hex digits and the closing null. A manifest line is those digits, a space and the
    // path within the item's folder.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    Write(ScratchFile("outside-manifest"), std::string(digits) + " Settings.txt\n");
    std::filesystem::path manifest = Device::HostPath(u"\\Program Files\\Clock\\.installed");
    // create_symlink fails on a name that exists, so the real manifest has to go first.
    std::filesystem::remove(manifest);
    std::filesystem::create_symlink(ScratchFile("outside-manifest"), manifest);

    ProcessResult again = Today({ "install", library.string() });
    EXPECT_EQ(again.ExitCode, 0) << again.Err;
    EXPECT_EQ(DeviceFile(u"\\Program Files\\Clock\\Settings.txt"), "my settings\r\n");
}

TEST_F(InstallTest, AFileTheNewInstallNoLongerBringsGoesUnlessItWasEdited)
{
    std::filesystem::path library = StageLibrary("Clock.so");
    // Both files come with the first install only. Old.txt stays as installed and has to go, while
    // Edited.txt is changed in the device and has to stay.
    Write(StagedFilesOf(library) / "Old.txt", "old");
    Write(StagedFilesOf(library) / "Edited.txt", "as installed");
    ASSERT_EQ(Today({ "install", library.string() }).ExitCode, 0);
    WriteDeviceFile(u"\\Program Files\\Clock\\Edited.txt", "as the user wrote it");
    std::filesystem::remove(StagedFilesOf(library) / "Old.txt");
    std::filesystem::remove(StagedFilesOf(library) / "Edited.txt");

    ASSERT_EQ(Today({ "install", library.string() }).ExitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(Device::HostPath(u"\\Program Files\\Clock\\Old.txt")));
    EXPECT_EQ(DeviceFile(u"\\Program Files\\Clock\\Edited.txt"), "as the user wrote it");
    // Settings.txt is still staged, so clearing out the old files must not take it along.
    EXPECT_EQ(DeviceFile(u"\\Program Files\\Clock\\Settings.txt"), "settings\r\n");
}

TEST_F(InstallTest, AFileWhereTheItemsFolderGoesIsLeftAsItIs)
{
    // A plain file takes the very path where the item's folder would go.
    WriteDeviceFile(u"\\Program Files\\Clock", "a note of mine");
    ProcessResult run = Today({ "install", StageLibrary("Clock.so").string() });
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Err.find("is no folder"), std::string::npos) << run.Err;
    EXPECT_EQ(DeviceFile(u"\\Program Files\\Clock"), "a note of mine");
    EXPECT_FALSE(Registered(u"Clock"));
    // An install that fails also takes its own staging folder away.
    EXPECT_EQ(Leftovers(), std::vector<std::string> {});
}

TEST_F(InstallTest, AProgramFilesThatLoopsIsToldAndNothingIsWritten)
{
    // The target is relative to the link's own folder, so the link points to itself and resolving
    // it never ends.
    std::filesystem::create_symlink("Program Files", Root / "Program Files");
    ProcessResult run = Today({ "install", StageLibrary("Clock.so").string() });
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "today: install: \\Program Files leads nowhere in the device (a link on the way loops)\n");
    EXPECT_FALSE(Registered(u"Clock"));
}

TEST_F(InstallTest, WhatAnInstallThatIsGoneLeftIsRemovedAndARunningOnesIsNot)
{
    // A child that has exited and been waited for gives the id of a process that is gone. Without
    // the wait it would stay a zombie, and its id would still count as taken. _exit keeps the
    // child from running the test program's exit handlers.
    pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    std::string left = ".today-install-" + std::to_string(gone);
    // The test's own process is running, so its id stands for an install still at work.
    std::string running = ".today-install-" + std::to_string(getpid());
    // The file lies two folders deep, so the clean-up has to remove a whole tree.
    WriteDeviceFile(u"\\Program Files\\" + Utf8ToWide(left) + u"\\Skins\\Default\\back.png", "half");
    WriteDeviceFile(u"\\Program Files\\" + Utf8ToWide(running) + u"\\Clock.so", "being copied");

    ProcessResult run = Today({ "install", StageLibrary("Clock.so").string() });
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    // Only the running one's folder is left: the install also removed the staging folder it made
    // for itself.
    EXPECT_EQ(Leftovers(), std::vector<std::string> { running });
}

// Each round kills an install at a later point of its work (the more files it has staged);
// the item's folder is always the old one or the new one, whole, and its key stays.
TEST_F(InstallTest, AnInstallKilledAtAnyPointLeavesTheOldItemOrTheNewOneWhole)
{
    // With over 16 KB each, the files come to about 3 MB, which gives the install enough work to
    // be caught in the middle.
    constexpr int Files = 200;
    std::filesystem::path library = StageLibrary("Clock.so");
    // Every file of a version holds the same text, so a folder with files of two versions shows by
    // comparing them.
    auto stageVersion = [&](int version) {
        for (int i = 0; i < Files; ++i)
            Write(StagedFilesOf(library) / "Data" / (std::to_string(i) + ".txt"),
                "version " + std::to_string(version) + std::string(16384, '.'));
    };
    // Gives the version the whole folder holds, or nothing when a file is empty or differs from
    // the one before it.
    auto versionInstalled = [&]() -> std::optional<std::string> {
        std::optional<std::string> version;
        for (int i = 0; i < Files; ++i) {
            std::string text = ReadWholeFile(Root / "Program Files" / "Clock" / "Data" / (std::to_string(i) + ".txt"));
            if (text.empty() || (version && *version != text))
                return std::nullopt;
            version = text;
        }
        // Cuts the filling off at the first dot: "version 3....." gives "version 3".
        return version->substr(0, version->find('.'));
    };
    // An install runs to its end first, so that round 1 has an old version to keep.
    stageVersion(0);
    ASSERT_EQ(Today({ "install", library.string() }).ExitCode, 0);

    for (int round = 1; round <= 10; ++round) {
        stageVersion(round);
        ChildProcess install(
            TODAY_COMMAND, { "install", library.string(), "--root", Root.string() }, {}, ScratchFile("killed.txt"));
        ASSERT_TRUE(install.Started());
        // The staging folder starts as hard links to the old files; a file it wrote has one link.
        auto staged = [&] {
            std::error_code error;
            for (const std::string& name : Leftovers()) {
                int written = 0;
                // A staging folder may not have its "Data" yet; with the error code that is an
                // empty range, and nothing is counted.
                for (const auto& entry :
                    std::filesystem::directory_iterator(Root / "Program Files" / name / "Data", error))
                    written += entry.hard_link_count(error) == 1;
                // Round 1 asks for 0 files, so it kills as soon as a staging folder is seen; round
                // 10 waits for 135 of the 200.
                if (written >= (round - 1) * 15)
                    return true;
            }
            return false;
        };
        // The wait also ends when the install finishes before it is caught. The folder then holds
        // the new version, which the check below accepts too.
        ASSERT_TRUE(WaitFor([&] { return staged() || !install.Running(); }, std::chrono::seconds(60)));
        install.Stop(SIGKILL, std::chrono::seconds(60));

        std::optional<std::string> version = versionInstalled();
        ASSERT_TRUE(version) << "round " << round << ": the folder holds two versions";
        EXPECT_TRUE(
            *version == "version " + std::to_string(round - 1) || *version == "version " + std::to_string(round))
            << *version;
        EXPECT_EQ(Registered(u"Clock"), u"\\Program Files\\Clock\\Clock.so") << round;
        // What this install left is cleaned by the next one, which makes this version whole.
        ProcessResult next = Today({ "install", library.string() });
        // Running this to its end makes the round's version the old one of the next round, which
        // is why round - 1 is the only other version accepted above.
        ASSERT_EQ(next.ExitCode, 0) << next.Err;
        EXPECT_EQ(versionInstalled(), "version " + std::to_string(round));
        EXPECT_EQ(Leftovers(), std::vector<std::string> {});
    }
}

TEST_F(InstallTest, TwoInstallsAtOnceLoseNeitherName)
{
    std::filesystem::path library = StageLibrary("Clock.so");
    constexpr int Rounds = 20;
    for (int round = 0; round < Rounds; ++round) {
        ProcessResult runs[2];
        std::thread racers[2];
        for (int i = 0; i < 2; ++i) {
            // Each racer gets a scratch folder of its own, so the two runs share only the root and
            // the build. Today would give both the same one.
            std::filesystem::path scratch = ScratchFile("racer" + std::to_string(i));
            std::filesystem::create_directories(scratch);
            std::string name = std::string(i == 0 ? "A" : "B") + std::to_string(round);
            // i, scratch and name are copied because they change or end with the loop's turn while
            // the thread still runs. Each thread writes its own element of runs, which is read
            // only after both joins.
            racers[i] = std::thread([&, i, scratch, name] {
                runs[i] = RunToday({ "install", library.string(), "--name", name, "--root", Root.string() }, scratch);
            });
        }
        for (std::thread& racer : racers)
            racer.join();
        for (const ProcessResult& run : runs) {
            EXPECT_EQ(run.ExitCode, 0) << run.Err;
            EXPECT_TRUE(run.Out.starts_with("Installed ")) << run.Out;
        }
    }
    // Checked after all the rounds, so a name also counts as lost when a later install dropped it
    // from the registry.
    int lost = 0;
    for (int round = 0; round < Rounds; ++round) {
        for (const char* prefix : { "A", "B" }) {
            std::u16string name = Utf8ToWide(prefix + std::to_string(round));
            // A name that isn't registered compares unequal to the path, as a wrong path does, and
            // adds one. There are 40 names in all, A0 and B0 to A19 and B19.
            lost += Registered(name) != u"\\Program Files\\" + name + u"\\Clock.so";
        }
    }
    EXPECT_EQ(lost, 0) << "of " << 2 * Rounds;
}

} // namespace
