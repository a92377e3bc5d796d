#include "ItemInstaller.h"
#include "ItemRegistry.h"

#include "platform/device.h"
#include "platform/wide.h"

#include <charconv>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A copy that a running host, which may have the old file mapped, never sees half-made:
// the new file is written beside the old one and renamed over it.
std::optional<std::string> ReplaceFile(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::create_directories(to.parent_path(), error);
    fs::path fresh = to;
    fresh += ".new";
    if (!fs::copy_file(from, fresh, fs::copy_options::overwrite_existing, error)) {
        fs::remove(fresh, error);
        return "cannot copy " + from.string() + " to " + to.string() + ": " + error.message();
    }
    fs::rename(fresh, to, error);
    if (error) {
        fs::remove(fresh, error);
        return "cannot replace " + to.string() + ": " + error.message();
    }
    return std::nullopt;
}

std::optional<int> DpiOfFolder(const fs::path& folder)
{
    std::string name = folder.filename().string();
    if (!name.starts_with("dpi-"))
        return std::nullopt;
    int dpi = 0;
    auto [end, error] = std::from_chars(name.data() + 4, name.data() + name.size(), dpi);
    if (error != std::errc() || end != name.data() + name.size() || name.size() == 4)
        return std::nullopt;
    return dpi;
}

struct StagedSets {
    std::vector<fs::path> Common; // top-level entries copied for every screen
    std::optional<std::pair<int, fs::path>> ForScreen;
};

StagedSets ChooseStaged(const fs::path& staged, int dpi)
{
    StagedSets sets;
    std::error_code error;
    std::optional<std::pair<int, fs::path>> smallest;
    for (const fs::directory_entry& entry : fs::directory_iterator(staged, error)) {
        std::optional<int> setDpi = entry.is_directory() ? DpiOfFolder(entry.path()) : std::nullopt;
        if (!setDpi) {
            sets.Common.push_back(entry.path());
            continue;
        }
        if (*setDpi <= dpi && (!sets.ForScreen || *setDpi > sets.ForScreen->first))
            sets.ForScreen = { *setDpi, entry.path() };
        if (!smallest || *setDpi < smallest->first)
            smallest = { *setDpi, entry.path() };
    }
    if (!sets.ForScreen)
        sets.ForScreen = smallest;
    return sets;
}

// Copies a file or a folder's files to the device path below folder, each name mapped as
// the device maps names (an existing name in another case is reused).
std::optional<std::string> CopyInto(
    const fs::path& from, const fs::path& base, const std::u16string& folder, int& files)
{
    std::error_code error;
    auto copyOne = [&](const fs::path& file) -> std::optional<std::string> {
        std::u16string relative = Utf8ToWide(fs::relative(file, base, error).generic_string());
        for (char16_t& c : relative) {
            if (c == u'/')
                c = u'\\';
        }
        ++files;
        return ReplaceFile(file, Device::HostPath(folder + u"\\" + relative));
    };
    if (!fs::is_directory(from, error))
        return copyOne(from);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from, error)) {
        if (!entry.is_regular_file())
            continue;
        if (auto problem = copyOne(entry.path()))
            return problem;
    }
    if (error)
        return "cannot read " + from.string() + ": " + error.message();
    return std::nullopt;
}

} // namespace

fs::path StagedFilesOf(const fs::path& library)
{
    fs::path staged = library;
    staged.replace_extension(".files");
    return staged;
}

std::variant<Installation, std::string> InstallItem(
    const fs::path& library, const std::optional<std::string>& name, int dpi)
{
    Installation installed;
    installed.Name = name.value_or(library.stem().string());
    if (!IsItemName(installed.Name))
        return "install: " + library.filename().string() + " does not make an item name; give one with --name";
    std::u16string wideName = Utf8ToWide(installed.Name);
    std::u16string folder = u"\\Program Files\\" + wideName;
    installed.Library = folder + u"\\" + Utf8ToWide(library.filename().string());
    std::error_code error;
    fs::create_directories(Device::Root(), error);
    if (error)
        return "cannot make the device root " + Device::Root().string() + ": " + error.message();
    if (auto problem = ReplaceFile(library, Device::HostPath(installed.Library)))
        return *problem;
    fs::path staged = StagedFilesOf(library);
    if (fs::is_directory(staged, error)) {
        StagedSets sets = ChooseStaged(staged, dpi);
        for (const fs::path& common : sets.Common) {
            if (auto problem = CopyInto(common, staged, folder, installed.Files))
                return *problem;
        }
        if (sets.ForScreen) {
            installed.Dpi = sets.ForScreen->first;
            if (auto problem = CopyInto(sets.ForScreen->second, sets.ForScreen->second, folder, installed.Files))
                return *problem;
        }
    }
    if (long result = RegisterItem(wideName, installed.Library); result != ERROR_SUCCESS)
        return "cannot register " + installed.Name + " in the device's registry (error " + std::to_string(result) + ")";
    return installed;
}
