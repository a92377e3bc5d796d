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
    // (written, made, replaced by a rename, removed), followed through its folder. Following
    // the same path again changes nothing; a path that isn't there is not followed.
    void FollowTree(const std::filesystem::path& folder);
    void FollowFile(const std::filesystem::path& file);

    // Readable when changes wait to be taken.
    int Descriptor() const { return Notify; }

    // Without waiting: the followed paths (as given) under which something changed since
    // the last call; every followed path when the kernel lost track of some changes.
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

    void Watch(const std::filesystem::path& folder, const Following& following);
    void WatchTree(const std::filesystem::path& folder, const std::filesystem::path& followed);

    int Notify;
    std::map<int, std::vector<Following>> Watches; // by watch descriptor
    std::map<int, std::filesystem::path> Folders; // the folder each watch descriptor is on
};
