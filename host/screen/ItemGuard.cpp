#include "ItemGuard.h"

#include "platform/device.h"
#include "platform/wide.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* Entering = "entering-";
constexpr const char* Died = "died-";
constexpr std::array CrashSignals { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };

// What the handlers need, made before the item's code runs: they may only write.
volatile sig_atomic_t Guarding = 0;
int MarkerFile = -1;
std::array<char, 1024> Who {}; // item "Name" (\Library.so)
std::array<struct sigaction, CrashSignals.size()> HandlersBefore {};

fs::path StateFolder()
{
    return Device::Root() / ".today";
}

std::string StampText(const FileStamp& stamp)
{
    return std::to_string(stamp.Device) + " " + std::to_string(stamp.Inode) + " " + std::to_string(stamp.Size) + " "
        + std::to_string(stamp.Modified);
}

void Put(int file, const char* text)
{
    [[maybe_unused]] ssize_t written = write(file, text, std::strlen(text));
}

void Tell(const char* how)
{
    Put(STDERR_FILENO, "today: ");
    Put(STDERR_FILENO, Who.data());
    Put(STDERR_FILENO, " ");
    Put(STDERR_FILENO, how);
    Put(STDERR_FILENO, " in its code; the next start leaves it out until its library changes\n");
    if (MarkerFile >= 0) {
        Put(MarkerFile, how);
        Put(MarkerFile, "\n");
    }
}

const char* CrashText(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "crashed (SIGSEGV)";
    case SIGBUS:
        return "crashed (SIGBUS)";
    case SIGILL:
        return "crashed (SIGILL)";
    case SIGFPE:
        return "crashed (SIGFPE)";
    default:
        return "aborted (SIGABRT)";
    }
}

void OnCrash(int signal)
{
    if (Guarding)
        Tell(CrashText(signal));
    struct sigaction standard { };
    standard.sa_handler = SIG_DFL;
    sigaction(signal, &standard, nullptr);
    raise(signal);
}

// An exit called by the item's code can't be stopped; it can be made to fail.
void OnExit()
{
    if (!Guarding)
        return;
    Tell("ended the process (exit)");
    _exit(1);
}

fs::path MarkerPath()
{
    return StateFolder() / (Entering + std::to_string(getpid()));
}

// Markers whose process is gone become records that stay until their library changes.
void KeepMarkersOfTheDead(const fs::path& folder)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::string file = entry.path().filename().string();
        if (!file.starts_with(Entering))
            continue;
        pid_t process = static_cast<pid_t>(std::atol(file.c_str() + std::strlen(Entering)));
        if (process <= 0 || process == getpid() || kill(process, 0) == 0 || errno != ESRCH)
            continue;
        std::optional<FileStamp> marked = StampOf(entry.path());
        std::string kept = Died + std::to_string(process) + "-" + std::to_string(marked ? marked->Modified : 0);
        fs::rename(entry.path(), folder / kept, error);
    }
}

std::vector<std::string> Lines(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

ItemGuard::ItemGuard(const std::u16string& name, const std::u16string& library, const FileStamp& stamp)
{
    static bool exitWatched = std::atexit(OnExit) == 0;
    (void)exitWatched;
    std::string who = "item \"" + WideToUtf8(name) + "\" (" + WideToUtf8(library) + ")";
    std::size_t length = std::min(who.size(), Who.size() - 1);
    std::memcpy(Who.data(), who.data(), length);
    Who[length] = 0;
    std::error_code error;
    fs::create_directories(StateFolder(), error);
    // Without a marker the item is only not left out after a crash; it runs all the same.
    MarkerFile = open(MarkerPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (MarkerFile >= 0) {
        std::string text = WideToUtf8(name) + "\n" + WideToUtf8(library) + "\n" + StampText(stamp) + "\n";
        Put(MarkerFile, text.c_str());
    }
    struct sigaction crash { };
    crash.sa_handler = OnCrash;
    sigemptyset(&crash.sa_mask);
    crash.sa_flags = SA_NODEFER;
    for (std::size_t i = 0; i < CrashSignals.size(); ++i)
        sigaction(CrashSignals[i], &crash, &HandlersBefore[i]);
    Guarding = 1;
}

ItemGuard::~ItemGuard()
{
    Guarding = 0;
    for (std::size_t i = 0; i < CrashSignals.size(); ++i)
        sigaction(CrashSignals[i], &HandlersBefore[i], nullptr);
    if (MarkerFile >= 0) {
        close(MarkerFile);
        MarkerFile = -1;
        unlink(MarkerPath().c_str());
    }
}

std::optional<std::string> ItemGuard::LeftOut(
    const std::u16string& name, const std::u16string& library, const FileStamp& stamp)
{
    fs::path folder = StateFolder();
    KeepMarkersOfTheDead(folder);
    std::string itemName = WideToUtf8(name);
    std::string libraryName = WideToUtf8(library);
    std::optional<std::string> why;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (!entry.path().filename().string().starts_with(Died))
            continue;
        std::vector<std::string> lines = Lines(entry.path());
        if (lines.size() < 3 || lines[0] != itemName || lines[1] != libraryName)
            continue;
        if (lines[2] != StampText(stamp)) {
            fs::remove(entry.path(), error);
            continue;
        }
        std::string how = lines.size() > 3 ? lines[3] : "it told nothing, as when it is killed";
        why = "left out, since a start of today ended inside its code (" + how + "); " + libraryName
            + " is loaded again once it changes";
    }
    return why;
}

bool ItemGuard::TellEndingInside(const char* how)
{
    if (!Guarding)
        return false;
    Tell(how);
    return true;
}
