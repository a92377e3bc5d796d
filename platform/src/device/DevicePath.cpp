// Device paths walked name by name from the held root, each name matched without regard to
// case; a path whose names all match exactly is the kernel's to walk, in one openat2.
#include "device/DevicePath.h"
#include "platform/device.h"
#include "platform/wide.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <vector>

using namespace Platform;

namespace {

// As many links as the kernel follows in one path.
constexpr int MaxLinks = 40;

// A device path as UTF-8 names joined by '/': '\' and '/' separate them, empty names and
// "." are skipped and ".." takes the name before it away, never climbing above the root.
// Done in place, since the names never take more room than the path did.
std::string JoinedDeviceNames(std::u16string_view devicePath)
{
    std::string path = WideToUtf8(devicePath);
    std::size_t out = 0;
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = std::min(path.find_first_of("\\/", start), path.size());
        std::string_view name(path.data() + start, end - start);
        if (name == "..") {
            std::size_t slash = out == 0 ? std::string::npos : path.rfind('/', out - 1);
            out = slash == std::string::npos ? 0 : slash;
        } else if (!name.empty() && name != ".") {
            if (out > 0)
                path[out++] = '/';
            std::memmove(path.data() + out, name.data(), name.size());
            out += name.size();
        }
        start = end + 1;
    }
    path.resize(out);
    return path;
}

std::vector<std::string> DeviceNames(std::string_view joined)
{
    std::vector<std::string> names;
    for (std::size_t start = 0; start < joined.size();) {
        std::size_t end = std::min(joined.find('/', start), joined.size());
        names.emplace_back(joined.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// The entry of a folder that a name means: the exact name when it is there, else the
// first entry equal to it without regard to case. Its lstat in status.
std::optional<std::string> MatchEntry(int folder, const std::string& name, struct stat& status)
{
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return name;
    if (errno != ENOENT)
        return std::nullopt;
    int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0)
            ::close(listing);
        return std::nullopt;
    }
    std::u16string wanted = Utf8ToWide(name);
    std::optional<std::string> found;
    while (dirent* entry = ::readdir(entries)) {
        if (_wcsicmp(Utf8ToWide(entry->d_name).c_str(), wanted.c_str()) == 0
            && ::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(entries);
    return found;
}

std::optional<std::string> ReadLink(int folder, const std::string& name)
{
    char target[PATH_MAX];
    ssize_t length = ::readlinkat(folder, name.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target)
        return std::nullopt;
    return std::string(target, static_cast<std::size_t>(length));
}

// Walks the names from the root one by one, holding each folder open so that nothing
// renamed on the way can move the walk elsewhere.
class PathWalk {
public:
    // Whether a folder that is missing on the way is made, in the folder the walk holds: the
    // last name too, or the folders before it alone.
    enum class Missing { Stop, Make, MakeOnTheWay };

    explicit PathWalk(Missing missing = Missing::Stop)
        : Making(missing)
    {
    }

    // Why a folder could not be made (0 when none was refused).
    int RefusedMake() const { return MakeError; }

    DeviceLocation Resolve(std::vector<std::string> deviceNames)
    {
        std::deque<std::string> pending(deviceNames.begin(), deviceNames.end());
        Root = RootFolder();
        if (Root < 0)
            return MissingAt(ERROR_PATH_NOT_FOUND, pending);
        int links = 0;
        while (!pending.empty()) {
            std::string name = std::move(pending.front());
            pending.pop_front();
            if (name.empty() || name == ".")
                continue;
            if (name == "..") {
                if (!Folders.empty())
                    Folders.pop_back();
                continue;
            }
            struct stat status { };
            std::optional<std::string> entry = MatchEntry(Current(), name, status);
            // Made where it is missing, or found there when another maker was first.
            bool made = false;
            bool making = Making == Missing::Make || (Making == Missing::MakeOnTheWay && !IsLast(pending));
            if (!entry && making) {
                made = ::mkdirat(Current(), name.c_str(), 0777) == 0;
                if (made || errno == EEXIST)
                    entry = MatchEntry(Current(), name, status);
                else
                    MakeError = errno;
            }
            if (!entry) {
                bool last = IsLast(pending);
                pending.push_front(name);
                return MissingAt(last ? ERROR_SUCCESS : ERROR_PATH_NOT_FOUND, pending);
            }
            if (S_ISLNK(status.st_mode)) {
                std::optional<std::string> target = ReadLink(Current(), *entry);
                if (++links > MaxLinks || !target)
                    return Unresolved(pending.empty() ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
                if (target->starts_with('/'))
                    Folders.clear();
                InsertTarget(*target, pending);
                continue;
            }
            if (pending.empty()) {
                DeviceLocation location = Found(*entry);
                location.Made = made;
                return location;
            }
            int folder = S_ISDIR(status.st_mode)
                ? ::openat(Current(), entry->c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                : -1;
            if (folder < 0) {
                pending.push_front(*entry);
                return MissingAt(ERROR_PATH_NOT_FOUND, pending);
            }
            Folders.push_back({ FileDescriptor(folder), *entry });
        }
        return Found(".");
    }

private:
    // Whether the name just taken is the last: only empty names and "." follow it.
    static bool IsLast(const std::deque<std::string>& pending)
    {
        return std::all_of(pending.begin(), pending.end(), [](const auto& n) { return n.empty() || n == "."; });
    }

    struct Folder {
        FileDescriptor Descriptor;
        std::string Name;
    };

    int Current() const { return Folders.empty() ? Root : Folders.back().Descriptor.Get(); }

    std::filesystem::path HostFolder() const
    {
        std::filesystem::path path = Device::Root();
        for (const Folder& folder : Folders)
            path /= folder.Name;
        return path;
    }

    static void InsertTarget(const std::string& target, std::deque<std::string>& pending)
    {
        std::vector<std::string> names;
        std::size_t start = 0;
        while (start <= target.size()) {
            std::size_t end = std::min(target.find('/', start), target.size());
            names.push_back(target.substr(start, end - start));
            start = end + 1;
        }
        pending.insert(pending.begin(), names.begin(), names.end());
    }

    DeviceLocation Found(const std::string& name)
    {
        DeviceLocation location;
        location.Host = name == "." ? HostFolder() : HostFolder() / name;
        location.Name = name;
        location.Exists = true;
        location.Folder = TakeCurrent();
        return location;
    }

    // The first pending name is missing: the rest is kept as written.
    DeviceLocation MissingAt(DWORD error, const std::deque<std::string>& pending)
    {
        DeviceLocation location;
        location.Error = error;
        // What a link put after the missing name counts from it, and never climbs above it.
        std::vector<std::string> rest;
        for (const std::string& name : pending) {
            if (name == "..") {
                if (!rest.empty())
                    rest.pop_back();
            } else if (!name.empty() && name != ".") {
                rest.push_back(name);
            }
        }
        location.Host = HostFolder();
        for (const std::string& name : rest)
            location.Host /= name;
        if (error == ERROR_SUCCESS) {
            location.Name = pending.front();
            location.Folder = TakeCurrent();
        }
        return location;
    }

    static DeviceLocation Unresolved(DWORD error)
    {
        DeviceLocation location;
        location.Error = error;
        return location;
    }

    // The root is held for every walk: its location gets a descriptor of its own.
    FileDescriptor TakeCurrent()
    {
        if (Folders.empty())
            return FileDescriptor(::fcntl(Root, F_DUPFD_CLOEXEC, 0));
        return std::move(Folders.back().Descriptor);
    }

    Missing Making;
    int MakeError = 0;
    int Root = -1;
    std::vector<Folder> Folders;
};

// The kernel's own walk inside the root, in one call, for a path whose names all match
// exactly; it follows links as PathWalk does. Empty when the kernel lacks openat2 or
// anything on the way differs.
FileDescriptor OpenExactly(const std::string& joinedNames, int flags)
{
    static bool lacking = false;
    if (lacking || joinedNames.empty())
        return {};
    const int root = RootFolder();
    if (root < 0)
        return {};
    open_how how {};
    how.flags = static_cast<std::uint64_t>(flags);
    how.resolve = RESOLVE_IN_ROOT | RESOLVE_NO_MAGICLINKS;
    long descriptor = ::syscall(SYS_openat2, root, joinedNames.c_str(), &how, sizeof how);
    if (descriptor < 0 && errno == ENOSYS)
        lacking = true;
    return FileDescriptor(static_cast<int>(descriptor));
}

// Where the last name lies when the folders before it all match exactly, as the kernel finds
// them: that folder alone is searched without regard to case, as the walk would search it.
// Mostly it is the last name that is missing (a file looked for that may be there), and the
// folders need not be walked name by name. None when the folder isn't found so, or the
// name is a link, which the walk follows.
std::optional<DeviceLocation> InExactFolder(const std::string& joinedNames)
{
    std::size_t slash = joinedNames.rfind('/');
    if (slash == std::string::npos)
        return std::nullopt;
    FileDescriptor folder = OpenExactly(joinedNames.substr(0, slash), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (!folder)
        return std::nullopt;
    std::string name = joinedNames.substr(slash + 1);
    struct stat status { };
    std::optional<std::string> entry = MatchEntry(folder.Get(), name, status);
    if (entry && S_ISLNK(status.st_mode))
        return std::nullopt;
    DeviceLocation location;
    location.Folder = std::move(folder);
    location.Name = entry ? *entry : name;
    location.Exists = entry.has_value();
    return location;
}

} // namespace

namespace Platform {

DWORD ErrorFromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ELOOP:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

DeviceLocation ResolveDevicePath(std::u16string_view devicePath)
{
    return PathWalk().Resolve(DeviceNames(JoinedDeviceNames(devicePath)));
}

FileDescriptor OpenDevicePath(std::u16string_view devicePath, int flags, mode_t mode)
{
    std::string names = JoinedDeviceNames(devicePath);
    // A name to create may match an existing one in another case, which only the walk sees.
    if (!(flags & O_CREAT)) {
        if (FileDescriptor file = OpenExactly(names, flags | O_CLOEXEC))
            return file;
        if (errno == ENOENT) {
            if (std::optional<DeviceLocation> location = InExactFolder(names))
                return OpenLocation(*location, flags, mode);
        }
    }
    return OpenLocation(PathWalk().Resolve(DeviceNames(names)), flags, mode);
}

FileDescriptor OpenDeviceFile(std::u16string_view devicePath, int flags, mode_t mode, struct stat* status)
{
    FileDescriptor file = OpenDevicePath(devicePath, flags, mode);
    struct stat found { };
    if (file && (::fstat(file.Get(), &found) != 0 || !S_ISREG(found.st_mode))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return {};
    }
    if (status)
        *status = found;
    return file;
}

FileDescriptor OpenLocation(const DeviceLocation& location, int flags, mode_t mode)
{
    if (location.Error != ERROR_SUCCESS) {
        SetLastError(location.Error);
        errno = ENOENT;
        return {};
    }
    FileDescriptor file(::openat(location.Folder.Get(), location.Name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!file) {
        int error = errno;
        SetLastError(ErrorFromErrno(error));
        errno = error;
    }
    return file;
}

DeviceLocation ResolveMakingFolders(std::u16string_view devicePath)
{
    return PathWalk(PathWalk::Missing::MakeOnTheWay).Resolve(DeviceNames(JoinedDeviceNames(devicePath)));
}

DeviceLocation MakeDeviceFolder(std::u16string_view devicePath)
{
    PathWalk walk(PathWalk::Missing::Make);
    DeviceLocation location = walk.Resolve(DeviceNames(JoinedDeviceNames(devicePath)));
    struct stat status { };
    if (location.Error != ERROR_SUCCESS || !location.Exists) {
        // Every missing name was made, so what stopped the walk is a name that is no folder.
        errno = walk.RefusedMake() ? walk.RefusedMake() : ENOTDIR;
        if (location.Error == ERROR_SUCCESS)
            location.Error = ERROR_PATH_NOT_FOUND;
    } else if (::fstatat(location.Folder.Get(), location.Name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0
        || !S_ISDIR(status.st_mode)) {
        errno = ENOTDIR;
        location.Error = ERROR_PATH_NOT_FOUND;
    }
    return location;
}

} // namespace Platform
