#include "ItemInstaller.h"
#include "InstallManifest.h"
#include "ItemRegistry.h"
#include "StagingFolder.h"
#include "TodayItem.h"

#include "platform/device.h"
#include "platform/module.h"
#include "platform/wide.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Where a device path lies on this computer; a path that can't be had inside the device (a
// link on the way loops) is a failure, never an empty path to write to.
Result<fs::path> InDevice(std::u16string_view devicePath)
{
    fs::path path = Device::HostPath(devicePath);
    if (path.empty())
        return Failure { "install: " + WideToUtf8(devicePath)
            + " leads nowhere in the device (a link on the way loops)" };
    return path;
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

// A path inside a folder as the device writes it: "Skins\Default\0.png".
std::string DeviceForm(const fs::path& relative)
{
    std::string text = relative.generic_string();
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

enum class Edits { Kept, Replaced };

// The item's new folder as the install makes it in the staging folder, over a copy of the
// old one.
class NewItemFolder {
public:
    NewItemFolder(const StagingFolder& staging, InstallManifest previous)
        : DevicePath(u"\\Program Files\\" + Utf8ToWide(staging.Name()))
        , HostFolder(staging.Path())
        , Previous(std::move(previous))
    {
    }

    // Writes the file at relative (a device path inside the folder, mapped onto the names
    // there without regard to case). A file there that was edited since the last install
    // is kept when edits are, and the new one written beside it as "<file>.new".
    Result<void> Place(const fs::path& from, const std::u16string& relative, Edits edits)
    {
        auto place = InDevice(DevicePath + u"\\" + relative);
        if (!place)
            return Failure { place.Error() };
        fs::path to = *place;
        std::error_code error;
        std::string file = DeviceForm(fs::relative(to, HostFolder, error));
        std::optional<std::uint64_t> fresh = HashOfFile(from);
        if (!fresh)
            return Failure { "cannot read " + from.string() };
        if (edits == Edits::Kept && !Written.Recorded(file) && WasEdited(to, file, *fresh)) {
            Written.Record(file, *fresh);
            Kept.push_back(file);
            file += ".new";
            to += ".new";
        }
        // NOTE: The file there may be a hard link to the old folder's, which must not
        // change: it is unlinked, never written through.
        fs::create_directories(to.parent_path(), error);
        fs::remove(to, error);
        if (!fs::copy_file(from, to, error))
            return Failure { "cannot copy " + from.string() + " to " + to.string() + ": " + error.message() };
        Written.Record(file, *fresh);
        return {};
    }

    // Every file below from, at its path relative to base.
    Result<void> PlaceAll(const fs::path& from, const fs::path& base, int& files)
    {
        std::error_code error;
        auto placeOne = [&](const fs::path& file) {
            ++files;
            return Place(file, Utf8ToWide(DeviceForm(fs::relative(file, base, error))), Edits::Kept);
        };
        if (!fs::is_directory(from, error))
            return placeOne(from);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from, error)) {
            if (!entry.is_regular_file())
                continue;
            if (auto placed = placeOne(entry.path()); !placed)
                return placed;
        }
        if (error)
            return Failure { "cannot read " + from.string() + ": " + error.message() };
        return {};
    }

    // Removes what the last install wrote and this one doesn't, where it is unchanged, and
    // records what this one wrote.
    Result<void> Finish()
    {
        for (const auto& [file, hash] : Previous.Entries()) {
            if (Written.Recorded(file))
                continue;
            std::string path = file;
            std::replace(path.begin(), path.end(), '\\', '/');
            if (HashOfFile(HostFolder / path) == hash) {
                std::error_code error;
                fs::remove(HostFolder / path, error);
            }
        }
        std::error_code error;
        fs::remove(HostFolder / InstallManifest::FileName, error);
        return Written.Write(HostFolder);
    }

    // The files that were kept, by their paths in the folder.
    std::vector<std::string> Kept;

private:
    // A file that is not as the last install wrote it, nor as this one would.
    bool WasEdited(const fs::path& path, const std::string& file, std::uint64_t fresh) const
    {
        std::error_code error;
        if (!fs::exists(path, error))
            return false;
        std::optional<std::uint64_t> current = HashOfFile(path);
        return !current || (*current != fresh && current != Previous.Recorded(file));
    }

    std::u16string DevicePath;
    fs::path HostFolder;
    InstallManifest Previous;
    InstallManifest Written;
};

// The item's key and its "DLL" value, made in one locked change of the registry file, so
// that another install at the same time loses neither, and a key never lacks its value.
Result<void> Register(const std::u16string& name, const std::u16string& library)
{
    Device::RegistryTransaction change;
    LONG result = RegisterItem(name, library);
    if (result == ERROR_SUCCESS)
        result = change.Commit();
    if (result == ERROR_SUCCESS)
        return {};
    std::string problem = Device::RegistryProblem();
    return Failure { problem.empty() ? "error " + std::to_string(result) : problem };
}

} // namespace

fs::path StagedFilesOf(const fs::path& library)
{
    fs::path staged = library;
    staged.replace_extension(".files");
    return staged;
}

Result<void> CheckItemLibrary(const fs::path& library)
{
    std::string where = "install: " + library.string();
    std::error_code error;
    // An absolute path, since the loader searches its own folders for a bare name.
    HMODULE module = LoadLibraryW(Utf8ToWide(fs::absolute(library, error).string()).c_str());
    if (!module)
        return Failure { where + ": " + LoadFailure(GetLastError()) };
    ItemLibrary loaded(module);
    if (!GetProcAddressW(module, MAKEINTRESOURCEW(ItemEntryOrdinal)))
        return Failure { where + " is no item library: it has no item entry (ordinal "
            + std::to_string(ItemEntryOrdinal) + ")" };
    return {};
}

Result<Installation> InstallItem(const fs::path& library, const std::optional<std::string>& name, int dpi)
{
    Installation installed;
    installed.Name = name.value_or(library.stem().string());
    if (!IsItemName(installed.Name))
        return Failure { "install: " + library.filename().string()
            + " does not make an item name; give one with --name" };
    std::u16string wideName = Utf8ToWide(installed.Name);
    std::u16string folder = u"\\Program Files\\" + wideName;
    std::u16string libraryName = Utf8ToWide(library.filename().string());
    installed.Library = folder + u"\\" + libraryName;

    auto programFolder = InDevice(u"\\Program Files");
    if (!programFolder)
        return Failure { programFolder.Error() };
    fs::path programFiles = *programFolder;
    std::error_code error;
    fs::create_directories(programFiles, error);
    if (error)
        return Failure { "cannot make " + programFiles.string() + ": " + error.message() };
    auto staging = StagingFolder::Make(programFiles);
    if (!staging)
        return Failure { staging.Error() };
    auto targetFolder = InDevice(folder);
    if (!targetFolder)
        return Failure { targetFolder.Error() };
    fs::path target = *targetFolder;
    if (fs::exists(target, error) && !fs::is_directory(target, error))
        return Failure { "install: " + target.string() + " is there and is no folder; move it away first" };
    if (auto copied = (*staging)->CopyOf(target); !copied)
        return Failure { copied.Error() };

    NewItemFolder made(**staging, InstallManifest::Read(target));
    if (auto placed = made.Place(library, libraryName, Edits::Replaced); !placed)
        return Failure { placed.Error() };
    fs::path staged = StagedFilesOf(library);
    if (fs::is_directory(staged, error)) {
        StagedSets sets = ChooseStaged(staged, dpi);
        for (const fs::path& common : sets.Common) {
            if (auto placed = made.PlaceAll(common, staged, installed.Files); !placed)
                return Failure { placed.Error() };
        }
        if (sets.ForScreen) {
            installed.Dpi = sets.ForScreen->first;
            const fs::path& set = sets.ForScreen->second;
            if (auto placed = made.PlaceAll(set, set, installed.Files); !placed)
                return Failure { placed.Error() };
        }
    }
    if (auto finished = made.Finish(); !finished)
        return Failure { finished.Error() };

    if (auto exchanged = (*staging)->Exchange(target); !exchanged)
        return Failure { exchanged.Error() };
    if (auto registered = Register(wideName, installed.Library); !registered) {
        // Put the old folder back; the new one goes with the staging folder.
        (void)(*staging)->Exchange(target);
        return Failure { "cannot register " + installed.Name + " in the device's registry: " + registered.Error() };
    }
    for (const std::string& file : made.Kept)
        installed.Kept.push_back(folder + u"\\" + Utf8ToWide(file));
    return installed;
}
