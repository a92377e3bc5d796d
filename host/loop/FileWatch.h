// Follows changes to files and folder trees through inotify, for `today run` to follow
// the files its items are made of.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class FileWatch {
public:
    // Null, with errno set, when inotify can't be had.
    static std::unique_ptr<FileWatch> Open();
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Follows a folder with every folder below it, those made later included, or one file
    // (written, made, replaced by a rename, removed), followed through its folder; each is
    // told by the name it is followed as. Following the same folder again as the same name
    // changes nothing; one that isn't there is not followed.
    //
    // The folder is given held open (a descriptor, which the watch doesn't take), so that
    // what is followed is that folder whatever its path leads to by now; the folders below
    // it are found through it, each opened without following a link, so that no link in the
    // tree leads the watch out of it.
    void FollowTree(const std::filesystem::path& name, int folder);
    void FollowFile(const std::filesystem::path& name, int folder, const std::string& fileName);

    // The same for a host path, which is looked up once, here.
    void FollowTree(const std::filesystem::path& folder);
    void FollowFile(const std::filesystem::path& file);

    // Readable when changes wait to be taken.
    int Descriptor() const { return Notify; }

    // Without waiting: the names of the followed trees and files under which something
    // changed since the last call; every followed name when the kernel lost track of some
    // changes.
    std::vector<std::filesystem::path> TakeChanges();

private:
    explicit FileWatch(int notify)
        : Notify(notify)
    {
    }

    struct Following {
        std::filesystem::path Followed;
        std::optional<std::string> OnlyName; // a file: the one name in its folder
        friend bool operator==(const Following&, const Following&) = default;
    };

    // One watched folder, held open for the folders made in it later.
    struct WatchedFolder {
        int Descriptor = -1;
        std::vector<Following> Followings;
    };

    // Watches the folder (a descriptor the watch takes), and answers it again.
    int Watch(int folder, const Following& following);
    void WatchTree(int folder, const std::filesystem::path& followed);
    void Forget(int watch);

    int Notify;
    std::map<int, WatchedFolder> Watches; // by watch descriptor
};
