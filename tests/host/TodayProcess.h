// Running the built `today` (and the other programs the host's tests need) as real
// processes, without a shell.
#pragma once

#include "support/FileText.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

struct ProcessResult {
    int ExitCode = -1; // -1 when it did not exit by itself
    std::string Out;
    std::string Err;
};

// Runs the program with the arguments to its end, its output collected through files in
// scratch; extra "NAME=value" entries are added to the environment.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
    const std::filesystem::path& scratch, const std::vector<std::string>& environment = {});

// `today` with the arguments.
ProcessResult RunToday(const std::vector<std::string>& arguments, const std::filesystem::path& scratch);

// A process that runs beside the test; the destructor ends it (SIGKILL) if it still runs.
class ChildProcess {
public:
    // Starts it with stdin from /dev/null and stdout and stderr into the files given (or
    // /dev/null); extraFd, when given, is passed on as descriptor 3.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
        const std::vector<std::string>& environment, const std::filesystem::path& output, int extraFd = -1);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return Pid > 0; }
    pid_t Id() const { return Pid; }
    bool Running();
    // Sends the signal and waits up to the time for the end; the exit code, or -1 when it
    // did not exit by itself (or not in time).
    int Stop(int signal, std::chrono::milliseconds wait);
    // Sends the signal and returns (SIGSTOP, SIGCONT).
    void Signal(int signal);

private:
    pid_t Pid = -1;
    std::optional<int> Status;
};

// Waits up to the time, checking every few milliseconds, until the condition holds.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit);

// How long a test waits for what a process does (a window shown, a program started): long
// enough to hold while every core of the machine is busy with other work.
inline constexpr std::chrono::seconds Patience { 120 };
