// A device root with items registered for the host's tests, a scratch folder beside it,
// and the pictures the tests look at.
#pragma once

#include "TodayProcess.h"
#include "png/PngFile.h"
#include "support/DeviceRootFixture.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class HostFixture : public DeviceRootFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers an item: its "DLL" value and the other text values of its key. A library
    // of the build (a host path) is copied into the device at "\\Items\\<file name>", and
    // that device path registered, since the registry names nothing outside the device.
    void AddItem(const std::u16string& name, const std::string& library,
        const std::map<std::u16string, std::u16string>& values = {});

    // A file of the scratch folder; the log an item writes, one event a line.
    std::filesystem::path ScratchFile(const std::string& name) const { return Scratch / name; }
    std::vector<std::string> LogLines(const std::string& name) const;

    // A program in the device root, at a device path, that appends its name to a log in
    // the scratch folder and exits at once.
    void WriteLoggingProgram(const std::u16string& devicePath, const std::string& log);

    // Sets keys in an installed settings file with CR LF line ends, each "Key=..." line
    // replaced whole.
    void SetSettings(const std::u16string& devicePath, const std::map<std::string, std::string>& values);

    // `today` with the arguments and --root of this device.
    ProcessResult Today(std::vector<std::string> arguments);

    // Reads a PNG the host wrote; fails the test when it can't.
    PngPicture ReadPicture(const std::filesystem::path& path);

    std::filesystem::path Scratch;
};

// 0x00RRGGBB at (x, y).
std::uint32_t PixelAt(const PngPicture& picture, int x, int y);

// The host's gradient and wallpaper background for a screen, as 0x00RRGGBB.
std::vector<std::uint32_t> BackgroundPixels(
    int width, int height, const std::optional<std::filesystem::path>& wallpaper = {});
