/*
 * Takes an item from a library on disk to a window on the screen. Load fills Record, Start hands
 * its address to the item and keeps the window it returns, and QueryRefresh passes the same record
 * again before LayOut uses the height in it. Start has to succeed before QueryRefresh or LayOut,
 * which act on that window.
 */
#include "TodayItem.h"

#include "MessageText.h"

#include <algorithm>

namespace {

template <std::size_t N> void CopyText(WCHAR (&field)[N], const std::wstring& text)
{
    // Cuts text that doesn't fit, leaving room for the null: "Today" in a field of 4 becomes
    // "Tod".
    const std::size_t count = std::min(text.size(), N - 1);
    std::copy_n(text.begin(), count, field);
    field[count] = 0;
}

std::string LoadFailure(DWORD error)
{
    switch (error) {
    case ERROR_MOD_NOT_FOUND:
        return "there is no such file, or a library it needs is missing";
    case ERROR_BAD_EXE_FORMAT:
        return "it is not a 64-bit Win32 library";
    case ERROR_DLL_INIT_FAILED:
        return "its library entry refused to load";
    default:
        return "it can't be loaded (" + ErrorCode(error) + ")";
    }
}

} // namespace

TodayItem::TodayItem(LibraryHandle library, Entry entry, std::wstring name)
    : Library(std::move(library))
    , ItemEntry(entry)
    , Name(std::move(name))
{
}

TodayItem::~TodayItem() = default;

Result<std::unique_ptr<TodayItem>> TodayItem::Load(const std::wstring& dll, const std::wstring& name,
    const std::wstring& dllValue, const std::optional<SYSTEMTIME>& time)
{
    const std::string where = "--dll " + ToUtf8(dll) + ": ";
    LibraryHandle library(LoadLibraryW(dll.c_str()));
    if (!library)
        return Failure { where + LoadFailure(GetLastError()) };
    // Declared after library, so a failed lookup below restores the import table while the library
    // is still loaded.
    std::unique_ptr<PinnedClock> clock;
    if (time) {
        auto pinned = PinnedClock::Pin(library.get(), dll, *time);
        if (!pinned)
            return Failure { pinned.Error() };
        clock = std::move(*pinned);
    }
    // MAKEINTRESOURCEA puts the ordinal where a pointer to a name would go.
    FARPROC found = GetProcAddress(library.get(), MAKEINTRESOURCEA(ItemEntryOrdinal));
    if (!found)
        return Failure { where + "it has no item entry (ordinal " + std::to_string(ItemEntryOrdinal) + ")" };
    // Through the generic function type, as a typed entry is never a FARPROC.
    auto entry = reinterpret_cast<Entry>(reinterpret_cast<void (*)()>(found));
    std::unique_ptr<TodayItem> item(new TodayItem(std::move(library), entry, name));
    item->Clock = std::move(clock);
    TODAYLISTITEM& record = item->Record;
    CopyText(record.szName, name);
    CopyText(record.szDLLPath, dllValue);
    // library was moved from above, so the handle has to come from the item.
    record.hinstDLL = item->Library.get();
    record.fEnabled = TRUE;
    return item;
}

Result<void> TodayItem::Start(HWND screen)
{
    Record.hwndCustom = ItemEntry(&Record, screen);
    // Catches a null as well as a stale handle; Record is cleared so that Window() doesn't answer
    // a handle that names no window.
    if (!IsWindow(Record.hwndCustom)) {
        Record.hwndCustom = nullptr;
        return Failure { "item \"" + ToUtf8(Name) + "\": its item entry gave no window" };
    }
    return {};
}

bool TodayItem::QueryRefresh()
{
    return SendMessageW(Window(), WM_TODAYCUSTOM_QUERYREFRESHCACHE, reinterpret_cast<WPARAM>(&Record), 0) != 0;
}

void TodayItem::LayOut(int width)
{
    MoveWindow(Window(), 0, 0, width, static_cast<int>(Record.cyp), TRUE);
}
