// Installing an item library into the device: its folder under "\Program Files", the files
// that come with it, and its registry key.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

// The build stages beside a library "Name.so" the files that come with it, in the folder
// "Name.files": everything in it is copied into the item's folder, except its folders
// named "dpi-N", of which only the one that suits the screen is (the largest N not above
// the screen's dots per inch, else the smallest N), its contents merged into the rest.
// NOTE: This is how an item gets its settings file and its skins for each screen without
// the host knowing any item.
std::filesystem::path StagedFilesOf(const std::filesystem::path& library);

struct Installation {
    std::string Name;
    std::u16string Library; // the device path registered as the item's "DLL"
    int Files = 0; // besides the library
    std::optional<int> Dpi; // the "dpi-N" set that was installed
};

// Copies the library and its staged files into "\Program Files\<name>\" in the device root
// (made when missing), replacing what is there, and registers it: HKEY_LOCAL_MACHINE
// "Software\Microsoft\Today\Items\<name>", "DLL" = the copied library's device path. The
// name is the library's file name without its extension unless one is given. What was
// installed, or a one-line reason.
std::variant<Installation, std::string> InstallItem(
    const std::filesystem::path& library, const std::optional<std::string>& name, int dpi);
