// This process's private folder of links, removed as it exits; the folder of one that was
// killed first is removed by the next process that makes its own.
#include "device/PrivateLink.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

class PrivateFolder {
public:
    ~PrivateFolder()
    {
        // NOTE: Only the process that made it removes it: a child that ends through exit
        // (a fork that runs on) leaves it to its parent. Each link went with its owner, so
        // the folder is mostly empty by now and goes without a listing: at the exit, after
        // every other free, the listing's buffer made malloc sweep all its freed chunks
        // (half a million instructions).
        if (!Folder.empty() && Maker == ::getpid() && ::rmdir(Folder.c_str()) != 0)
            fs::remove_all(Folder, Ignored);
    }

    // "<folder>/<n>", made; empty when it can't be made.
    fs::path NewPlace()
    {
        const std::lock_guard lock(Guard);
        if (Folder.empty() && !Make())
            return {};
        fs::path place = Folder / std::to_string(Made++);
        if (::mkdir(place.c_str(), 0700) != 0)
            return {};
        return place;
    }

private:
    bool Make()
    {
        fs::path base = Base();
        if (base.empty())
            return false;
        RemoveLeftovers(base);
        std::string pattern = (base / (std::string(Prefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            return false;
        Folder = pattern;
        Maker = ::getpid();
        return true;
    }

    // A folder in memory where there is one: a link and its folder are made and removed for
    // each library loaded, which on a disk costs journal writes, and a wait where the disk
    // discards freed blocks at once. The session's runtime folder, else the system's shared
    // memory, else the temporary folder.
    fs::path Base()
    {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime && *runtime && fs::is_directory(runtime, Ignored))
            return runtime;
        if (fs::is_directory("/dev/shm", Ignored) && ::access("/dev/shm", W_OK | X_OK) == 0)
            return "/dev/shm";
        return fs::temp_directory_path(Ignored);
    }

    // The folders of this user's processes that were killed before they could remove theirs.
    void RemoveLeftovers(const fs::path& base)
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(base, Ignored)) {
            std::string name = entry.path().filename().string();
            struct stat status { };
            if (!name.starts_with(Prefix) || ::lstat(entry.path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode)
                || status.st_uid != ::getuid())
                continue;
            pid_t pid = static_cast<pid_t>(std::atol(name.c_str() + Prefix.size()));
            if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
                fs::remove_all(entry.path(), Ignored);
        }
    }

    static constexpr std::string_view Prefix = "today-files-";

    std::mutex Guard;
    fs::path Folder;
    pid_t Maker = 0;
    unsigned long Made = 0;
    std::error_code Ignored;
};

PrivateFolder& Private()
{
    static PrivateFolder folder;
    return folder;
}

} // namespace

namespace Platform {

PrivateLink::PrivateLink(const std::string& name, const std::string& target)
{
    fs::path place = Private().NewPlace();
    if (place.empty())
        return;
    fs::path link = place / (name.empty() || name == "." || name == ".." ? std::string("file") : name);
    if (::symlink(target.c_str(), link.c_str()) == 0)
        LinkPath = link.string();
    else
        ::rmdir(place.c_str());
}

PrivateLink::~PrivateLink()
{
    if (LinkPath.empty())
        return;
    fs::path link(LinkPath);
    ::unlink(link.c_str());
    ::rmdir(link.parent_path().c_str());
}

PrivateLink::PrivateLink(PrivateLink&& other) noexcept
    : LinkPath(std::exchange(other.LinkPath, {}))
{
}

PrivateLink& PrivateLink::operator=(PrivateLink&& other) noexcept
{
    std::swap(LinkPath, other.LinkPath);
    return *this;
}

} // namespace Platform
