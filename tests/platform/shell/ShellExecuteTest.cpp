/*
 * These tests start small shell scripts through ShellExecuteEx and learn what ran, and with how
 * many arguments, from a log that the scripts append to. The fixture puts a directory of its own
 * at the front of PATH, so a test decides which programs are found by name. The programs run on
 * after the call returns, so a launch is checked by waiting for lines in the log and a refusal by
 * the result and GetLastError.
 */
#include "support/DeviceRootFixture.h"

#include "platform/shell.h"
#include "platform/wide.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

class ShellExecute : public DeviceRootFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the paths below are built from Root.
        DeviceRootFixture::SetUp();
        Log = Root / "launches.log";
        Bin = Root / "host-bin";
        fs::create_directories(Bin);
        if (const char* path = std::getenv("PATH"))
            SavedPath = path;
        // The former PATH stays behind Bin, so the scripts still find ordinary commands such as
        // sleep.
        setenv("PATH", (Bin.string() + ":" + SavedPath).c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", SavedPath.c_str(), 1);
        DeviceRootFixture::TearDown();
    }

    // A script that appends its name and its argument count to the log.
    void WriteScript(const fs::path& path, const std::string& tag)
    {
        fs::create_directories(path.parent_path());
        // $# is the number of arguments and $* their text. With no arguments the line ends in a
        // blank after the 0, as in "tap 0 ", and the tests compare it exactly.
        std::ofstream(path) << "#!/bin/sh\necho \"" << tag << " $# $*\" >> '" << Log.string() << "'\n";
        fs::permissions(path, fs::perms::owner_all);
    }

    BOOL Open(const std::u16string& file)
    {
        SHELLEXECUTEINFO info {};
        info.cbSize = sizeof info;
        info.nShow = SW_SHOW;
        info.lpFile = file.c_str();
        return ShellExecuteEx(&info);
    }

    // The log once it has the given number of lines, or what it has after ten seconds.
    std::string WaitForLog(std::size_t lines)
    {
        std::string text;
        for (int i = 0; i < 1000; ++i) {
            std::ifstream in(Log);
            std::ostringstream all;
            all << in.rdbuf();
            text = all.str();
            // Counting line ends rather than text means that a line still being written doesn't
            // count as there.
            if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return text;
    }

    fs::path Log;
    fs::path Bin;
    std::string SavedPath;
};

} // namespace

TEST_F(ShellExecute, ADevicePathStartsThatProgramWithItsNameOnly)
{
    WriteScript(Root / "Temp" / "tap.sh", "tap");
    // The case differs from the directory and the script on disk, and the program is found all the
    // same.
    EXPECT_TRUE(Open(u"\\TEMP\\Tap.sh"));
    EXPECT_EQ(WaitForLog(1), "tap 0 \n");
}

TEST_F(ShellExecute, TheWholeTextIsOneNameAndNoShellSeesIt)
{
    WriteScript(Root / "Temp" / "tap.sh", "tap");
    WriteScript(Root / "Temp" / "run me.sh", "blank");
    // Each text contains the path of a script that exists. If it were split at blanks or given to
    // a shell, tap.sh would run and log a line, or a file "pwned" would appear.
    for (const char16_t* text : { u"\\Temp\\tap.sh -x", u"\\Temp\\tap.sh; touch pwned", u"\\Temp\\tap.sh && true",
             u"$(\\Temp\\tap.sh)", u"`\\Temp\\tap.sh`", u"\\Temp\\tap.sh|true" }) {
        EXPECT_FALSE(Open(text)) << WideToUtf8(text);
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    }
    // A blank alone doesn't cause a refusal: it is part of the name, and a file of that name
    // exists.
    EXPECT_TRUE(Open(u"\\Temp\\run me.sh"));
    EXPECT_EQ(WaitForLog(1), "blank 0 \n");
    EXPECT_FALSE(fs::exists(Root / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(ShellExecute, AProgramOnPathStartsByItsName)
{
    WriteScript(Bin / "ovaltest-program", "path");
    EXPECT_TRUE(Open(u"ovaltest-program"));
    EXPECT_EQ(WaitForLog(1), "path 0 \n");
    EXPECT_FALSE(Open(u"ovaltest-missing-program"));
}

TEST_F(ShellExecute, DocumentsAndAddressesGoToXdgOpenAsOneArgument)
{
    // Bin comes first in PATH, so this script is started and a desktop's own xdg-open is not.
    WriteScript(Bin / "xdg-open", "xdg-open");
    std::ofstream(Root / "notes file.txt") << "notes";
    EXPECT_TRUE(Open(u"\\notes file.txt"));
    // The count of 1 shows that the blank in the name didn't split it, and the text shows that the
    // device path was turned into the host's path.
    EXPECT_EQ(WaitForLog(1), "xdg-open 1 " + (Root / "notes file.txt").string() + "\n");
    EXPECT_TRUE(Open(u"https://example.org/a b?c=1;d"));
    // The log still holds the first launch, so the comparison starts after the first line end.
    EXPECT_EQ(WaitForLog(2).substr(WaitForLog(2).find('\n') + 1), "xdg-open 1 https://example.org/a b?c=1;d\n");
}

TEST_F(ShellExecute, WithoutXdgOpenDocumentsFail)
{
    // Bin is empty in this test, so with PATH reduced to it no xdg-open is found, even on a host
    // that has one. TearDown restores PATH.
    setenv("PATH", Bin.string().c_str(), 1);
    std::ofstream(Root / "doc.txt") << "x";
    EXPECT_FALSE(Open(u"\\doc.txt"));
    EXPECT_EQ(GetLastError(), ERROR_NO_ASSOCIATION);
}

TEST_F(ShellExecute, ReturnsAtOnceAndLeavesNoZombie)
{
    fs::create_directories(Root / "Temp");
    // The script loops until this file exists, so the test decides when the program may end.
    fs::path release = Root / "release";
    std::ofstream(Root / "Temp" / "slow.sh")
        << "#!/bin/sh\necho started >> '" << Log.string() << "'\nwhile [ ! -e '" << release.string()
        << "' ]; do sleep 0.01; done\necho done >> '" << Log.string() << "'\n";
    fs::permissions(Root / "Temp" / "slow.sh", fs::perms::owner_all);
    EXPECT_TRUE(Open(u"\\Temp\\slow.sh"));
    // The call came back while the program still waits for its release.
    EXPECT_EQ(WaitForLog(1), "started\n");
    std::ofstream(release) << "go";
    EXPECT_EQ(WaitForLog(2), "started\ndone\n");
    // Neither the program nor anything else is a child of ours to reap.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    // ECHILD means that there is no child at all. A child still running would have made waitpid
    // give 0, and an ended one its id.
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(ShellExecute, BadRecordsAreRefused)
{
    SHELLEXECUTEINFO info {};
    info.cbSize = 60; // the device's size, not ours
    info.lpFile = u"\\Temp\\tap.sh";
    EXPECT_FALSE(ShellExecuteEx(&info));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // With the size now right, the empty name is the reason left for a refusal.
    info.cbSize = sizeof info;
    info.lpFile = u"";
    EXPECT_FALSE(ShellExecuteEx(&info));
    EXPECT_FALSE(ShellExecuteEx(nullptr));
}

TEST_F(ShellExecute, ALinkStartsOnlyAProgramInsideTheRoot)
{
    // This directory lies beside Root and its path begins with all of Root's text, so comparing
    // the beginnings of the paths alone would take it for one inside.
    fs::path outside = Root.string() + "-outside";
    WriteScript(outside / "escape.sh", "outside");
    WriteScript(Root / "Windows" / "inside.sh", "inside");
    fs::create_directories(Root / "bin");
    fs::create_symlink("/bin/sh", Root / "bin" / "x");
    fs::create_symlink(outside / "escape.sh", Root / "bin" / "y");
    // The target is absolute but is looked up from Root as the device's top, which leads to the
    // script in Root's Windows directory. The two links above point at programs that exist on the
    // host and are refused.
    fs::create_symlink("/Windows/inside.sh", Root / "bin" / "z");
    EXPECT_FALSE(Open(u"\\bin\\x"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(Open(u"\\BIN\\Y"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(Open(u"\\bin\\z"));
    EXPECT_EQ(WaitForLog(1), "inside 0 \n"); // the one launch that was made
    // It is not below Root, so the test removes it itself.
    fs::remove_all(outside);
}
