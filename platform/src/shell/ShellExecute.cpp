#include "device/DevicePath.h"
#include "platform/shell.h"
#include "platform/wide.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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
// exit status carries posix_spawn's result back.
bool Start(const std::string& program, const std::vector<std::string>& arguments)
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
        ::_exit(result == 0 ? 0 : 127);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (intermediate < 0)
        return false;
    int status = 0;
    while (::waitpid(intermediate, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

BOOL OpenWithDesktop(const std::string& target)
{
    auto opener = FindOnPath("xdg-open");
    if (!opener)
        return Fail(ERROR_NO_ASSOCIATION);
    return Start(*opener, { "xdg-open", target }) ? TRUE : Fail(ERROR_NO_ASSOCIATION);
}

} // namespace

BOOL ShellExecuteEx(SHELLEXECUTEINFO* info)
{
    if (!info || info->cbSize != sizeof(SHELLEXECUTEINFO) || !info->lpFile || !*info->lpFile)
        return Fail(ERROR_INVALID_PARAMETER);
    std::u16string file = info->lpFile;
    std::string text = WideToUtf8(file);

    // The resolved host path goes through no link, so what starts is the file inside the root.
    DeviceLocation location = ResolveDevicePath(file);
    std::string devicePath = location.Host.string();
    if (location.Exists && IsExecutableFile(devicePath))
        return Start(devicePath, { devicePath }) ? TRUE : Fail(ERROR_FILE_NOT_FOUND);
    if (location.Exists && IsExistingFile(devicePath))
        return OpenWithDesktop(devicePath);
    if (IsAddress(text))
        return OpenWithDesktop(text);
    if (file.find_first_of(u"\\/") == std::u16string::npos) {
        if (auto program = FindOnPath(text))
            return Start(*program, { text }) ? TRUE : Fail(ERROR_FILE_NOT_FOUND);
    }
    return Fail(ERROR_FILE_NOT_FOUND);
}
