#include "FileFollower.h"
#include "Say.h"

#include "platform/device.h"
#include "platform/wide.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The device's registry, which the platform keeps in this file at the top of its root.
constexpr const char* RegistryName = "registry.reg";

// The name the registry is followed as.
std::filesystem::path RegistryFile()
{
    return Device::Root() / RegistryName;
}

// The device folder that holds an item's library, where the item keeps its own files, as
// the name its tree is followed by; none for a library named by a host path.
std::optional<std::filesystem::path> DeviceFolderOf(const TodayItem& item)
{
    const std::u16string& library = item.LibraryPath();
    if (!library.starts_with(u'\\'))
        return std::nullopt;
    return std::filesystem::path(WideToUtf8(library.substr(0, std::max<std::size_t>(library.rfind(u'\\'), 1))));
}

// Follows the folder at a device path, opened once as the platform resolves it: never
// through a link that leads out of the root, and never looked up again.
void FollowDeviceFolder(FileWatch& watch, const std::filesystem::path& devicePath)
{
    int folder = Device::OpenPath(Utf8ToWide(devicePath.string()), O_PATH | O_DIRECTORY);
    if (folder < 0)
        return;
    watch.FollowTree(devicePath, folder);
    ::close(folder);
}

} // namespace

FileFollower::FileFollower(std::unique_ptr<FileWatch> watch, ScreenBackend& backend)
    : Watch(std::move(watch))
    , Backend(backend)
{
    int root = Device::OpenPath(u"\\", O_PATH | O_DIRECTORY);
    if (root >= 0) {
        Watch->FollowFile(RegistryFile(), root, RegistryName);
        ::close(root);
    }
    Backend.WakeOnReadable(Watch->Descriptor());
}

FileFollower::~FileFollower()
{
    Backend.WakeOnReadable(-1);
}

void FileFollower::FollowItems(const TodayScreen& screen)
{
    for (const auto& item : screen.Items()) {
        if (auto folder = DeviceFolderOf(*item))
            FollowDeviceFolder(*Watch, *folder);
    }
}

void FileFollower::Look(Device::LoopClock::time_point now)
{
    std::vector<std::filesystem::path> changed = Watch->TakeChanges();
    if (changed.empty())
        return;
    if (Changed.empty())
        FirstChange = now;
    LastChange = now;
    Changed.insert(changed.begin(), changed.end());
}

std::optional<Device::LoopClock::time_point> FileFollower::Due() const
{
    if (Changed.empty())
        return std::nullopt;
    return std::min(LastChange + QuietTime, FirstChange + LongestDelay);
}

void FileFollower::Reload(TodayScreen& screen)
{
    std::set<std::filesystem::path> changed;
    changed.swap(Changed);
    std::vector<std::string> problems;
    if (changed.count(RegistryFile())) {
        problems = screen.ReloadItems();
    } else {
        std::vector<TodayItem*> touched;
        for (const auto& item : screen.Items()) {
            auto folder = DeviceFolderOf(*item);
            if (folder && changed.count(*folder))
                touched.push_back(item.get());
        }
        problems = screen.Reinitialise(touched);
    }
    for (const std::string& problem : problems)
        Say(stderr, "today: " + problem + "\n");
    FollowItems(screen);
}
