#include "ItemInstaller.h"
#include "HeldInDevice.h"
#include "InstallManifest.h"
#include "StagingFolder.h"
#include "library/TodayItem.h"
#include "screen/ItemRegistry.h"

#include "platform/device.h"
#include "platform/module.h"
#include "platform/wide.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Copies the host file into a new file of that name in the folder held, with its rights.
bool CopyInto(const fs::path& from, int folder, const std::string& name)
{
    OwnedFolder source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status { };
    if (!source || ::fstat(source.Get(), &status) != 0)
        return false;
    OwnedFolder copy(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!copy || ::fchmod(copy.Get(), status.st_mode & 07777) != 0)
        return false;
    char block[65536];
    for (;;) {
        ssize_t got = ::read(source.Get(), block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        for (ssize_t done = 0; done < got;) {
            ssize_t put = ::write(copy.Get(), block + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return false;
            done += put;
        }
    }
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
        , Folder(staging.Descriptor())
        , Previous(std::move(previous))
    {
    }

    // Writes the file at relative (a device path inside the folder, mapped onto the names
    // there without regard to case). A file there that was edited since the last install
    // is kept when edits are, and the new one written beside it as "<file>.new".
    Result<void> Place(const fs::path& from, const std::u16string& relative, Edits edits)
    {
        auto place = InDevice("install", DevicePath + u"\\" + relative, Device::MissingFolders::Make);
        if (!place)
            return Failure { place.Error() };
        fs::path to = place->Host();
        std::string name = place->Name();
        std::error_code error;
        std::string file = DeviceForm(fs::relative(to, HostFolder, error));
        std::optional<std::uint64_t> fresh = HashOfFile(from);
        if (!fresh)
            return Failure { "cannot read " + from.string() };
        if (edits == Edits::Kept && !Written.Recorded(file) && WasEdited(*place, file, *fresh)) {
            Written.Record(file, *fresh);
            Kept.push_back(file);
            file += ".new";
            name += ".new";
            to += ".new";
        }
        // NOTE: The file there may be a hard link to the old folder's, which must not
        // change: it is unlinked, never written through.
        ::unlinkat(place->Folder(), name.c_str(), 0);
        if (!CopyInto(from, place->Folder(), name))
            return Failure { "cannot copy " + from.string() + " to " + to.string() + ": " + std::strerror(errno) };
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
            Device::HeldPath place = Device::HoldPath(DevicePath + u"\\" + Utf8ToWide(file));
            if (place.Exists() && HashAt(place.Folder(), place.Name()) == hash)
                ::unlinkat(place.Folder(), place.Name().c_str(), 0);
        }
        ::unlinkat(Folder, InstallManifest::FileName, 0);
        return Written.Write(Device::DescriptorPath(Folder));
    }

    // The files that were kept, by their paths in the folder.
    std::vector<std::string> Kept;

private:
    // A file that is not as the last install wrote it, nor as this one would.
    bool WasEdited(const Device::HeldPath& place, const std::string& file, std::uint64_t fresh) const
    {
        if (!place.Exists())
            return false;
        std::optional<std::uint64_t> current = HashAt(place.Folder(), place.Name());
        return !current || (*current != fresh && current != Previous.Recorded(file));
    }

    std::u16string DevicePath;
    fs::path HostFolder;
    int Folder; // the staging folder's, held by it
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
    const LibraryHandle loaded(module);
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

    // The root's own path is the user's to give; below it every name is the device's.
    std::error_code error;
    fs::create_directories(Device::Root(), error);
    fs::path programFiles;
    auto programFolder = FolderInDevice("install", u"\\Program Files", programFiles);
    if (!programFolder)
        return Failure { programFolder.Error() };
    auto staging = StagingFolder::Make(programFolder->Get(), programFiles);
    if (!staging)
        return Failure { staging.Error() };
    auto targetPlace = InDevice("install", folder, Device::MissingFolders::Leave);
    if (!targetPlace)
        return Failure { targetPlace.Error() };
    const Device::HeldPath& targetHeld = *targetPlace;
    fs::path target = targetHeld.Host();
    struct stat status { };
    bool there = targetHeld.Exists()
        && ::fstatat(targetHeld.Folder(), targetHeld.Name().c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    if (there && !S_ISDIR(status.st_mode))
        return Failure { "install: " + target.string() + " is there and is no folder; move it away first" };
    OwnedFolder old(there ? targetHeld.Open(O_PATH | O_DIRECTORY) : -1);
    if (old) {
        if (auto copied = (*staging)->CopyOf(old.Get(), target); !copied)
            return Failure { copied.Error() };
    }

    NewItemFolder made(**staging, old ? InstallManifest::Read(Device::DescriptorPath(old.Get())) : InstallManifest());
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

    if (auto exchanged = (*staging)->Exchange(targetHeld.Folder(), targetHeld.Name(), target); !exchanged)
        return Failure { exchanged.Error() };
    if (auto registered = Register(wideName, installed.Library); !registered) {
        // Put the old folder back; the new one goes with the staging folder.
        (void)(*staging)->Exchange(targetHeld.Folder(), targetHeld.Name(), target);
        return Failure { "cannot register " + installed.Name + " in the device's registry: " + registered.Error() };
    }
    for (const std::string& file : made.Kept)
        installed.Kept.push_back(folder + u"\\" + Utf8ToWide(file));
    return installed;
}
