// The registry file, read again only when it changed and written whole through a temporary
// file; one that can't be read or parsed is never written over.
#include "RegistryFile.h"
#include "RegistryLock.h"
#include "RegistryWatch.h"
#include "device/FileDescriptor.h"
#include "platform/device.h"
#include "platform/registry.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

using namespace Platform;

namespace Platform {

namespace fs = std::filesystem;
} // namespace Platform

namespace {

// A registry larger than this is not a registry this platform wrote; it is refused
// rather than read into memory, and never written.
constexpr std::size_t MaxRegistryBytes = 16u << 20;

// What tells that the file at the path is still the one read: a writer renames a new file
// over it (a new inode), an editor changes its size or times.
struct FileStamp {
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified {};
    timespec Changed {};

    explicit FileStamp(const struct stat& status)
        : Device(status.st_dev)
        , Inode(status.st_ino)
        , Size(status.st_size)
        , Modified(status.st_mtim)
        , Changed(status.st_ctim)
    {
    }

    bool operator==(const FileStamp& other) const
    {
        return Device == other.Device && Inode == other.Inode && Size == other.Size
            && Modified.tv_sec == other.Modified.tv_sec && Modified.tv_nsec == other.Modified.tv_nsec
            && Changed.tv_sec == other.Changed.tv_sec && Changed.tv_nsec == other.Changed.tv_nsec;
    }
};

struct LoadedRegistry {
    bool Loaded = false;
    std::string Root; // the device root it was read from
    fs::path Path;
    std::optional<FileStamp> Stamp; // none: there was no file
    ParsedRegistry Parsed;
    // Why the file must not be written over, and the error code that says so.
    std::string Unwritable;
    LONG UnwritableError = ERROR_SUCCESS;
};

struct Transaction {
    int Depth = 0;
    std::unique_ptr<RegistryLock> Lock;
    bool Changed = false;
    LONG Failure = ERROR_SUCCESS;
    std::string Problem; // what Failure is about
};

LoadedRegistry& Cache()
{
    static LoadedRegistry cache;
    return cache;
}

RegistryWatch& Watch()
{
    static RegistryWatch watch;
    return watch;
}

Transaction& Active()
{
    static Transaction transaction;
    return transaction;
}

// How many RegistrySnapshot objects live, and whether the file was looked at since the
// first of them began.
struct Snapshot {
    int Depth = 0;
    bool Looked = false;
};

Snapshot& Snapshots()
{
    static Snapshot snapshot;
    return snapshot;
}

std::uint64_t& Version()
{
    static std::uint64_t version = 1;
    return version;
}

std::string& LastProblem()
{
    static std::string problem;
    return problem;
}

fs::path RegistryPath()
{
    return Device::Root() / "registry.reg";
}

LONG Refuse(LONG error, std::string problem)
{
    LastProblem() = std::move(problem);
    return error;
}

std::optional<std::string> ReadAll(int file, std::size_t size)
{
    std::string bytes(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        ssize_t got = ::read(file, bytes.data() + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

void Load(LoadedRegistry& cache, const fs::path& path)
{
    ++Version();
    cache = LoadedRegistry();
    cache.Loaded = true;
    cache.Root = Device::Root().native();
    cache.Path = path;
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat status { };
    if (!file && errno == ENOENT)
        return;
    std::optional<std::string> bytes;
    if (file && ::fstat(file.Get(), &status) == 0 && S_ISREG(status.st_mode)) {
        cache.Stamp = FileStamp(status);
        if (static_cast<std::uintmax_t>(status.st_size) > MaxRegistryBytes) {
            cache.Unwritable = path.string() + ": larger than " + std::to_string(MaxRegistryBytes >> 20)
                + " MiB, so not read; the file is left as it is";
            cache.UnwritableError = ERROR_OUTOFMEMORY;
            return;
        }
        bytes = ReadAll(file.Get(), static_cast<std::size_t>(status.st_size));
    }
    if (!bytes) {
        cache.Unwritable = path.string() + ": cannot be read (" + std::strerror(errno) + "); the file is left as it is";
        cache.UnwritableError = ERROR_ACCESS_DENIED;
        return;
    }
    cache.Parsed = ParseRegistry(*bytes);
    if (const auto& problem = cache.Parsed.Problem) {
        cache.Unwritable = path.string() + ":" + std::to_string(problem->Line) + ": " + problem->What
            + "; the file is left as it is";
        cache.UnwritableError = ERROR_BADDB;
    }
}

// The registry as the file holds it, parsed again only when the file is another one. The
// file is looked at only when the watch can't vouch for it, or when a change is to be
// based on it (watch or not, a change reads what the file holds under the lock).
enum class Look { WhenChanged, Always };

LoadedRegistry& FileRegistry(Look look)
{
    LoadedRegistry& cache = Cache();
    const fs::path& root = Device::Root();
    if (look == Look::WhenChanged && cache.Loaded && cache.Root == root.native() && Watch().Unchanged())
        return cache;
    Watch().Follow(root);
    fs::path path = RegistryPath();
    struct stat status { };
    bool present = ::stat(path.c_str(), &status) == 0;
    bool missing = !present && errno == ENOENT;
    bool same = cache.Loaded && cache.Path == path
        && ((present && cache.Stamp && *cache.Stamp == FileStamp(status)) || (missing && !cache.Stamp));
    if (!same)
        Load(cache, path);
    return cache;
}

// Under a transaction the lock keeps other writers out, and the tree holds its changes;
// under a snapshot the file is looked at by its first read alone.
LoadedRegistry& CurrentLoaded()
{
    if (Active().Depth > 0 && Cache().Loaded)
        return Cache();
    Snapshot& snapshot = Snapshots();
    if (snapshot.Looked && Cache().Loaded && Cache().Root == Device::Root().native())
        return Cache();
    LoadedRegistry& loaded = FileRegistry(Look::WhenChanged);
    snapshot.Looked = snapshot.Depth > 0;
    return loaded;
}

// Temporary files of a writer that was killed before its rename; only a writer that holds
// the lock makes them, so while it is held none is in use.
void RemoveLeftovers(const fs::path& path)
{
    std::error_code error;
    std::string prefix = path.filename().string() + ".tmp";
    for (const fs::directory_entry& entry : fs::directory_iterator(path.parent_path(), error)) {
        if (entry.path().filename().string().starts_with(prefix))
            fs::remove(entry.path(), error);
    }
}

bool WriteAll(int file, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t put = ::write(file, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

// Writes the tree to a temporary file, flushed to the disk, and renames it over the old
// one, so that a reader sees the old registry or the new one and never a part.
LONG Save(LoadedRegistry& cache)
{
    std::string bytes = EncodeRegistry(cache.Parsed.Tree);
    if (bytes.size() > MaxRegistryBytes) {
        cache.Loaded = false;
        return Refuse(ERROR_OUTOFMEMORY,
            cache.Path.string() + ": the change would make it larger than " + std::to_string(MaxRegistryBytes >> 20)
                + " MiB; the file is left as it is");
    }
    fs::path temporary = cache.Path.string() + ".tmp";
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
    bool written = file && WriteAll(file.Get(), bytes) && ::fsync(file.Get()) == 0;
    int error = errno;
    file = FileDescriptor();
    if (!written || std::rename(temporary.c_str(), cache.Path.c_str()) != 0) {
        error = written ? errno : error;
        ::unlink(temporary.c_str());
        cache.Loaded = false;
        return Refuse(ERROR_ACCESS_DENIED,
            cache.Path.string() + ": cannot be written (" + std::strerror(error) + "); the file is left as it is");
    }
    FileDescriptor folder(::open(cache.Path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder)
        ::fsync(folder.Get());
    struct stat status { };
    if (::stat(cache.Path.c_str(), &status) == 0)
        cache.Stamp = FileStamp(status);
    else
        cache.Loaded = false;
    return ERROR_SUCCESS;
}

// Takes the lock (making the device root when it is missing) and reads the file under it.
LONG BeginChange(std::unique_ptr<RegistryLock>& lock)
{
    std::error_code error;
    fs::create_directories(Device::Root(), error);
    fs::path path = RegistryPath();
    lock = std::make_unique<RegistryLock>(path);
    if (!lock->Held())
        return Refuse(ERROR_ACCESS_DENIED,
            path.string() + ".lock: cannot be made (" + std::strerror(errno) + "); the registry is left as it is");
    RemoveLeftovers(path);
    LoadedRegistry& cache = FileRegistry(Look::Always);
    if (cache.UnwritableError != ERROR_SUCCESS)
        return Refuse(cache.UnwritableError, cache.Unwritable);
    return ERROR_SUCCESS;
}

} // namespace

namespace Platform {

const RegistryTree& CurrentRegistry()
{
    return CurrentLoaded().Parsed.Tree;
}

std::uint64_t RegistryVersion()
{
    return Version();
}

LONG ChangeRegistry(const RegistryChange& change)
{
    LastProblem().clear();
    Transaction& active = Active();
    if (active.Depth > 0) {
        if (active.Failure != ERROR_SUCCESS)
            return Refuse(active.Failure, active.Problem);
        bool changed = false;
        ++Version();
        LONG result = change(Cache().Parsed.Tree, changed);
        active.Changed = active.Changed || changed;
        return result;
    }
    std::unique_ptr<RegistryLock> lock;
    if (LONG refused = BeginChange(lock); refused != ERROR_SUCCESS)
        return refused;
    LoadedRegistry& cache = Cache();
    bool changed = false;
    ++Version();
    LONG result = change(cache.Parsed.Tree, changed);
    if (!changed)
        return result;
    LONG saved = Save(cache);
    return saved != ERROR_SUCCESS ? saved : result;
}
} // namespace Platform

namespace Device {

RegistryTransaction::RegistryTransaction()
{
    LastProblem().clear();
    Transaction& active = Active();
    if (active.Depth++ > 0)
        return;
    active.Changed = false;
    active.Failure = BeginChange(active.Lock);
    active.Problem = LastProblem();
}

RegistryTransaction::~RegistryTransaction()
{
    Transaction& active = Active();
    if (--active.Depth > 0)
        return;
    // Changes that were not committed are dropped: the next call reads the file again.
    if (active.Changed)
        Cache().Loaded = false;
    active.Changed = false;
    active.Lock.reset();
}

LONG RegistryTransaction::Commit()
{
    LastProblem().clear();
    Transaction& active = Active();
    if (active.Failure != ERROR_SUCCESS)
        return Refuse(active.Failure, active.Problem);
    if (!active.Changed)
        return ERROR_SUCCESS;
    active.Changed = false;
    active.Failure = Save(Cache());
    active.Problem = LastProblem();
    return active.Failure;
}

RegistrySnapshot::RegistrySnapshot()
{
    ++Snapshots().Depth;
}

RegistrySnapshot::~RegistrySnapshot()
{
    Snapshot& snapshot = Snapshots();
    if (--snapshot.Depth == 0)
        snapshot.Looked = false;
}

std::string RegistryProblem()
{
    return LastProblem();
}

std::string RegistryReadProblem()
{
    return CurrentLoaded().Unwritable;
}

} // namespace Device
