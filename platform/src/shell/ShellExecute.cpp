// ShellExecuteEx: device programs started from the very file found, documents and addresses
// handed to xdg-open, programs on PATH; a started process never becomes our zombie.
#include "device/DevicePath.h"
#include "device/PrivateLink.h"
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
#include <deque>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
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

// What a started process runs: a file held open (a device program, by the name it was
// found by), or a program of this computer by its path (one on PATH, xdg-open).
struct Program {
    int File = -1;
    std::string Path; // or the file's name
};

// A file that starts with "#!", which its interpreter opens again by the name the kernel
// hands it.
bool IsScript(int file)
{
    FileDescriptor reading(::open(Device::DescriptorPath(file).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    char start[2] = {};
    return reading && ::read(reading.Get(), start, sizeof start) == 2 && start[0] == '#' && start[1] == '!';
}

// NOTE: A script started from its descriptor alone would be handed to its interpreter as
// /dev/fd/N, and know itself by that name ($0). Instead it is started through a private
// link that ends in its own name, to /proc/self/fd/N, which in the started process is the
// descriptor kept open for it: the interpreter opens the very file that was found, and the
// script sees the name it was found by. The links of the last few starts are kept, as an
// interpreter opens its script when it starts.
std::string ScriptName(int file, const std::string& name)
{
    static std::deque<PrivateLink> links;
    if (links.size() == 32)
        links.pop_front();
    links.emplace_back(name, Device::DescriptorPath(file));
    return links.back().Path();
}

// In the started process's own child, after the fork: only calls that are safe there. A
// failure's errno value goes back through report, which a successful start closes.
[[noreturn]] void RunProgram(
    const Program& program, char* const* argv, bool script, const std::string& scriptName, int report)
{
    int input = ::open("/dev/null", O_RDONLY);
    if (input > STDIN_FILENO) {
        ::dup2(input, STDIN_FILENO);
        ::close(input);
    }
    // A script's interpreter opens the descriptor once started (when no name could be made
    // for it, as /dev/fd/N).
    if (script)
        ::fcntl(program.File, F_SETFD, 0);
    if (program.File < 0)
        ::execve(program.Path.c_str(), argv, environ);
    else if (!scriptName.empty())
        ::execve(scriptName.c_str(), argv, environ);
    else
        // The very file that was found, whatever its path leads to by now.
        ::syscall(SYS_execveat, program.File, "", argv, environ, AT_EMPTY_PATH);
    int error = errno;
    (void)!::write(report, &error, sizeof error);
    ::_exit(127);
}

// Starts the program with arguments through an intermediate child that exits at once, so
// the started process is adopted by init and never becomes our zombie. The intermediate's
// exit status carries the start's result back. 0, or the errno value of the failure.
int Start(const Program& program, const std::vector<std::string>& arguments)
{
    // Prepared before the fork: the children only start and exit.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    bool script = program.File >= 0 && IsScript(program.File);
    std::string scriptName = script ? ScriptName(program.File, program.Path) : "";
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return errno;
    pid_t intermediate = ::fork();
    if (intermediate == 0) {
        pid_t started = ::fork();
        if (started == 0)
            RunProgram(program, argv.data(), script, scriptName, report[1]);
        int result = started < 0 ? errno : 0;
        ::close(report[1]);
        int failure = 0;
        ssize_t got = 0;
        while (started > 0 && (got = ::read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) { }
        ::_exit(got == sizeof failure ? failure : result);
    }
    int forked = errno;
    ::close(report[0]);
    ::close(report[1]);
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

// What a command starts, with the device file it found held open.
struct Launch {
    Device::LaunchTarget Target;
    FileDescriptor File;
    std::string Name; // the file's name, as found
};

Launch FindLaunch(std::u16string_view command)
{
    if (command.empty())
        return {};
    std::string text = WideToUtf8(command);
    DeviceLocation location = ResolveDevicePath(command);
    FileDescriptor file = location.Exists ? OpenLocation(location, O_PATH, 0) : FileDescriptor();
    struct stat status { };
    bool regular = file && ::fstat(file.Get(), &status) == 0 && S_ISREG(status.st_mode);
    // Found, the resolved host path, names the file for messages; what starts is the descriptor's.
    std::string found = location.Host.string();
    bool opener = FindOnPath("xdg-open").has_value();
    if (regular && ::access(Device::DescriptorPath(file.Get()).c_str(), X_OK) == 0)
        return { { Device::LaunchKind::DeviceProgram, found }, std::move(file), location.Name };
    if (regular)
        return { { Device::LaunchKind::Document, found, !opener }, std::move(file), location.Name };
    if (IsAddress(text))
        return { { Device::LaunchKind::Address, text, !opener }, {}, {} };
    if (command.find_first_of(u"\\/") == std::u16string_view::npos) {
        if (auto program = FindOnPath(text))
            return { { Device::LaunchKind::PathProgram, *program }, {}, {} };
    }
    return {};
}

std::optional<StartFailure> OpenWithDesktop(const std::string& target)
{
    auto opener = FindOnPath("xdg-open");
    if (!opener)
        return StartFailure { ERROR_NO_ASSOCIATION,
            "documents and addresses open with xdg-open, which is not installed (Debian's xdg-utils)" };
    return FailureOf(*opener, Start({ -1, *opener }, { "xdg-open", target }), ERROR_NO_ASSOCIATION);
}

// NOTE: xdg-open hands a document on, by its path, to whatever opens it, so a document
// can't go as a descriptor: its path, which goes through no link, is handed over only
// while it still leads to the file that was found.
bool StillLeadsTo(const std::string& path, const FileDescriptor& file)
{
    struct stat atPath { };
    struct stat found { };
    return ::stat(path.c_str(), &atPath) == 0 && ::fstat(file.Get(), &found) == 0 && atPath.st_dev == found.st_dev
        && atPath.st_ino == found.st_ino;
}

std::optional<StartFailure> Open(const std::u16string& file)
{
    Launch launch = FindLaunch(file);
    const Device::LaunchTarget& target = launch.Target;
    switch (target.Kind) {
    case Device::LaunchKind::DeviceProgram:
        return FailureOf(
            target.Found, Start({ launch.File.Get(), launch.Name }, { target.Found }), ERROR_FILE_NOT_FOUND);
    case Device::LaunchKind::Document:
        if (!StillLeadsTo(target.Found, launch.File))
            return StartFailure { ERROR_FILE_NOT_FOUND,
                "the document's folder was moved or replaced while it was being opened; nothing was opened" };
        return OpenWithDesktop(target.Found);
    case Device::LaunchKind::Address:
        return OpenWithDesktop(target.Found);
    case Device::LaunchKind::PathProgram:
        return FailureOf(target.Found, Start({ -1, target.Found }, { WideToUtf8(file) }), ERROR_FILE_NOT_FOUND);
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
    return FindLaunch(command).Target;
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
