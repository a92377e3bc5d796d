/*
 * Gathers changed paths from the watch and decides when the screen should act on them. Look adds
 * to Changed and keeps the times of the burst's first and latest change, Due turns those into a
 * deadline, and Reload empties the set and initialises the touched items again.
 */
#include "FileFollower.h"

#include "platform/device.h"

#include <algorithm>
#include <iostream>

namespace {

// The device's registry, which the platform keeps in this file at the top of its root.
std::filesystem::path RegistryFile()
{
    return Device::Root() / "registry.reg";
}

} // namespace

FileFollower::FileFollower(std::unique_ptr<FileWatch> watch, ScreenBackend& backend)
    : Watch(std::move(watch))
    , Backend(backend)
{
    Watch->FollowFile(RegistryFile());
    Backend.WakeOnReadable(Watch->Descriptor());
}

FileFollower::~FileFollower()
{
    // Runs before Watch is destroyed and closes the descriptor, so the back end doesn't wait on a
    // closed one.
    Backend.WakeOnReadable(-1);
}

void FileFollower::FollowItems(const TodayScreen& screen)
{
    for (const auto& item : screen.Items()) {
        if (auto folder = item->InstallFolder())
            Watch->FollowTree(*folder);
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
    // A single change at 0 ms is due at 100. With changes every 80 ms up to 320, quiet would end
    // at 420, but the first change caps it at 400.
    return std::min(LastChange + QuietTime, FirstChange + LongestDelay);
}

void FileFollower::Reload(TodayScreen& screen)
{
    std::set<std::filesystem::path> changed;
    // Emptied before the work, so changes seen later start a new burst.
    changed.swap(Changed);
    std::vector<std::string> problems;
    if (changed.count(RegistryFile())) {
        problems = screen.ReloadItems();
    } else {
        // Picked first, so that Items() isn't being walked while Reinitialise works on the screen.
        std::vector<TodayItem*> touched;
        for (const auto& item : screen.Items()) {
            auto folder = item->InstallFolder();
            if (folder && changed.count(*folder))
                touched.push_back(item.get());
        }
        for (TodayItem* item : touched) {
            std::vector<std::string> told = screen.Reinitialise(*item);
            problems.insert(problems.end(), told.begin(), told.end());
        }
    }
    for (const std::string& problem : problems)
        std::cerr << "today: " << problem << '\n';
    FollowItems(screen);
}
