// One item of the Today screen: its library, the record the screen keeps for it, its window.
#pragma once

#include "LibraryCopy.h"
#include "Result.h"

#include "platform/today.h"
#include "platform/types.h"

#include <memory>
#include <string>

// The export of an item library that gives the Today screen the item's window.
inline constexpr WORD ItemEntryOrdinal = 240;

// Why a LoadLibraryW or LoadDeviceLibrary just failed with the error, for a message: "there
// is no such file", "it is not an item library (file too short)", and so on, with the
// dynamic loader's own reason when it refused the file.
std::string LoadFailure(DWORD error);

// Owns one LoadLibrary: the destructor frees it, which detaches and unloads the library.
class ItemLibrary {
public:
    explicit ItemLibrary(HMODULE module)
        : Module(module)
    {
    }
    ~ItemLibrary();
    ItemLibrary(const ItemLibrary&) = delete;
    ItemLibrary& operator=(const ItemLibrary&) = delete;

    HMODULE Handle() const { return Module; }

private:
    HMODULE Module;
};

class TodayItem {
public:
    // Loads the library at path (a device path, as the registry gives it) from the private
    // copy of its file, and calls its initialisation entry, ordinal 240, with the item's
    // record and the host window; both under an ItemGuard. The item, or a one-line reason
    // naming what was wrong (the library is freed again): among them a window from the
    // entry that is not a child of the host window. An item whose entry gave no window is
    // still an item, without a window: its library stays loaded until the windows are
    // gone, in case it left one behind.
    static Result<std::unique_ptr<TodayItem>> Load(
        const std::u16string& name, const std::u16string& path, std::shared_ptr<LibraryCopy> copy, HWND hostWindow);

    // Asks the item for its height (WM_TODAYCUSTOM_QUERYREFRESHCACHE); true when it
    // answered that it wrote a new one.
    bool QueryRefresh();

    // Null when the entry gave no live window.
    HWND Window() const { return Record.hwndCustom; }
    int Height() const { return static_cast<int>(Record.cyp); }
    const std::u16string& Name() const { return ItemName; }
    const std::u16string& LibraryPath() const { return Path; }

    // The copy of the library's file that the item's code runs from.
    const std::shared_ptr<LibraryCopy>& Copy() const { return Code; }

private:
    using EntryFunction = HWND (*)(TODAYLISTITEM* item, HWND hostWindow);

    TodayItem(std::u16string name, std::u16string path, std::shared_ptr<LibraryCopy> copy)
        : ItemName(std::move(name))
        , Path(std::move(path))
        , Code(std::move(copy))
    {
    }

    Result<void> CallEntry(HWND hostWindow);

    std::u16string ItemName;
    std::u16string Path;
    std::shared_ptr<LibraryCopy> Code; // outlives the library loaded from it
    std::unique_ptr<ItemLibrary> Library;
    EntryFunction Entry = nullptr;
    TODAYLISTITEM Record {};
};
