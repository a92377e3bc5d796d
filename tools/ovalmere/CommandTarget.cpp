/*
 * Finds out what a tap's command would start on this machine without starting it. WhatStarts tries
 * the possible meanings in turn and the first that fits wins, so a file of the device comes before
 * an address, and an address before a program on PATH. A command that fits none leaves the target
 * at StartKind::Nothing.
 */
#include "CommandTarget.h"

#include "platform/device.h"
#include "platform/wide.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsRegularFile(const std::string& path)
{
    struct stat status { };
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool IsExecutableFile(const std::string& path)
{
    // Folders carry the execute permission as well, so the test for a regular file has to come
    // first.
    return IsRegularFile(path) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> FindOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    // Runs once more when start equals the size, so that the empty entry after a trailing colon
    // counts: "/bin:" gives /bin and then the current folder.
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = std::min(folders.find(':', start), folders.size());
        std::string folder = folders.substr(start, end - start);
        std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (IsExecutableFile(candidate))
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// A scheme of two or more characters before the colon, so that "C:" is no address.
bool IsAddress(const std::string& text)
{
    std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    for (std::size_t i = 1; i < colon; ++i) {
        // The character tests of <cctype> are undefined for negative values, which a plain char of
        // a UTF-8 text can have.
        auto c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

} // namespace

CommandTarget WhatStarts(const std::u16string& command)
{
    CommandTarget target;
    if (command.empty())
        return target;
    std::string text = WideToUtf8(command);
    std::string devicePath = Device::HostPath(command).string();
    bool opener = FindOnPath("xdg-open").has_value();
    if (IsExecutableFile(devicePath)) {
        target = { StartKind::DeviceProgram, devicePath };
    } else if (IsRegularFile(devicePath)) {
        // The target keeps its kind when xdg-open is missing; only the flag tells that nothing can
        // open it.
        target = { StartKind::Document, devicePath, !opener };
    } else if (IsAddress(text)) {
        target = { StartKind::Address, text, !opener };
    } else if (command.find_first_of(u"\\/") == std::u16string::npos) {
        // Only a name without a slash or backslash is looked up, and the whole text is the name,
        // blanks included.
        if (auto program = FindOnPath(text))
            target = { StartKind::PathProgram, *program };
    }
    return target;
}
