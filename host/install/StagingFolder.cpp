/*
 * Builds a folder's replacement beside it and puts it in place by renaming. Make clears what dead
 * processes left and creates a folder named after this process, CopyOf fills it from the old
 * folder, and Exchange swaps the two. The destructor deletes whatever then bears the staging name:
 * the unfinished new folder, or the old one after a swap. Files copied may be hard links shared
 * with the old folder, so callers must unlink one before writing new contents.
 */
#include "StagingFolder.h"
#include "FolderNames.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view Prefix = ".today-install-";

bool ProcessIsGone(pid_t pid)
{
    // Signal 0 only asks whether the process exists. EPERM means it does but belongs to another
    // user, so ESRCH alone counts as gone.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// The staging folders of installs that no longer run: killed, or crashed. A live install's
// folder is never touched, and this process's own name can only be a dead one's.
void RemoveLeftovers(int parent)
{
    for (const std::string& name : NamesIn(parent)) {
        if (!name.starts_with(Prefix))
            continue;
        pid_t pid = 0;
        const char* digits = name.data() + Prefix.size();
        auto [end, problem] = std::from_chars(digits, name.data() + name.size(), pid);
        // The whole rest of the name must be a number: ".today-install-12x" is not taken for a
        // staging folder and stays.
        if (problem != std::errc() || end != name.data() + name.size())
            continue;
        if (pid == ::getpid() || ProcessIsGone(pid))
            RemoveTree(parent, name);
    }
}

bool CopyBytes(int from, int to)
{
    char block[65536];
    for (;;) {
        ssize_t got = ::read(from, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        // A write may take only part of the block: if 40000 of 65536 bytes go out, the next one
        // starts at 40000 with 25536 left.
        for (ssize_t done = 0; done < got;) {
            ssize_t put = ::write(to, block + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return false;
            done += put;
        }
    }
}

// A hard link where the file system allows one, else a copy with the same rights.
bool LinkOrCopy(int from, int to, const char* name, mode_t mode)
{
    if (::linkat(from, name, to, name, 0) == 0)
        return true;
    OwnedFolder source(::openat(from, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    OwnedFolder copy(
        source ? ::openat(to, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 07777) : -1);
    return copy && CopyBytes(source.Get(), copy.Get());
}

std::optional<std::string> ReadLink(int folder, const char* name)
{
    char target[PATH_MAX];
    ssize_t length = ::readlinkat(folder, name, target, sizeof target);
    // readlinkat cuts a long target without an error, so a completely filled buffer may be a
    // truncated path and is refused.
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof target)
        return std::nullopt;
    return std::string(target, static_cast<std::size_t>(length));
}

// Copies what the folder from holds into the folder to, both held open.
Result<void> CopyTree(int from, int to, const fs::path& fromPath, const fs::path& toPath)
{
    for (const std::string& name : NamesIn(from)) {
        const char* entry = name.c_str();
        struct stat status { };
        // An entry that is no link, folder or regular file, such as a socket, matches no branch
        // below and is left out without an error.
        bool copied = ::fstatat(from, entry, &status, AT_SYMLINK_NOFOLLOW) == 0;
        if (copied && S_ISLNK(status.st_mode)) {
            std::optional<std::string> target = ReadLink(from, entry);
            // The link's text is copied unresolved, so a relative target means the same once the
            // new folder stands in the old one's place.
            copied = target && ::symlinkat(target->c_str(), to, entry) == 0;
        } else if (copied && S_ISDIR(status.st_mode)) {
            copied = ::mkdirat(to, entry, 0777) == 0;
            OwnedFolder inside(copied ? ::openat(from, entry, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1);
            OwnedFolder made(copied ? ::openat(to, entry, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1);
            if (inside && made) {
                if (auto done = CopyTree(inside.Get(), made.Get(), fromPath / name, toPath / name); !done)
                    return done;
            }
            copied = inside && made;
        } else if (copied && S_ISREG(status.st_mode)) {
            copied = LinkOrCopy(from, to, entry, status.st_mode);
        }
        if (!copied)
            return Failure { "cannot copy " + (fromPath / name).string() + " to " + (toPath / name).string() + ": "
                + std::strerror(errno) };
    }
    return {};
}

} // namespace

OwnedFolder::~OwnedFolder()
{
    if (Descriptor >= 0)
        ::close(Descriptor);
}

void RemoveTree(int folder, const std::string& name)
{
    // Removes a file, or a link itself rather than its target. A folder makes this fail and is
    // emptied below first, since AT_REMOVEDIR takes only an empty one. Failures aren't reported.
    if (::unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT)
        return;
    OwnedFolder inside(::openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!inside)
        return;
    for (const std::string& entry : NamesIn(inside.Get()))
        RemoveTree(inside.Get(), entry);
    ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
}

Result<std::unique_ptr<StagingFolder>> StagingFolder::Make(int parent, const fs::path& parentPath)
{
    // A duplicate of its own, so the caller may close the parent's descriptor while the staging
    // folder still needs it.
    OwnedFolder held(::fcntl(parent, F_DUPFD_CLOEXEC, 0));
    RemoveLeftovers(held.Get());
    // Process 4321 gets ".today-install-4321", the form RemoveLeftovers parses. As that also
    // removes this process's own name, a process may have only one staging folder in a parent at a
    // time.
    std::string name = std::string(Prefix) + std::to_string(::getpid());
    fs::path folder = parentPath / name;
    if (::mkdirat(held.Get(), name.c_str(), 0777) != 0)
        return Failure { "cannot make " + folder.string() + ": "
            + (errno == EEXIST ? std::string("it is there already") : std::strerror(errno)) };
    int made = ::openat(held.Get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (made < 0)
        return Failure { "cannot make " + folder.string() + ": " + std::strerror(errno) };
    // Another duplicate, because held closes its own when Make returns.
    int parentCopy = ::fcntl(held.Get(), F_DUPFD_CLOEXEC, 0);
    return std::unique_ptr<StagingFolder>(new StagingFolder(parentCopy, made, folder, name));
}

StagingFolder::~StagingFolder()
{
    // Goes by name, not by the held descriptor, which would still refer to the new folder after an
    // exchange. After a plain move nothing has this name and RemoveTree returns at once.
    RemoveTree(Parent.Get(), FolderName);
}

Result<void> StagingFolder::CopyOf(int folder, const fs::path& path)
{
    return CopyTree(folder, Held.Get(), path, Folder);
}

Result<void> StagingFolder::Exchange(int target, const std::string& name, const fs::path& path)
{
    struct stat status { };
    bool staged = ::fstatat(Parent.Get(), FolderName.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    bool there = ::fstatat(target, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    int result = 0;
    // Calling this a second time undoes the first. With both folders there they swap in one step.
    // On a first install only the staged one exists and moves to the target; the second call then
    // finds only the target and moves it back, for the destructor to delete.
    if (staged && there)
        result = ::renameat2(Parent.Get(), FolderName.c_str(), target, name.c_str(), RENAME_EXCHANGE);
    else if (staged)
        result = ::renameat(Parent.Get(), FolderName.c_str(), target, name.c_str());
    else if (there)
        result = ::renameat(target, name.c_str(), Parent.Get(), FolderName.c_str());
    if (result != 0)
        return Failure { "cannot put the new folder in place of " + path.string() + ": " + std::strerror(errno) };
    return {};
}
