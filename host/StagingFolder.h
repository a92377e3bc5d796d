// Where an install makes an item's folder before the folder takes the old one's place in one
// step, so that an install either happened or didn't, even when it is killed.
#pragma once

#include "Result.h"

#include <filesystem>
#include <memory>
#include <string>

class StagingFolder {
public:
    // Removes what installs that were killed left in parent (their staging folders, found
    // by the name and the process that is gone), then makes this process's staging folder
    // there (".today-install-<process id>"). It or a one-line reason.
    static Result<std::unique_ptr<StagingFolder>> Make(const std::filesystem::path& parent);

    // Removes the folder and whatever it holds: the half-made item, or the old one after
    // an exchange.
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    const std::filesystem::path& Path() const { return Folder; }
    const std::string& Name() const { return FolderName; }

    // Fills the empty staging folder with a copy of what folder holds, hard links for its
    // files, so that nothing is read or written twice and no byte of it changes: an edit
    // made meanwhile reaches both. Does nothing when folder doesn't exist.
    Result<void> CopyOf(const std::filesystem::path& folder);

    // Puts the staging folder in target's place and what was at target (if anything) in
    // the staging folder's, in one atomic step of the file system; a second call undoes it.
    Result<void> Exchange(const std::filesystem::path& target);

private:
    StagingFolder(std::filesystem::path folder, std::string name)
        : Folder(std::move(folder))
        , FolderName(std::move(name))
    {
    }

    std::filesystem::path Folder;
    std::string FolderName;
};
