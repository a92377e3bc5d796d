// One item of the Today screen: its library, the record the screen keeps for it, its window.
#pragma once

#include "Result.h"

#include "platform/today.h"
#include "platform/types.h"

#include <filesystem>
#include <memory>
#include <optional>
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
    // Loads the library at path (a device path, as the registry gives it) and calls its
    // initialisation entry, ordinal 240, with the item's record and the host window. The
    // item, or a one-line reason naming what was wrong (the library is freed again). An
    // item whose entry gave no window is still an item, without a window: its library stays
    // loaded until the windows are gone, in case it left one behind.
    static Result<std::unique_ptr<TodayItem>> Load(
        const std::u16string& name, const std::u16string& path, HWND hostWindow);

    // Initialises the item again, as the Today screen does when the item's files changed:
    // calls its entry again with the same record and host window, which lets the item
    // read its files again and replace its window. A window the item gave before and left
    // alive is destroyed, so that only the new one is on the screen.
    void CallEntryAgain(HWND hostWindow);

    // True when the library's file is no longer the one that was loaded (written anew or
    // replaced), so that calling the entry again would run the old code.
    bool LibraryReplaced() const;

    // Asks the item for its height (WM_TODAYCUSTOM_QUERYREFRESHCACHE); true when it
    // answered that it wrote a new one.
    bool QueryRefresh();

    // Null when the entry gave no live window.
    HWND Window() const { return Record.hwndCustom; }
    int Height() const { return static_cast<int>(Record.cyp); }
    const std::u16string& Name() const { return ItemName; }
    const std::u16string& LibraryPath() const { return Path; }

    // The host folder that holds the library when it is a device path (what `today
    // install` registers), where the item keeps its own files; none for a host path.
    std::optional<std::filesystem::path> InstallFolder() const;

private:
    // What tells one file from another that took its place or its contents.
    struct FileStamp {
        std::uintmax_t Device = 0;
        std::uintmax_t Inode = 0;
        std::intmax_t Size = -1;
        std::intmax_t Modified = 0;
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };

    using EntryFunction = HWND (*)(TODAYLISTITEM* item, HWND hostWindow);

    TodayItem(std::u16string name, std::u16string path, std::unique_ptr<ItemLibrary> library, EntryFunction entry)
        : ItemName(std::move(name))
        , Path(std::move(path))
        , Library(std::move(library))
        , Entry(entry)
    {
    }

    std::filesystem::path LibraryFile() const;
    FileStamp StampOfLibrary() const;
    void CallEntry(HWND hostWindow);

    std::u16string ItemName;
    std::u16string Path;
    std::unique_ptr<ItemLibrary> Library;
    EntryFunction Entry;
    FileStamp LoadedStamp;
    TODAYLISTITEM Record {};
};
