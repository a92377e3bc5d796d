/*
 * Installs the built library into an empty root with the real install command, then runs `ovalmere
 * check` once for each installed skin. Each round writes the example settings anew with that
 * skin's name, and no warning or error may come out; notes are let through.
 */
#include "OvalmereRun.h"
#include "support/DeviceRootFixture.h"

#include <fstream>
#include <sys/wait.h>

namespace {

// The parameter is the dpi given to the install command.
class InstalledCheck : public DeviceRootFixture, public ::testing::WithParamInterface<int> { };

// Lines of the output that are warnings or errors.
std::string Complaints(const std::string& out)
{
    std::string complaints;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        std::string line = out.substr(start, end - start + 1);
        if (line.find(": warning: ") != std::string::npos || line.find(": error: ") != std::string::npos)
            complaints += line;
        // After a last line without a line end, npos + 1 would wrap to 0 and start again from the
        // front.
        start = end == std::string::npos ? out.size() : end + 1;
    }
    return complaints;
}

} // namespace

TEST_P(InstalledCheck, TheExampleSettingsAndEverySkinTheBuildMakesCheckClean)
{
    std::string install = std::string(TODAY_COMMAND) + " install '" + OVALMERE_LIBRARY + "' --root '" + Root.string()
        + "' --dpi " + std::to_string(GetParam()) + " >/dev/null";
    int status = std::system(install.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << install;

    std::filesystem::path folder = Root / "Program Files" / "Ovalmere";
    std::string example = ReadWholeFile(folder / "Ovalmere.txt");
    std::size_t skinLine = example.find("\r\nSkin=Default\r\n");
    // Without the line there would be nothing to replace below, and replace would throw at npos.
    ASSERT_NE(skinLine, std::string::npos);
    // The set for the screen it was installed for, laid out on that screen.
    const std::string screen = GetParam() == 192 ? "--screen 480x640 --dpi 192" : "";
    int skins = 0;
    for (const auto& skin : std::filesystem::directory_iterator(folder / "Skins")) {
        std::string name = skin.path().filename().string();
        std::string settings = example;
        // 16 is the length of "\r\nSkin=Default\r\n": 12 characters and two line ends of 2.
        // Starting from a fresh copy of the example keeps skinLine right for each skin.
        settings.replace(skinLine, 16, "\r\nSkin=" + name + "\r\n");
        std::ofstream(folder / "Ovalmere.txt", std::ios::binary) << settings;
        CommandRun run = RunOvalmere("check --root '" + Root.string() + "' " + screen, Root, "LC_ALL=C");
        EXPECT_EQ(run.ExitCode, 0) << name << '\n' << run.Out << run.Err;
        EXPECT_EQ(Complaints(run.Out), "") << name;
        ++skins;
    }
    // With an empty Skins folder the loop would check nothing and still pass.
    EXPECT_GE(skins, 1);
}

INSTANTIATE_TEST_SUITE_P(AtEachDpi, InstalledCheck, ::testing::Values(96, 192));
