/*
 * Maps inotify's watch descriptors to the paths the caller asked to follow. Watch registers one
 * folder and notes on whose behalf, WatchTree does so for a folder and those below it, and
 * TakeChanges drains the events and translates them back. Watches and Folders share their keys and
 * are filled and erased together.
 */
#include "FileWatch.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// What counts as a change: contents written, names made, removed or moved, and the
// times or rights changed (as `touch` does). Reading is not.
constexpr std::uint32_t Changes
    = IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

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
    close(Notify);
}

void FileWatch::Watch(const std::filesystem::path& folder, const Following& following)
{
    // The kernel returns the same descriptor for a folder already watched, hence a list of
    // followings for each. It also replaces the mask, so every call must pass the same one.
    int watch = inotify_add_watch(Notify, folder.c_str(), Changes | IN_ONLYDIR);
    if (watch < 0)
        return;
    Folders[watch] = folder;
    std::vector<Following>& followings = Watches[watch];
    if (std::find(followings.begin(), followings.end(), following) == followings.end())
        followings.push_back(following);
}

void FileWatch::WatchTree(const std::filesystem::path& folder, const std::filesystem::path& followed)
{
    Watch(folder, { followed, std::nullopt });
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator inside(folder, error), end; !error && inside != end;
         inside.increment(error)) {
        if (inside->is_directory(error) && !inside->is_symlink(error))
            Watch(inside->path(), { followed, std::nullopt });
    }
}

void FileWatch::FollowTree(const std::filesystem::path& folder)
{
    WatchTree(folder, folder);
}

void FileWatch::FollowFile(const std::filesystem::path& file)
{
    // Watches the folder because a watch on the file itself would stay with the old file when a
    // rename puts a new one in its place.
    Watch(file.parent_path(), { file, file.filename().string() });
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
            // Events vary in length: the name that follows the header takes len bytes.
            at += sizeof(inotify_event) + event->len;
            if (event->mask & IN_Q_OVERFLOW) {
                lost = true;
                continue;
            }
            auto watched = Watches.find(event->wd);
            if (watched == Watches.end())
                continue;
            // An event on the folder itself has no name, so it can't match a followed file's
            // OnlyName.
            std::string name = event->len ? std::string(event->name) : std::string();
            std::filesystem::path folder = Folders[event->wd];
            // Walks a copy, since WatchTree below can add to the lists in Watches.
            for (const Following& following : std::vector<Following>(watched->second)) {
                if (following.OnlyName && name != *following.OnlyName)
                    continue;
                changed.insert(following.Followed);
                bool newFolder = (event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO));
                if (newFolder && !following.OnlyName)
                    WatchTree(folder / name, following.Followed);
            }
            // The kernel has dropped this watch, for instance because the folder was deleted, so
            // its descriptor must not be looked up again.
            if (event->mask & IN_IGNORED) {
                Watches.erase(event->wd);
                Folders.erase(event->wd);
            }
        }
    }
    // An overflow event doesn't say what was lost, so everything followed counts as changed.
    if (lost) {
        for (const auto& [watch, followings] : Watches) {
            for (const Following& following : followings)
                changed.insert(following.Followed);
        }
    }
    return { changed.begin(), changed.end() };
}
