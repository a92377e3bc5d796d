// One item of the Today screen: its library, the record the screen keeps for it, its window.
#pragma once

#include "Result.h"

#include "platform/today.h"
#include "platform/types.h"

#include <memory>
#include <string>

// The export of an item library that gives the Today screen the item's window.
inline constexpr WORD ItemEntryOrdinal = 240;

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
    // Loads the library at path (a device path, as the registry gives it) and calls its
    // initialisation entry, ordinal 240, with the item's record and the host window. The
    // item, or a one-line reason naming what was wrong (the library is freed again). An
    // item whose entry gave no window is still an item, without a window: its library stays
    // loaded until the windows are gone, in case it left one behind.
    static Result<std::unique_ptr<TodayItem>> Load(
        const std::u16string& name, const std::u16string& path, HWND hostWindow);

    // Asks the item for its height (WM_TODAYCUSTOM_QUERYREFRESHCACHE); true when it
    // answered that it wrote a new one.
    bool QueryRefresh();

    // Null when the entry gave no live window.
    HWND Window() const { return Record.hwndCustom; }
    int Height() const { return static_cast<int>(Record.cyp); }
    const std::u16string& Name() const { return ItemName; }

private:
    TodayItem(std::u16string name, std::unique_ptr<ItemLibrary> library)
        : ItemName(std::move(name))
        , Library(std::move(library))
    {
    }

    std::u16string ItemName;
    std::unique_ptr<ItemLibrary> Library;
    TODAYLISTITEM Record {};
};
