// Installing an item library into the device: its folder under "\Program Files", the files
// that come with it, and its registry key.
#pragma once

#include "Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The build stages beside a library "Name.so" the files that come with it, in the folder
// "Name.files": everything in it is copied into the item's folder, except its folders
// named "dpi-N", of which only the one that suits the screen is (the largest N not above
// the screen's dots per inch, else the smallest N), its contents merged into the rest.
// NOTE: This is how an item gets its settings file and its skins for each screen without
// the host knowing any item.
std::filesystem::path StagedFilesOf(const std::filesystem::path& library);

// Loads the library as the Today screen will (LoadLibrary, then its item entry by ordinal)
// and frees it again, so that a file that is no item library is refused before anything is
// copied. Fails with a one-line reason naming the file.
Result<void> CheckItemLibrary(const std::filesystem::path& library);

struct Installation {
    std::string Name;
    std::u16string Library; // the device path registered as the item's "DLL"
    int Files = 0; // besides the library
    std::optional<int> Dpi; // the "dpi-N" set that was installed
    // The device paths of files that were edited since the install before: each was kept,
    // and the new one went beside it with ".new" added to its name.
    std::vector<std::u16string> Kept;
};

// Installs the library and its staged files as "\Program Files\<name>\" in the device
// root (made when missing) and registers it: HKEY_LOCAL_MACHINE
// "Software\Microsoft\Today\Items\<name>", "DLL" = the copied library's device path. The
// name is the library's file name without its extension unless one is given.
//
// The new folder is made beside the old one and takes its place in one step, and the key is
// written last, so an install that fails or is killed leaves the device as it was; the next
// install removes what a killed one left. Files a user put in the folder stay. Each file the
// install writes is recorded with its hash in the folder (InstallManifest.h): the next
// install replaces a file that is as it was written, keeps one that was edited (the new one
// goes beside it as "<file>.new"), and removes a file it no longer brings unless that was
// edited. The library itself is always replaced. What was installed, or a one-line reason.
Result<Installation> InstallItem(const std::filesystem::path& library, const std::optional<std::string>& name, int dpi);
