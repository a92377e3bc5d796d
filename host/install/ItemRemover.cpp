#include "ItemRemover.h"
#include "FolderNames.h"
#include "HeldInDevice.h"
#include "InstallManifest.h"
#include "StagingFolder.h"
#include "screen/ItemRegistry.h"

#include "platform/device.h"
#include "platform/registry.h"
#include "platform/wide.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Takes out of the folder (held) what the install wrote and the user left as it was, and
// the folders that this leaves empty; the paths of the others go to kept.
void KeepOnlyTheUsers(int folder, const std::string& inside, const InstallManifest& manifest, Removal& removal)
{
    for (const std::string& name : NamesIn(folder)) {
        std::string file = inside.empty() ? name : inside + "\\" + name;
        struct stat status { };
        if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (inside.empty() && name == InstallManifest::FileName) {
            ::unlinkat(folder, name.c_str(), 0);
        } else if (S_ISDIR(status.st_mode)) {
            OwnedFolder below(::openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (below)
                KeepOnlyTheUsers(below.Get(), file, manifest, removal);
            // Fails, as it should, while the user's files are in it.
            ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
        } else if (S_ISREG(status.st_mode) && manifest.Recorded(file)
            && HashAt(folder, name) == manifest.Recorded(file)) {
            ::unlinkat(folder, name.c_str(), 0);
            ++removal.Removed;
        } else {
            removal.Kept.push_back(file);
        }
    }
}

// The library the key names, for putting the key back.
std::optional<std::u16string> ListedLibrary(const std::u16string& name)
{
    for (const ListedItem& item : ListedItems()) {
        if (item.Name == name)
            return item.Library;
    }
    return std::nullopt;
}

Result<void> Unregister(const std::u16string& name)
{
    Device::RegistryTransaction change;
    std::u16string key = std::u16string(TodayItemsKey) + u"\\" + name;
    LONG result = RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str());
    if (result == ERROR_SUCCESS)
        result = change.Commit();
    if (result == ERROR_SUCCESS)
        return {};
    std::string problem = Device::RegistryProblem();
    return Failure { "cannot remove " + WideToUtf8(name)
        + " from the device's registry: " + (problem.empty() ? "error " + std::to_string(result) : problem) };
}

Result<Removal> Unregistered(const std::u16string& name, const Removal& removal)
{
    if (auto unregistered = Unregister(name); !unregistered)
        return Failure { unregistered.Error() };
    return removal;
}

} // namespace

Result<Removal> RemoveItem(const std::u16string& name)
{
    Removal removal;
    removal.Path = u"\\Program Files\\" + name;
    std::optional<std::u16string> library = ListedLibrary(name);
    Device::HeldPath programFiles = Device::HoldPath(u"\\Program Files");
    if (!programFiles.Exists())
        return Unregistered(name, removal);
    fs::path programPath;
    auto programFolder = FolderInDevice("remove", u"\\Program Files", programPath);
    if (!programFolder)
        return Failure { programFolder.Error() };
    auto targetPlace = InDevice("remove", removal.Path, Device::MissingFolders::Leave);
    if (!targetPlace)
        return Failure { targetPlace.Error() };
    const Device::HeldPath& target = *targetPlace;
    OwnedFolder old(target.Exists() ? target.Open(O_PATH | O_DIRECTORY) : -1);
    if (!old)
        return Unregistered(name, removal);
    removal.Found = Removal::Folder::Installed;

    InstallManifest manifest = InstallManifest::Read(Device::DescriptorPath(old.Get()));
    if (manifest.Entries().empty()) {
        // Not installed by `today install`: nothing in it is known to be the item's own.
        removal.Found = Removal::Folder::Unrecorded;
        return Unregistered(name, removal);
    }

    // The folder as it is to stay, made beside the old one while the item is still whole.
    auto staging = StagingFolder::Make(programFolder->Get(), programPath);
    if (!staging)
        return Failure { staging.Error() };
    if (auto copied = (*staging)->CopyOf(old.Get(), target.Host()); !copied)
        return Failure { copied.Error() };
    KeepOnlyTheUsers((*staging)->Descriptor(), "", manifest, removal);

    // The key goes first, so that a Today screen never finds a key without its folder.
    if (auto unregistered = Unregister(name); !unregistered)
        return Failure { unregistered.Error() };
    if (auto exchanged = (*staging)->Exchange(target.Folder(), target.Name(), target.Host()); !exchanged) {
        if (library) {
            Device::RegistryTransaction change;
            if (RegisterItem(name, *library) == ERROR_SUCCESS)
                change.Commit();
        }
        return Failure { exchanged.Error() };
    }
    // The old folder is in the staging folder's place now, and goes with it.
    if (removal.Kept.empty())
        ::unlinkat(target.Folder(), target.Name().c_str(), AT_REMOVEDIR);
    return removal;
}
