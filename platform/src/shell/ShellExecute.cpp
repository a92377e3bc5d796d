#include "device/DevicePath.h"
#include "platform/device.h"
#include "platform/shell.h"
#include "platform/testing.h"
#include "platform/wide.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Platform;

extern char** environ;

namespace {

bool IsExecutableFile(const std::string& path)
{
    struct stat status { };
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool IsExistingFile(const std::string& path)
{
    struct stat status { };
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The executable of that name in a folder of PATH.
std::optional<std::string> FindOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = std::min(folders.find(':', start), folders.size());
        std::string folder = folders.substr(start, end - start);
        std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (IsExecutableFile(candidate))
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// "https://…", "mailto:…": a scheme of two or more characters, so that a drive letter
// ("C:") is not taken for one.
bool IsAddress(const std::string& text)
{
    std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    for (std::size_t i = 1; i < colon; ++i) {
        char c = text[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

// Starts program with arguments through an intermediate child that exits at once, so
// the started process is adopted by init and never becomes our zombie. The intermediate's
// exit status carries posix_spawn's result back. 0, or the errno value of the failure.
int Start(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // Prepared before the fork: the intermediate child only spawns and exits.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t intermediate = ::fork();
    if (intermediate == 0) {
        pid_t started = 0;
        int result = posix_spawn(&started, program.c_str(), &actions, nullptr, argv.data(), environ);
        ::_exit(result);
    }
    int forked = errno;
    posix_spawn_file_actions_destroy(&actions);
    if (intermediate < 0)
        return forked;
    int status = 0;
    while (::waitpid(intermediate, &status, 0) < 0) {
        if (errno != EINTR)
            return errno;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : ECHILD;
}

// Why a start failed: the device's error code, and the reason in words for the user.
struct StartFailure {
    DWORD Error;
    std::string Reason;
};

std::optional<StartFailure> FailureOf(const std::string& program, int result, DWORD error)
{
    if (result == 0)
        return std::nullopt;
    return StartFailure { error, program + " could not be started (" + std::strerror(result) + ")" };
}

std::optional<StartFailure> OpenWithDesktop(const std::string& target)
{
    auto opener = FindOnPath("xdg-open");
    if (!opener)
        return StartFailure { ERROR_NO_ASSOCIATION,
            "documents and addresses open with xdg-open, which is not installed (Debian's xdg-utils)" };
    return FailureOf(*opener, Start(*opener, { "xdg-open", target }), ERROR_NO_ASSOCIATION);
}

std::optional<StartFailure> Open(const std::u16string& file)
{
    Device::LaunchTarget target = Device::WhatLaunches(file);
    switch (target.Kind) {
    case Device::LaunchKind::DeviceProgram:
        return FailureOf(target.Found, Start(target.Found, { target.Found }), ERROR_FILE_NOT_FOUND);
    case Device::LaunchKind::Document:
    case Device::LaunchKind::Address:
        return OpenWithDesktop(target.Found);
    case Device::LaunchKind::PathProgram:
        return FailureOf(target.Found, Start(target.Found, { WideToUtf8(file) }), ERROR_FILE_NOT_FOUND);
    case Device::LaunchKind::Nothing:
        break;
    }
    bool bare = file.find_first_of(u"\\/") == std::u16string::npos;
    std::string reason = bare ? "no program or document in the device and no program on PATH has that name"
                              : "no program or document in the device has that name";
    if (file.find(u' ') != std::u16string::npos)
        reason += " (the whole text is one name, blanks and all)";
    return StartFailure { ERROR_FILE_NOT_FOUND, reason };
}

// The text in quotes, with control characters as \xNN so that the line stays one.
std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::size_t StartedPrograms = 0;

} // namespace

namespace Device {

LaunchTarget WhatLaunches(std::u16string_view command)
{
    if (command.empty())
        return {};
    std::string text = WideToUtf8(command);
    // The resolved host path goes through no link, so what starts is the file inside the root.
    DeviceLocation location = ResolveDevicePath(command);
    std::string devicePath = location.Host.string();
    bool opener = FindOnPath("xdg-open").has_value();
    if (location.Exists && IsExecutableFile(devicePath))
        return { LaunchKind::DeviceProgram, devicePath };
    if (location.Exists && IsExistingFile(devicePath))
        return { LaunchKind::Document, devicePath, !opener };
    if (IsAddress(text))
        return { LaunchKind::Address, text, !opener };
    if (command.find_first_of(u"\\/") == std::u16string_view::npos) {
        if (auto program = FindOnPath(text))
            return { LaunchKind::PathProgram, *program };
    }
    return {};
}

} // namespace Device

namespace Testing {

std::size_t StartedProgramCount()
{
    return StartedPrograms;
}

} // namespace Testing

BOOL ShellExecuteEx(SHELLEXECUTEINFO* info)
{
    if (!info || info->cbSize != sizeof(SHELLEXECUTEINFO) || !info->lpFile || !*info->lpFile) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::optional<StartFailure> failure = Open(info->lpFile);
    if (!failure) {
        ++StartedPrograms;
        return TRUE;
    }
    // The device's shell tells the user itself when something can't be started (unless the
    // caller asks it not to); here its message is one line on the process's standard error.
    if (!(info->fMask & SEE_MASK_FLAG_NO_UI))
        std::fprintf(stderr, "%s: cannot start %s: %s\n", program_invocation_short_name,
            Quoted(WideToUtf8(info->lpFile)).c_str(), failure->Reason.c_str());
    SetLastError(failure->Error);
    return FALSE;
}
