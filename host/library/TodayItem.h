// One item of the Today screen: its library, the record the screen keeps for it, its window.
#pragma once

#include "LibraryCopy.h"
#include "Result.h"

#include "platform/owners.h"
#include "platform/today.h"
#include "platform/types.h"

#include <memory>
#include <string>

// Why a LoadLibraryW or LoadDeviceLibrary just failed with the error, for a message: "there
// is no such file", "it is not an item library (file too short)", and so on, with the
// dynamic loader's own reason when it refused the file.
std::string LoadFailure(DWORD error);

// The one host of an item library in the tree: `today` runs its items with it, and the
// tests and the benchmarks run the clock with it as `today` does.
class TodayItem {
public:
    // Loads the library as LoadLibraryW does from loadPath (a host path, or a device path)
    // and finds its initialisation entry (ItemEntryOrdinal). name and path (the device
    // path the registry gives) go into the item's record, and GetModuleFileNameW answers
    // path. The item, or a one-line reason
    // naming path (the library is freed again).
    static Result<std::unique_ptr<TodayItem>> Load(
        const std::u16string& name, const std::u16string& path, const std::u16string& loadPath);
    // The same from the private copy of the library's file, which the item keeps for as
    // long as the library is loaded from it.
    static Result<std::unique_ptr<TodayItem>> Load(
        const std::u16string& name, const std::u16string& path, std::shared_ptr<LibraryCopy> copy);

    // Calls the initialisation entry with the item's record and the host window; a later
    // call replaces the window of an earlier one. Fails with a one-line reason naming the
    // library when the entry gave a window that is not a child of the host window, which
    // is destroyed (unless it is the host window itself). An entry that gave no window
    // has not failed: the item is then without a window, and its library stays loaded
    // until the windows are gone, in case it left one behind.
    Result<void> Initialize(HWND hostWindow);

    // Asks the item for its height (WM_TODAYCUSTOM_QUERYREFRESHCACHE with the item's
    // record); true when it answered that it wrote a new one.
    bool QueryRefresh();

    // Null before Initialize and when the entry gave no live window.
    HWND Window() const { return Record.hwndCustom; }
    // The height the item last reported, 0 before it was asked.
    int Height() const { return static_cast<int>(Record.cyp); }
    HMODULE Module() const { return Library.get(); }
    const std::u16string& Name() const { return ItemName; }
    const std::u16string& LibraryPath() const { return Path; }

    // The copy of the library's file that the item's code runs from; null when it was
    // loaded from a path.
    const std::shared_ptr<LibraryCopy>& Copy() const { return Code; }

private:
    using EntryFunction = HWND (*)(TODAYLISTITEM* item, HWND hostWindow);

    TodayItem(std::u16string name, std::u16string path, std::shared_ptr<LibraryCopy> copy)
        : ItemName(std::move(name))
        , Path(std::move(path))
        , Code(std::move(copy))
    {
    }

    static Result<std::unique_ptr<TodayItem>> Load(std::unique_ptr<TodayItem> item, const std::u16string& loadPath);

    std::u16string ItemName;
    std::u16string Path;
    std::shared_ptr<LibraryCopy> Code; // outlives the library loaded from it
    LibraryHandle Library;
    EntryFunction Entry = nullptr;
    TODAYLISTITEM Record {};
};
