/*
 * Loads an item's library, gets the item's window from it and asks it for its height. Load fills
 * the record, then CallEntry passes it to the library's entry and keeps the returned window only
 * if it is a live child of the host window. The same record goes out again with each QueryRefresh,
 * and its fields are what Window and Height read.
 */
#include "TodayItem.h"
#include "ItemGuard.h"

#include "platform/device.h"
#include "platform/module.h"
#include "platform/wide.h"
#include "platform/window.h"

#include <algorithm>

namespace {

// Cuts text that is too long and ends it with a zero: a field of 4 holds 3 characters, so "Clock"
// becomes "Clo".
template <std::size_t N> void CopyName(WCHAR (&field)[N], const std::u16string& text)
{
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
    const std::u16string& name, const std::u16string& path, std::shared_ptr<LibraryCopy> copy, HWND hostWindow)
{
    std::string where = WideToUtf8(path);
    std::unique_ptr<TodayItem> item(new TodayItem(name, path, std::move(copy)));
    ItemGuard guard(name, path, item->Code->Source());
    HMODULE module = LoadLibraryW(item->Code->LoadPath().c_str());
    if (!module)
        return Failure { "cannot load " + where + ": " + LoadFailure(GetLastError()) };
    // Owned from here on, so each failure below frees the library as item goes away.
    item->Library = std::make_unique<ItemLibrary>(module);
    item->Entry = reinterpret_cast<EntryFunction>(GetProcAddressW(module, MAKEINTRESOURCEW(ItemEntryOrdinal)));
    if (!item->Entry)
        return Failure { where + " has no item entry (ordinal 240)" };
    TODAYLISTITEM& record = item->Record;
    CopyName(record.szName, name);
    CopyName(record.szDLLPath, path);
    record.hinstDLL = module;
    record.fEnabled = TRUE;
    if (auto called = item->CallEntry(hostWindow); !called)
        return Failure { where + called.Error() };
    return item;
}

Result<void> TodayItem::CallEntry(HWND hostWindow)
{
    HWND given = Entry(&Record, hostWindow);
    // Drops whatever the entry wrote here itself; only a window that passes the checks below is
    // stored.
    Record.hwndCustom = nullptr;
    if (!IsWindow(given))
        return {};
    // A window elsewhere (the screen's own, above all) would move what isn't the item's.
    if (GetParent(given) != hostWindow) {
        if (given != hostWindow)
            DestroyWindow(given);
        return Failure { " gave a window from its item entry that is not a child of the Today screen's window" };
    }
    Record.hwndCustom = given;
    return {};
}

bool TodayItem::QueryRefresh()
{
    // The item gets the record's address and can write its new height there. Needs a window, which
    // callers check first.
    return SendMessageW(Window(), WM_TODAYCUSTOM_QUERYREFRESHCACHE, reinterpret_cast<WPARAM>(&Record), 0) != 0;
}
