#include "ItemGuard.h"
#include "library/OwnedDescriptor.h"

#include "platform/device.h"
#include "platform/wide.h"

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* Entering = "entering-";
constexpr const char* Died = "died-";
constexpr std::array CrashSignals { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };

// What the handlers need, made before the item's code runs: they may only write.
volatile sig_atomic_t Guarding = 0;
int MarkerFile = -1; // appended to, so that what a handler tells follows the marker's lines
std::array<char, 1024> Who {}; // item "Name" (\Library.so)
std::array<struct sigaction, CrashSignals.size()> HandlersBefore {};

fs::path StateFolder()
{
    return Device::Root() / ".today";
}

// The state folder is the device root's own: a link in its place (to somewhere outside the
// root) is neither read nor written through.
bool StateFolderIsOwn()
{
    std::error_code error;
    return fs::symlink_status(StateFolder(), error).type() == fs::file_type::directory;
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

fs::path MarkerPath()
{
    return StateFolder() / (Entering + std::to_string(getpid()));
}

// The process's marker stays from its first guard to its exit, empty while no item's code
// runs: entering an item then writes one file in place, where making and removing it each
// time changed the folder twice. Whose it is and where, since a fork inherits it and the
// device root may change; plain data, since the exit handler may need it after the
// program's objects are gone.
pid_t MarkerOwner = 0;
std::array<char, PATH_MAX> MarkerAt {};

bool MarkerIsCurrent(const std::string& path)
{
    struct stat status { };
    return MarkerFile >= 0 && MarkerOwner == getpid() && path == MarkerAt.data() && fstat(MarkerFile, &status) == 0
        && status.st_nlink > 0;
}

void LetMarkerGo()
{
    if (MarkerFile < 0)
        return;
    close(MarkerFile);
    MarkerFile = -1;
    if (MarkerOwner == getpid())
        unlink(MarkerAt.data());
    MarkerOwner = 0;
}

// The marker of this process, made again when it went (its folder was cleared) or the
// device root changed.
void OpenMarker()
{
    std::string path = MarkerPath().string();
    if (MarkerIsCurrent(path))
        return;
    LetMarkerGo();
    if (path.size() >= MarkerAt.size())
        return;
    // Made in the folder that was opened, and never through a link at either name.
    ::mkdir(StateFolder().c_str(), 0755);
    const OwnedDescriptor folder(open(StateFolder().c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.Get() < 0)
        return;
    MarkerFile = openat(folder.Get(), MarkerPath().filename().c_str(),
        O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (MarkerFile < 0)
        return;
    MarkerOwner = getpid();
    std::memcpy(MarkerAt.data(), path.c_str(), path.size() + 1);
}

// Between guards the marker tells nothing.
void EmptyMarker()
{
    if (MarkerFile >= 0 && ftruncate(MarkerFile, 0) != 0)
        LetMarkerGo();
}

// An exit outside the items' code takes the marker with it. An exit called by the item's
// code can't be stopped; it can be made to fail.
void OnExit()
{
    if (!Guarding) {
        LetMarkerGo();
        return;
    }
    Tell("ended the process (exit)");
    _exit(1);
}

// The records of items whose code a process died in. Markers whose process is gone become
// such records, which stay until their library changes; the folder is read once for both.
std::vector<fs::path> RecordsOfTheDead(const fs::path& folder)
{
    std::error_code error;
    std::vector<fs::path> files;
    if (!StateFolderIsOwn())
        return {};
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        files.push_back(entry.path());
    std::vector<fs::path> records;
    for (const fs::path& path : files) {
        std::string file = path.filename().string();
        if (file.starts_with(Died)) {
            records.push_back(path);
            continue;
        }
        if (!file.starts_with(Entering))
            continue;
        pid_t process = static_cast<pid_t>(std::atol(file.c_str() + std::strlen(Entering)));
        if (process <= 0 || process == getpid() || kill(process, 0) == 0 || errno != ESRCH)
            continue;
        std::optional<FileStamp> marked = StampOf(path);
        // An empty marker is that of a process that ended outside every item's code.
        if (marked && marked->Size == 0) {
            fs::remove(path, error);
            continue;
        }
        fs::path kept = folder / (Died + std::to_string(process) + "-" + std::to_string(marked ? marked->Modified : 0));
        fs::rename(path, kept, error);
        if (!error)
            records.push_back(kept);
    }
    return records;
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
    // Without a marker the item is only not left out after a crash; it runs all the same.
    // One kept is empty here, emptied by the guard before.
    OpenMarker();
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
    EmptyMarker();
}

std::optional<std::string> ItemGuard::LeftOut(
    const std::u16string& name, const std::u16string& library, const FileStamp& stamp)
{
    std::string itemName = WideToUtf8(name);
    std::string libraryName = WideToUtf8(library);
    std::optional<std::string> why;
    std::error_code error;
    for (const fs::path& record : RecordsOfTheDead(StateFolder())) {
        std::vector<std::string> lines = Lines(record);
        if (lines.size() < 3 || lines[0] != itemName || lines[1] != libraryName)
            continue;
        if (lines[2] != StampText(stamp)) {
            fs::remove(record, error);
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
