/*
 * Picks the user's text editor and runs it on one file, holding this process until the editor
 * ends. The environment decides first, then a search of PATH; the result is a shell command line,
 * which may carry options. While the editor runs, interrupt and quit are ignored here but have
 * their default actions in the child, and a scoped object restores the old handling on every
 * return. A failure to start or a death by signal comes back as a message, any exit status as a
 * number.
 */
#include "Editor.h"

#include "Quoted.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool OnPath(std::string_view program)
{
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "";
    while (!folders.empty()) {
        std::size_t colon = folders.find(':');
        std::string_view folder = folders.substr(0, colon);
        // The last entry has no colon after it, so all that is left is removed and the loop ends.
        folders.remove_prefix(colon == std::string_view::npos ? folders.size() : colon + 1);
        // An empty entry, as between the colons of "/bin::/usr/bin", stands for the current
        // folder.
        std::string candidate = std::string(folder.empty() ? "." : folder) + "/" + std::string(program);
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

// The interrupt and quit keys go to the editor, which takes them as keys; this process
// waits for it whatever the user types.
class IgnoredTerminalSignals {
public:
    IgnoredTerminalSignals()
    {
        struct sigaction ignore { };
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGINT, &ignore, &OldInterrupt);
        ::sigaction(SIGQUIT, &ignore, &OldQuit);
    }
    ~IgnoredTerminalSignals()
    {
        ::sigaction(SIGINT, &OldInterrupt, nullptr);
        ::sigaction(SIGQUIT, &OldQuit, nullptr);
    }
    IgnoredTerminalSignals(const IgnoredTerminalSignals&) = delete;
    IgnoredTerminalSignals& operator=(const IgnoredTerminalSignals&) = delete;

private:
    struct sigaction OldInterrupt { };
    struct sigaction OldQuit { };
};

// The attributes of the spawn: the editor starts with the signals this process ignores
// (SIGXFSZ, SIGINT, SIGQUIT) taken as a program expects them.
class SpawnAttributes {
public:
    SpawnAttributes()
    {
        ::posix_spawnattr_init(&Attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        // An ignored signal stays ignored across exec, so without this reset the editor would
        // inherit SIG_IGN from this process.
        for (int signal : { SIGINT, SIGQUIT, SIGXFSZ })
            sigaddset(&defaults, signal);
        ::posix_spawnattr_setsigdefault(&Attributes, &defaults);
        ::posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&Attributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    const posix_spawnattr_t* Get() const { return &Attributes; }

private:
    posix_spawnattr_t Attributes;
};

} // namespace

std::string ChosenEditor()
{
    for (const char* variable : { "VISUAL", "EDITOR" }) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    for (const char* program : { "sensible-editor", "editor" }) {
        if (OnPath(program))
            return program;
    }
    return "vi";
}

Result<int> RunEditor(const std::string& commandLine, const std::filesystem::path& file)
{
    // For "code --wait" the script is: code --wait "$@". The shell expands "$@" to the arguments
    // after $0, here the path alone, as one word even with spaces in it.
    const std::string script = commandLine + " \"$@\"";
    const std::string path = file.string();
    // $0 is the command line, as the shell names it in its own messages.
    char* arguments[] = { const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(script.c_str()),
        const_cast<char*>(commandLine.c_str()), const_cast<char*>(path.c_str()), nullptr };
    SpawnAttributes attributes;
    // In force before the spawn, so that Ctrl-C typed while the editor starts doesn't end this
    // process.
    IgnoredTerminalSignals ignored;
    pid_t editor = 0;
    // The error number is the return value, not errno. A command the shell can't find isn't caught
    // here: sh itself starts, then exits with 127, which is answered as a status.
    if (int error = ::posix_spawn(&editor, "/bin/sh", nullptr, attributes.Get(), arguments, environ))
        return Failure { "can't start the editor " + Quoted(commandLine) + " with /bin/sh: " + std::strerror(error) };
    int status = 0;
    // A signal handled by this process can break off the wait while the editor still runs.
    while (::waitpid(editor, &status, 0) < 0) {
        if (errno != EINTR)
            return Failure { "can't wait for the editor " + Quoted(commandLine) + ": " + std::strerror(errno) };
    }
    if (WIFSIGNALED(status))
        return Failure { "the editor " + Quoted(commandLine) + " was ended by signal "
            + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")" };
    return WEXITSTATUS(status);
}
