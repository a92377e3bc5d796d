/*
 * Builds an item's folder under a temporary name and puts it in place with a single rename. Make
 * clears what dead processes left and creates an empty folder, CopyOf can fill it from an
 * installed one, and Exchange swaps it with the target. The destructor then deletes whatever sits
 * under the staging name. Staging folder and target must be on one file system, since a rename
 * can't cross two.
 */
#include "StagingFolder.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view Prefix = ".today-install-";

bool ProcessIsGone(pid_t pid)
{
    // Signal 0 sends nothing and just asks about the process. A refusal such as EPERM means that
    // it exists under another user, so ESRCH alone counts as gone.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// The staging folders of installs that no longer run: killed, or crashed. A live install's
// folder is never touched, and this process's own name can only be a dead one's.
void RemoveLeftovers(const fs::path& parent)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(parent, error)) {
        std::string name = entry.path().filename().string();
        if (!name.starts_with(Prefix))
            continue;
        pid_t pid = 0;
        const char* digits = name.data() + Prefix.size();
        auto [end, problem] = std::from_chars(digits, name.data() + name.size(), pid);
        // The rest of the name must be a number to its end: ".today-install-12" gives process 12,
        // while ".today-install-12x" stops at the x and is left alone.
        if (problem != std::errc() || end != name.data() + name.size())
            continue;
        if (pid == ::getpid() || ProcessIsGone(pid))
            fs::remove_all(entry.path(), error);
    }
}

// A hard link where the file system has them, else a copy.
void LinkOrCopy(const fs::path& from, const fs::path& to, std::error_code& error)
{
    fs::create_hard_link(from, to, error);
    if (error) {
        error.clear();
        fs::copy_file(from, to, error);
    }
}

} // namespace

Result<std::unique_ptr<StagingFolder>> StagingFolder::Make(const fs::path& parent)
{
    RemoveLeftovers(parent);
    std::string name = std::string(Prefix) + std::to_string(::getpid());
    fs::path folder = parent / name;
    std::error_code error;
    // An existing directory makes this false without setting an error, hence the second wording.
    if (!fs::create_directory(folder, error))
        return Failure { "cannot make " + folder.string() + ": " + (error ? error.message() : "it is there already") };
    return std::unique_ptr<StagingFolder>(new StagingFolder(folder, name));
}

StagingFolder::~StagingFolder()
{
    // With an error code the removal reports a failure here instead of throwing out of the
    // destructor.
    std::error_code error;
    fs::remove_all(Folder, error);
}

Result<void> StagingFolder::CopyOf(const fs::path& folder)
{
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return {};
    // A directory comes before its contents, so its copy is there when they follow. Sockets, pipes
    // and the like are left out.
    for (auto entry = fs::recursive_directory_iterator(folder, error); !error && entry != fs::end(entry);
         entry.increment(error)) {
        fs::path to = Folder / fs::relative(entry->path(), folder, error);
        if (entry->is_symlink())
            fs::copy_symlink(entry->path(), to, error);
        else if (entry->is_directory())
            fs::create_directory(to, error);
        else if (entry->is_regular_file())
            LinkOrCopy(entry->path(), to, error);
        if (error)
            return Failure { "cannot copy " + entry->path().string() + " to " + to.string() + ": " + error.message() };
    }
    // The loop also ends when the folder can't be opened or read further; the error tells that
    // from a finished copy.
    if (error)
        return Failure { "cannot read " + folder.string() + ": " + error.message() };
    return {};
}

Result<void> StagingFolder::Exchange(const fs::path& target)
{
    std::error_code error;
    bool staged = fs::exists(Folder, error);
    bool there = fs::exists(target, error);
    int result = 0;
    // For a first install there is no target, so a plain rename does, and a second call finds just
    // the target and moves it back. With both there, the exchange leaves no moment without a
    // target.
    if (staged && there)
        result = ::renameat2(AT_FDCWD, Folder.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
    else if (staged)
        result = ::rename(Folder.c_str(), target.c_str());
    else if (there)
        result = ::rename(target.c_str(), Folder.c_str());
    if (result != 0)
        return Failure { "cannot put the new folder in place of " + target.string() + ": " + std::strerror(errno) };
    return {};
}
