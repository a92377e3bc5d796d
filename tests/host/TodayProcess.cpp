/*
 * Starts programs with posix_spawnp and follows them to their end, for the tests that need real
 * processes. RunProgram blocks until the program is done and returns its output, while
 * ChildProcess leaves it running and asks after it through Running. Both go through Spawn, which
 * sets up the descriptors, arguments and environment. A child is reaped once, and ChildProcess
 * keeps the status from then on, so a process id that the system may have given away is not
 * signalled.
 */
#include "TodayProcess.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// Names are compared together with their '=', so an added LD_DEBUG=files replaces an inherited
// LD_DEBUG but leaves LD_DEBUG_OUTPUT alone.
std::vector<std::string> Environment(const std::vector<std::string>& extra)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        bool replaced = false;
        for (const std::string& added : extra)
            replaced = replaced || text.substr(0, text.find('=') + 1) == added.substr(0, added.find('=') + 1);
        if (!replaced)
            entries.push_back(text);
    }
    entries.insert(entries.end(), extra.begin(), extra.end());
    return entries;
}

// The pointers lead into the strings passed in, which must stay alive and unchanged while they are
// used. The null at the end marks the end of the list for posix_spawnp.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments,
    const std::vector<std::string>& environment, const std::string& out, const std::string& err, int extraFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // With one file for both, descriptor 2 is made a copy of 1 so that they share one write
    // position. Opened twice, the two streams would write over each other.
    if (err == out)
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (extraFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, extraFd, 3);
    std::vector<std::string> argv { program };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = Environment(environment);
    auto argPointers = Pointers(argv);
    auto envPointers = Pointers(envp);
    pid_t pid = -1;
    // posix_spawnp returns an error number and may leave pid unspecified on failure, so it is set
    // back to -1, which callers test for.
    if (posix_spawnp(&pid, program.c_str(), &actions, nullptr, argPointers.data(), envPointers.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int ExitCodeOf(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// The condition is tried before the clock is looked at, so it is checked at least once even with a
// limit of zero.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
    const std::filesystem::path& scratch, const std::vector<std::string>& environment)
{
    std::string out = (scratch / "out.txt").string();
    std::string err = (scratch / "err.txt").string();
    ProcessResult result;
    pid_t pid = Spawn(program, arguments, environment, out, err, -1);
    // A program that could not be started gives exit code -1 and empty texts.
    if (pid < 0)
        return result;
    int status = 0;
    waitpid(pid, &status, 0);
    result.ExitCode = ExitCodeOf(status);
    result.Out = ReadWholeFile(out);
    result.Err = ReadWholeFile(err);
    return result;
}

ProcessResult RunToday(const std::vector<std::string>& arguments, const std::filesystem::path& scratch)
{
    return RunProgram(TODAY_COMMAND, arguments, scratch);
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
    const std::vector<std::string>& environment, const std::filesystem::path& output, int extraFd)
{
    std::string file = output.empty() ? "/dev/null" : output.string();
    Pid = Spawn(program, arguments, environment, file, file, extraFd);
}

ChildProcess::~ChildProcess()
{
    if (Running())
        Stop(SIGKILL, Patience);
}

// WNOHANG makes waitpid return at once, with 0 while the child runs. When it has ended, this call
// reaps it and stores the status, and later calls no longer ask the system.
bool ChildProcess::Running()
{
    if (Pid <= 0 || Status)
        return false;
    int status = 0;
    if (waitpid(Pid, &status, WNOHANG) == Pid) {
        Status = status;
        return false;
    }
    return true;
}

void ChildProcess::Signal(int signal)
{
    if (Running())
        kill(Pid, signal);
}

int ChildProcess::Stop(int signal, std::chrono::milliseconds wait)
{
    if (Running())
        kill(Pid, signal);
    // The polling itself reaps the child. If time runs out, Status stays empty, the result is -1
    // and the process is still there for a later Stop or the destructor.
    WaitFor([this] { return !Running(); }, wait);
    return Status ? ExitCodeOf(*Status) : -1;
}
