// Where an install makes an item's folder before the folder takes the old one's place in one
// step, so that an install either happened or didn't, even when it is killed.
#pragma once

#include "Result.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

// One open descriptor, closed by its owner.
class OwnedFolder {
public:
    explicit OwnedFolder(int descriptor = -1)
        : Descriptor(descriptor)
    {
    }
    ~OwnedFolder();
    OwnedFolder(OwnedFolder&& other) noexcept
        : Descriptor(std::exchange(other.Descriptor, -1))
    {
    }
    OwnedFolder& operator=(OwnedFolder&&) = delete;
    OwnedFolder(const OwnedFolder&) = delete;
    OwnedFolder& operator=(const OwnedFolder&) = delete;

    int Get() const { return Descriptor; }
    explicit operator bool() const { return Descriptor >= 0; }

private:
    int Descriptor;
};

// Removes the entry of that name in the folder, and all a folder there holds, through the
// folders' descriptors: never through a link, whatever is renamed in it meanwhile.
void RemoveTree(int folder, const std::string& name);

// NOTE: Everything here goes through descriptors of the folders it was given or made,
// with the *at calls and without following a link at any name, since the device's folders
// can be renamed or swapped for links while an install runs; host paths are for messages.
class StagingFolder {
public:
    // Removes what installs that were killed left in parent (their staging folders, found
    // by the name and the process that is gone), then makes this process's staging folder
    // there (".today-install-<process id>"). parent is a folder held open (a descriptor the
    // staging folder keeps a copy of), at parentPath. It or a one-line reason.
    static Result<std::unique_ptr<StagingFolder>> Make(int parent, const std::filesystem::path& parentPath);

    // Removes the folder and whatever it holds: the half-made item, or the old one after
    // an exchange.
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    const std::filesystem::path& Path() const { return Folder; }
    const std::string& Name() const { return FolderName; }
    // The staging folder itself, held open (O_PATH), wherever it is moved.
    int Descriptor() const { return Held.Get(); }

    // Fills the empty staging folder with a copy of what folder (held open, at path) holds,
    // hard links for its files, so that nothing is read or written twice and no byte of it
    // changes: an edit made meanwhile reaches both.
    Result<void> CopyOf(int folder, const std::filesystem::path& path);

    // Puts the staging folder in the place of the entry name in the folder target (held
    // open), and what was there (if anything) in the staging folder's, in one atomic step
    // of the file system; a second call undoes it. path is that place, for messages.
    Result<void> Exchange(int target, const std::string& name, const std::filesystem::path& path);

private:
    StagingFolder(int parent, int held, std::filesystem::path folder, std::string name)
        : Parent(parent)
        , Held(held)
        , Folder(std::move(folder))
        , FolderName(std::move(name))
    {
    }

    OwnedFolder Parent;
    OwnedFolder Held;
    std::filesystem::path Folder;
    std::string FolderName;
};
