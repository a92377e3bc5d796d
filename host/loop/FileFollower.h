// What `today run` follows of the files its items are made of: each item's install folder
// and the registry, and when a burst of changes to them is over.
#pragma once

#include "FileWatch.h"
#include "display/ScreenBackend.h"
#include "screen/TodayScreen.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

class FileFollower {
public:
    // Follows the registry's file through the watch, and has the back end wake when the
    // watch has something to tell, until the follower goes.
    FileFollower(std::unique_ptr<FileWatch> watch, ScreenBackend& backend);
    ~FileFollower();
    FileFollower(const FileFollower&) = delete;
    FileFollower& operator=(const FileFollower&) = delete;

    // Follows each item's install folder, the device folder that holds its library, opened
    // once through the platform so that no link leads the watch out of the root; an item
    // added later is followed once it is loaded.
    void FollowItems(const TodayScreen& screen);

    // Takes what changed since the last look, without waiting.
    void Look(Device::LoopClock::time_point now);

    // When the changes seen so far are to be acted on: once no other came for a moment,
    // and never much later than the first, so that a steady stream still shows; none
    // while nothing changed.
    std::optional<Device::LoopClock::time_point> Due() const;

    // Initialises again what the changes touched: every item when the registry changed
    // (TodayScreen::ReloadItems), else the items whose install folders changed
    // (TodayScreen::Reinitialise); then follows the items as they are now. Tells what could
    // not be shown on stderr, one line each.
    void Reload(TodayScreen& screen);

private:
    static constexpr std::chrono::milliseconds QuietTime { 100 };
    static constexpr std::chrono::milliseconds LongestDelay { 400 };

    std::unique_ptr<FileWatch> Watch;
    ScreenBackend& Backend;
    std::set<std::filesystem::path> Changed;
    Device::LoopClock::time_point FirstChange;
    Device::LoopClock::time_point LastChange;
};
