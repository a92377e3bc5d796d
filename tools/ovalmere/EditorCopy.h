// The copy of a device file that `ovalmere edit` gives the editor, in a folder of its own.
#pragma once

#include "Result.h"

#include <filesystem>
#include <optional>
#include <string>

class EditorCopy {
public:
    // Writes the bytes as a file of that name (the device file's, so that the editor shows
    // it) in a new folder of $TMPDIR (else /tmp) that only the user can enter. Fails in one
    // line. The owner removes the folder when it goes, unless Keep() was called.
    static Result<EditorCopy> Make(const std::string& name, const std::string& bytes);
    ~EditorCopy();
    EditorCopy(EditorCopy&& other) noexcept;
    EditorCopy& operator=(EditorCopy&&) = delete;
    EditorCopy(const EditorCopy&) = delete;
    EditorCopy& operator=(const EditorCopy&) = delete;

    const std::filesystem::path& Path() const { return File; }

    // What the file holds now, or nothing (with errno set) when it can't be read: an
    // editor may have removed it or saved it under another name.
    std::optional<std::string> Read() const;

    // Leaves the folder in place, for a copy that holds edits not written back.
    void Keep() { Folder.clear(); }

private:
    EditorCopy(std::filesystem::path folder, std::filesystem::path file);

    std::filesystem::path Folder;
    std::filesystem::path File;
};
