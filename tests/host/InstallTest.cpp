#include "HostFixture.h"
#include "ItemInstaller.h"

#include "platform/device.h"
#include "platform/registry.h"
#include "platform/wide.h"

#include <fstream>

namespace {

class InstallTest : public HostFixture {
protected:
    // A library with staged files beside it, as the build lays them out.
    std::filesystem::path StageLibrary(const std::string& fileName)
    {
        std::filesystem::path library = ScratchFile("build") / fileName;
        std::filesystem::create_directories(library.parent_path());
        std::filesystem::copy_file(TEST_ITEM, library);
        std::filesystem::path staged = StagedFilesOf(library);
        Write(staged / "Settings.txt", "settings\r\n");
        Write(staged / "dpi-96" / "Skins" / "Default" / "back.png", "small");
        Write(staged / "dpi-96" / "Skins" / "Default" / "skin.txt", "small skin");
        Write(staged / "dpi-192" / "Skins" / "Default" / "back.png", "large");
        return library;
    }

    static void Write(const std::filesystem::path& path, const std::string& bytes)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::string DeviceFile(const std::u16string& devicePath) { return ReadWholeFile(Device::HostPath(devicePath)); }

    std::optional<std::u16string> Registered(const std::u16string& name)
    {
        HKEY key = nullptr;
        std::u16string path = u"Software\\Microsoft\\Today\\Items\\" + name;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return std::nullopt;
        WCHAR value[MAX_PATH] {};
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
    for (const Case& c : std::vector<Case> { { {}, "small", "small skin" },
             { { "--dpi", "131" }, "small", "small skin" }, { { "--dpi", "192" }, "large", "" },
             { { "--dpi", "288" }, "large", "" }, { { "--dpi", "72" }, "small", "small skin" } }) {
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
        EXPECT_EQ(DeviceFile(u"\\Program Files\\Clock\\Skins\\Default\\skin.txt"), c.Skin) << shown;
        EXPECT_FALSE(std::filesystem::exists(Device::HostPath(u"\\Program Files\\Clock\\dpi-96"))) << shown;
        EXPECT_EQ(Registered(u"Clock"), u"\\Program Files\\Clock\\Clock.so") << shown;
        std::filesystem::remove_all(ScratchFile("build"));
    }
}

TEST_F(InstallTest, ANameGivenReplacesTheFilesNameAndAnInstallAgainReplacesTheFiles)
{
    std::filesystem::path library = StageLibrary("Clock.so");
    ASSERT_EQ(Today({ "install", library.string(), "--name", "Second Clock" }).ExitCode, 0);
    EXPECT_EQ(Registered(u"Second Clock"), u"\\Program Files\\Second Clock\\Clock.so");
    EXPECT_FALSE(Registered(u"Clock"));

    Write(StagedFilesOf(library) / "Settings.txt", "new settings\r\n");
    ProcessResult again = Today({ "install", library.string(), "--name", "Second Clock" });
    EXPECT_EQ(again.ExitCode, 0) << again.Err;
    EXPECT_EQ(DeviceFile(u"\\Program Files\\Second Clock\\Settings.txt"), "new settings\r\n");
    EXPECT_FALSE(std::filesystem::exists(Device::HostPath(u"\\Program Files\\Second Clock\\Clock.so.new")));
}

TEST_F(InstallTest, AnInstalledItemIsShownBySnapshot)
{
    std::filesystem::path library = StageLibrary("Clock.so");
    std::filesystem::remove_all(Root);
    ASSERT_EQ(Today({ "install", library.string() }).ExitCode, 0) << "the root is made";
    SetRegistryText(u"Software\\Microsoft\\Today\\Items\\Clock", u"Color", u"123456");
    ProcessResult run = Today({ "snapshot", ScratchFile("shot.png").string() });
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(PixelAt(ReadPicture(ScratchFile("shot.png")), 0, 0), 0x123456u);
}

TEST_F(InstallTest, AFileNameThatMakesNoItemNameAsksForOne)
{
    std::filesystem::path library = StageLibrary("A \"quoted\" clock.so");
    ProcessResult run = Today({ "install", library.string() });
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Err.find("--name"), std::string::npos) << run.Err;
    EXPECT_EQ(Today({ "install", library.string(), "--name", "Fine" }).ExitCode, 0);
}

} // namespace
