/*
 * Loads an item's library, has its entry make a window, and keeps the record that screen and item
 * share. The record goes to the entry and later to the height query by pointer, so what the item
 * writes there is what the screen reads. A stamp of the library's file, taken at loading, later
 * tells whether the entry may be called again or the library has to be loaded anew.
 */
#include "TodayItem.h"

#include "platform/device.h"
#include "platform/module.h"
#include "platform/wide.h"
#include "platform/window.h"

#include <algorithm>
#include <sys/stat.h>

namespace {

template <std::size_t N> void CopyName(WCHAR (&field)[N], const std::u16string& text)
{
    // Longer text is cut to leave room for the closing zero: a field of 8 takes at most 7 units.
    std::size_t count = std::min(text.size(), N - 1);
    std::copy_n(text.begin(), count, field);
    field[count] = 0;
}

} // namespace

std::string LoadFailure(DWORD error)
{
    std::string refusal = Device::LoadRefusal();
    std::string because = refusal.empty() ? "" : " (" + refusal + ")";
    switch (error) {
    case ERROR_MOD_NOT_FOUND:
        return "there is no such file";
    case ERROR_BAD_FORMAT:
        return "it is not an item library" + because;
    case ERROR_PROC_NOT_FOUND:
        return "it needs a name the platform does not have" + because;
    case ERROR_DLL_INIT_FAILED:
        return "its library entry refused to load";
    default:
        return "it could not be loaded (error " + std::to_string(error) + ")";
    }
}

ItemLibrary::~ItemLibrary()
{
    FreeLibrary(Module);
}

Result<std::unique_ptr<TodayItem>> TodayItem::Load(
    const std::u16string& name, const std::u16string& path, HWND hostWindow)
{
    std::string where = WideToUtf8(path);
    // The registry names a library of the device: nothing outside its root is loaded.
    HMODULE module = Device::LoadDeviceLibrary(path.c_str());
    if (!module)
        return Failure { "cannot load " + where + ": " + LoadFailure(GetLastError()) };
    // Owned from here on, so the return for a missing entry frees the library too.
    auto library = std::make_unique<ItemLibrary>(module);
    // The ordinal travels as a number in the place of a name.
    auto entry = reinterpret_cast<EntryFunction>(GetProcAddressW(module, MAKEINTRESOURCEW(ItemEntryOrdinal)));
    if (!entry)
        return Failure { where + " has no item entry (ordinal 240)" };
    std::unique_ptr<TodayItem> item(new TodayItem(name, path, std::move(library), entry));
    item->LoadedStamp = item->StampOfLibrary();
    TODAYLISTITEM& record = item->Record;
    // The record is filled before the entry runs, because the entry is handed it.
    CopyName(record.szName, name);
    CopyName(record.szDLLPath, path);
    record.hinstDLL = module;
    record.fEnabled = TRUE;
    item->CallEntry(hostWindow);
    return item;
}

void TodayItem::CallEntry(HWND hostWindow)
{
    Record.hwndCustom = Entry(&Record, hostWindow);
    // A null or dead handle is stored as null, so callers can test Window() alone.
    if (!IsWindow(Record.hwndCustom))
        Record.hwndCustom = nullptr;
}

void TodayItem::CallEntryAgain(HWND hostWindow)
{
    HWND before = Record.hwndCustom;
    CallEntry(hostWindow);
    // The entry may return the same window, which must live on, or may have destroyed the old one
    // itself. If it gave none this time, the old window still goes.
    if (before != Record.hwndCustom && IsWindow(before))
        DestroyWindow(before);
}

std::filesystem::path TodayItem::LibraryFile() const
{
    return Device::HostPath(Path);
}

std::optional<std::filesystem::path> TodayItem::InstallFolder() const
{
    // Device paths begin with a backslash, as in "\Programs\a.dll"; a path like "/tmp/a.so" is the
    // host's.
    if (!Path.starts_with(u'\\'))
        return std::nullopt;
    return LibraryFile().parent_path();
}

TodayItem::FileStamp TodayItem::StampOfLibrary() const
{
    struct stat file { };
    // A file that can't be read gets the default stamp, whose size of -1 no real file has, so a
    // library that vanished counts as replaced.
    if (stat(LibraryFile().c_str(), &file) != 0)
        return {};
    constexpr std::intmax_t Billion = 1000000000;
    // Seconds and nanoseconds become one number: 3 s and 5 ns give 3000000005, so two writes
    // within a second can still differ.
    return { file.st_dev, file.st_ino, file.st_size, file.st_mtim.tv_sec * Billion + file.st_mtim.tv_nsec };
}

bool TodayItem::LibraryReplaced() const
{
    return StampOfLibrary() != LoadedStamp;
}

bool TodayItem::QueryRefresh()
{
    // Callers check for a window first. The call returns once the item has answered, with any new
    // height already in Record.
    return SendMessageW(Window(), WM_TODAYCUSTOM_QUERYREFRESHCACHE, reinterpret_cast<WPARAM>(&Record), 0) != 0;
}
