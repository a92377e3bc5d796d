/*
 * Gives each test a scratch folder and helpers that put items, programs and settings into the
 * device root, run the host on it and read its logs and pictures back. SetUp makes the folder once
 * the base fixture is ready, and TearDown removes it before the base cleans up. Today passes Root
 * to the command, so a run works on the root that AddItem fills.
 */
#include "HostFixture.h"

#include "screen/Background.h"

#include "platform/device.h"
#include "platform/wide.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

void HostFixture::SetUp()
{
    DeviceRootFixture::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "today-scratch-XXXXXX").string();
    // mkdtemp writes the real name over the six X's in place, so the pattern is only a usable path
    // after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    Scratch = pattern;
    Device::SetScreen({});
}

void HostFixture::TearDown()
{
    std::error_code error;
    // With an error code the removal doesn't throw, so the base's TearDown still runs.
    std::filesystem::remove_all(Scratch, error);
    DeviceRootFixture::TearDown();
}

void HostFixture::AddItem(
    const std::u16string& name, const std::string& library, const std::map<std::u16string, std::u16string>& values)
{
    std::u16string key = u"Software\\Microsoft\\Today\\Items\\" + name;
    SetRegistryText(key, u"DLL", Utf8ToWide(library));
    // The registry names device paths only: a library of the build goes into the device.
    if (library.starts_with('/') && std::filesystem::exists(library)) {
        // "/build/Clock.so" becomes "\Items\Clock.so", which replaces the DLL value set above. A
        // library that is no existing host path keeps the text it was given.
        std::u16string devicePath = u"\\Items\\" + Utf8ToWide(std::filesystem::path(library).filename().string());
        std::filesystem::create_directories(Root / "Items");
        // Two items may share one library: the second copy is skipped, where a plain copy_file
        // would throw.
        std::filesystem::copy_file(library, Device::HostPath(devicePath), std::filesystem::copy_options::skip_existing);
        SetRegistryText(key, u"DLL", devicePath);
    }
    for (const auto& [valueName, value] : values)
        SetRegistryText(key, valueName, value);
}

std::vector<std::string> HostFixture::LogLines(const std::string& name) const
{
    std::vector<std::string> lines;
    std::istringstream text(ReadWholeFile(ScratchFile(name)));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

void HostFixture::WriteLoggingProgram(const std::u16string& devicePath, const std::string& log)
{
    // The script appends, so each start adds one line. The log's path stands in single quotes and
    // must hold none itself.
    WriteDeviceFile(devicePath, "#!/bin/sh\necho started >>'" + ScratchFile(log).string() + "'\n");
    std::filesystem::permissions(Device::HostPath(devicePath), std::filesystem::perms::owner_all);
}

void HostFixture::SetSettings(const std::u16string& devicePath, const std::map<std::string, std::string>& values)
{
    std::filesystem::path file = Device::HostPath(devicePath);
    std::string text = ReadWholeFile(file);
    for (const auto& [key, value] : values) {
        // The CR LF in front ties the key to the start of a line, so "Y=" isn't found inside
        // "OffsetY=". A key on the file's first line isn't found either, and the assertion then
        // returns before anything is written.
        std::string line = "\r\n" + key + "=";
        std::size_t at = text.find(line);
        ASSERT_NE(at, std::string::npos) << key;
        // On a last line without CR LF this is npos, and replace cuts the length to the rest of
        // the text.
        std::size_t end = text.find("\r\n", at + line.size());
        text.replace(at, end - at, line + value);
    }
    std::ofstream(file, std::ios::binary) << text;
}

ProcessResult HostFixture::Today(std::vector<std::string> arguments)
{
    arguments.push_back("--root");
    arguments.push_back(Root.string());
    return RunToday(arguments, Scratch);
}

PngPicture HostFixture::ReadPicture(const std::filesystem::path& path)
{
    auto picture = ReadPng(path);
    if (!picture) {
        ADD_FAILURE() << path << ": " << picture.Error();
        return {};
    }
    return *picture;
}

std::uint32_t PixelAt(const PngPicture& picture, int x, int y)
{
    // Pixels below are masked to 24 bits, so this value equals no colour a picture can give.
    if (x < 0 || y < 0 || x >= picture.Width || y >= picture.Height)
        return 0xDEADBEEF;
    return picture.Pixels[static_cast<std::size_t>(y) * picture.Width + x] & 0xFFFFFF;
}

std::vector<std::uint32_t> BackgroundPixels(
    int width, int height, const std::optional<std::filesystem::path>& wallpaper)
{
    auto background = Background::Make(width, height, wallpaper);
    if (!background) {
        ADD_FAILURE() << background.Error();
        return {};
    }
    return (*background)->Pixels();
}
