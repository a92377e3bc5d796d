// `today remove` and `today run --autostart`, run as the user runs them.
#include "HostFixture.h"
#include "install/AutostartEntry.h"
#include "install/ItemInstaller.h"

#include <algorithm>
#include <fstream>

namespace {

// Works on a real install made by the command, so the tests see the folder and the registry file
// as `today install` leaves them.
class RemoveTest : public HostFixture {
protected:
    // Installs the test item with a settings file and a skin, as the build stages them.
    void InstallItem()
    {
        // The item takes its name from the library's file: Clock.so becomes the item Clock in the
        // folder Clock.
        std::filesystem::path library = ScratchFile("build") / "Clock.so";
        std::filesystem::create_directories(library.parent_path());
        // A test may install more than once; without overwrite_existing the second copy would
        // throw because the file is there.
        std::filesystem::copy_file(TEST_ITEM, library, std::filesystem::copy_options::overwrite_existing);
        Write(StagedFilesOf(library) / "Clock.txt", "[Main]\r\n");
        Write(StagedFilesOf(library) / "Skins" / "Default" / "back.png", "face");
        ProcessResult installed = Today({ "install", library.string() });
        ASSERT_EQ(installed.ExitCode, 0) << installed.Err;
    }

    // Makes the missing folders first, as opening a stream doesn't create them, and replaces a
    // file that exists.
    static void Write(const std::filesystem::path& path, const std::string& bytes)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::filesystem::path Folder() const { return Root / "Program Files" / "Clock"; }
    // Read from disk at each call, so it shows what the last command wrote.
    std::string Registry() const { return ReadWholeFile(Root / "registry.reg"); }
};

TEST_F(RemoveTest, TakesOutTheKeyAndTheFolderKeepingOnlyWhatTheUserChangedOrAdded)
{
    // Staying lists paths relative to the item's folder. No case has more than one, so the
    // unspecified order of the directory walk doesn't matter.
    struct Case {
        const char* Name;
        std::vector<std::string> Edited; // files changed after the install
        std::vector<std::string> Added;
        std::vector<std::string> Staying;
    } cases[] = {
        { "untouched", {}, {}, {} },
        { "settings edited", { "Clock.txt" }, {}, { "Clock.txt" } },
        { "a skin of the user's", {}, { "Skins/Mine/back.png" }, { "Skins/Mine/back.png" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        InstallItem();
        for (const std::string& file : c.Edited)
            Write(Folder() / file, "[Main]\r\nSkin=Mine\r\n");
        for (const std::string& file : c.Added)
            Write(Folder() / file, "mine");

        // Lower case on purpose: the item was installed as Clock, and the name is matched without
        // regard to case.
        ProcessResult removed = Today({ "remove", "clock" });
        ASSERT_EQ(removed.ExitCode, 0) << removed.Err;
        // The closing bracket ends the key's name, so a longer name such as Clock2 wouldn't match.
        EXPECT_EQ(Registry().find("Items\\Clock]"), std::string::npos) << Registry();
        std::vector<std::string> left;
        std::error_code error;
        // In the untouched case the folder is gone; given an error code, the iterator then equals
        // the end instead of throwing, and left stays empty.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder(), error)) {
            if (entry.is_regular_file())
                left.push_back(std::filesystem::relative(entry.path(), Folder()).generic_string());
        }
        EXPECT_EQ(left, c.Staying);
        EXPECT_EQ(std::filesystem::exists(Folder()), !c.Staying.empty());
        for (std::string file : c.Staying) {
            std::replace(file.begin(), file.end(), '/', '\\'); // the device's form
            EXPECT_NE(removed.Out.find(file), std::string::npos) << removed.Out;
        }
        // One line when all is removed, and a second that names the files kept.
        std::size_t lines = std::count(removed.Out.begin(), removed.Out.end(), '\n');
        EXPECT_EQ(lines, c.Staying.empty() ? 1u : 2u) << removed.Out;
        // Clears what the case kept, so it isn't found again in the next one.
        std::filesystem::remove_all(Folder());
    }
}

TEST_F(RemoveTest, AFolderNoInstallRecordedStaysWhole)
{
    InstallItem();
    // Without this record remove can't tell installed files from the user's, so it takes out the
    // key and leaves the files.
    std::filesystem::remove(Folder() / ".installed");
    ProcessResult removed = Today({ "remove", "Clock" });
    ASSERT_EQ(removed.ExitCode, 0) << removed.Err;
    EXPECT_EQ(Registry().find("Items\\Clock]"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(Folder() / "Clock.so"));
    EXPECT_NE(removed.Out.find("stays as it is"), std::string::npos) << removed.Out;
}

TEST_F(RemoveTest, ANameTheRegistryDoesNotListIsABadCommandLine)
{
    InstallItem();
    std::string before = Registry();
    // A name that isn't listed, no name, and a name with a slash in it each get exit code 2 and a
    // single line of error.
    for (std::vector<std::string> arguments :
        std::vector<std::vector<std::string>> { { "remove", "Weather" }, { "remove" }, { "remove", "a/b" } }) {
        ProcessResult removed = Today(arguments);
        EXPECT_EQ(removed.ExitCode, 2) << removed.Err;
        EXPECT_EQ(std::count(removed.Err.begin(), removed.Err.end(), '\n'), 1) << removed.Err;
    }
    EXPECT_EQ(Registry(), before);
    EXPECT_TRUE(std::filesystem::exists(Folder() / "Clock.so"));
}

TEST_F(RemoveTest, AutostartWritesTheEntryOnceAndRemovesIt)
{
    std::filesystem::path config = ScratchFile("config");
    std::filesystem::path entry = config / "autostart" / "ovalmere-today.desktop";
    // XDG_CONFIG_HOME points into the scratch folder, so the entry never lands in the real user's
    // autostart folder.
    auto run = [&](const char* choice) {
        return RunProgram(TODAY_COMMAND, { "run", "--autostart", choice, "--root", Root.string(), "--zoom", "2" },
            Scratch, { "XDG_CONFIG_HOME=" + config.string() });
    };
    ProcessResult on = run("on");
    ASSERT_EQ(on.ExitCode, 0) << on.Err;
    std::string text = ReadWholeFile(entry);
    // The entry repeats the options of the run but not --autostart itself.
    EXPECT_NE(text.find("Exec=" TODAY_COMMAND " run --root " + Root.string() + " --zoom 2\n"), std::string::npos)
        << text;
    // An entry that already has the wanted text counts as success and keeps its bytes.
    EXPECT_EQ(run("on").ExitCode, 0);
    EXPECT_EQ(ReadWholeFile(entry), text);

    // One added line makes the entry differ from what the command would write, so "on" refuses
    // with 1 and leaves it alone.
    std::ofstream(entry, std::ios::app) << "X-Mine=1\n";
    ProcessResult refused = run("on");
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_NE(ReadWholeFile(entry).find("X-Mine=1"), std::string::npos) << "the user's entry was written over";

    EXPECT_EQ(run("off").ExitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(entry));
    // Turning it off with no entry there succeeds as well.
    EXPECT_EQ(run("off").ExitCode, 0);

    // The clocks on the desktop start with the session the same way, where they were put.
    ProcessResult desktop
        = RunProgram(TODAY_COMMAND, { "desktop", "--autostart", "on", "--root", Root.string(), "--at", "bottom-left" },
            Scratch, { "XDG_CONFIG_HOME=" + config.string() });
    ASSERT_EQ(desktop.ExitCode, 0) << desktop.Err;
    EXPECT_NE(
        ReadWholeFile(entry).find("Exec=" TODAY_COMMAND " desktop --root " + Root.string() + " --at bottom-left\n"),
        std::string::npos)
        << ReadWholeFile(entry);
}

TEST(AutostartEntryTest, QuotesAnArgumentAsTheExecKeyReadsIt)
{
    // Only arguments that need quotes get them. A percent sign is doubled because a single one
    // starts a field code, and the one backslash becomes four: doubled for the quotes, then
    // doubled again for the string value of the key.
    std::string text = AutostartText({ "/opt/my apps/today", "run", "--root", "/home/u/100%\\dev" });
    EXPECT_NE(text.find("Exec=\"/opt/my apps/today\" run --root \"/home/u/100%%\\\\\\\\dev\"\n"), std::string::npos)
        << text;
}

} // namespace
