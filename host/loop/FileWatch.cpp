#include "FileWatch.h"
#include "FolderNames.h"

#include "platform/device.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What counts as a change: contents written, names made, removed or moved, and the
// times or rights changed (as `touch` does). Reading is not.
constexpr std::uint32_t Changes
    = IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

// The folder of that name in another, opened as itself: never through a link.
int OpenFolderIn(int parent, const char* name)
{
    return ::openat(parent, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The names of the folders in a folder; a link to a folder is none.
std::vector<std::string> FoldersIn(int folder)
{
    std::vector<std::string> folders;
    for (std::string& name : NamesIn(folder)) {
        struct stat status { };
        if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode))
            folders.push_back(std::move(name));
    }
    return folders;
}

} // namespace

std::unique_ptr<FileWatch> FileWatch::Open()
{
    int notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notify < 0)
        return nullptr;
    return std::unique_ptr<FileWatch>(new FileWatch(notify));
}

FileWatch::~FileWatch()
{
    for (const auto& [watch, watched] : Watches)
        ::close(watched.Descriptor);
    close(Notify);
}

int FileWatch::Watch(int folder, const Following& following)
{
    if (folder < 0)
        return -1;
    // The kernel goes through the descriptor to the folder itself, and follows nothing after it.
    std::string held = Device::DescriptorPath(folder) + "/.";
    int watch = inotify_add_watch(Notify, held.c_str(), Changes | IN_ONLYDIR | IN_DONT_FOLLOW);
    if (watch < 0) {
        ::close(folder);
        return -1;
    }
    WatchedFolder& watched = Watches[watch];
    // The same folder again: one descriptor of it is enough.
    if (watched.Descriptor >= 0)
        ::close(watched.Descriptor);
    watched.Descriptor = folder;
    if (std::find(watched.Followings.begin(), watched.Followings.end(), following) == watched.Followings.end())
        watched.Followings.push_back(following);
    return watch;
}

void FileWatch::WatchTree(int folder, const std::filesystem::path& followed)
{
    // Each folder is watched before it is listed, so that one made in it meanwhile is told.
    std::set<int> seen;
    std::vector<int> pending { folder };
    while (!pending.empty()) {
        int current = pending.back();
        pending.pop_back();
        int watch = Watch(current, { followed, std::nullopt });
        // A folder met twice (a mount of a folder above it) is listed once.
        if (watch < 0 || !seen.insert(watch).second)
            continue;
        int held = Watches[watch].Descriptor;
        for (const std::string& name : FoldersIn(held)) {
            int inside = OpenFolderIn(held, name.c_str());
            if (inside >= 0)
                pending.push_back(inside);
        }
    }
}

void FileWatch::Forget(int watch)
{
    auto watched = Watches.find(watch);
    if (watched == Watches.end())
        return;
    ::close(watched->second.Descriptor);
    Watches.erase(watched);
}

void FileWatch::FollowTree(const std::filesystem::path& name, int folder)
{
    WatchTree(::fcntl(folder, F_DUPFD_CLOEXEC, 0), name);
}

void FileWatch::FollowFile(const std::filesystem::path& name, int folder, const std::string& fileName)
{
    Watch(::fcntl(folder, F_DUPFD_CLOEXEC, 0), { name, fileName });
}

void FileWatch::FollowTree(const std::filesystem::path& folder)
{
    WatchTree(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC), folder);
}

void FileWatch::FollowFile(const std::filesystem::path& file)
{
    Watch(::open(file.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC), { file, file.filename().string() });
}

std::vector<std::filesystem::path> FileWatch::TakeChanges()
{
    std::set<std::filesystem::path> changed;
    bool lost = false;
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        ssize_t length = read(Notify, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            at += sizeof(inotify_event) + event->len;
            if (event->mask & IN_Q_OVERFLOW) {
                lost = true;
                continue;
            }
            auto watched = Watches.find(event->wd);
            if (watched == Watches.end())
                continue;
            std::string name = event->len ? std::string(event->name) : std::string();
            int folder = watched->second.Descriptor;
            bool newFolder = (event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO));
            for (const Following& following : std::vector<Following>(watched->second.Followings)) {
                if (following.OnlyName && name != *following.OnlyName)
                    continue;
                changed.insert(following.Followed);
                if (newFolder && !following.OnlyName)
                    WatchTree(OpenFolderIn(folder, name.c_str()), following.Followed);
            }
            if (event->mask & IN_IGNORED)
                Forget(event->wd);
        }
    }
    if (lost) {
        for (const auto& [watch, watched] : Watches) {
            for (const Following& following : watched.Followings)
                changed.insert(following.Followed);
        }
    }
    return { changed.begin(), changed.end() };
}
