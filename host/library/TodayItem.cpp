/*
 * Loads an item's library, finds its entry by ordinal and fills the record that the entry and
 * later messages share. Both public loads build the item first and hand it to the private one,
 * which gives it back only when library and entry were found. Initialize then runs the entry and
 * stores its window, which QueryRefresh sends its message to.
 */
#include "TodayItem.h"

#include "platform/device.h"
#include "platform/module.h"
#include "platform/wide.h"
#include "platform/window.h"

#include <algorithm>

namespace {

template <std::size_t N> void CopyName(WCHAR (&field)[N], const std::u16string& text)
{
    // One place is kept for the terminating zero, so a longer text is cut: with N = 4, "clock"
    // becomes "clo".
    std::size_t count = std::min(text.size(), N - 1);
    std::copy_n(text.begin(), count, field);
    field[count] = 0;
}

} // namespace

std::string LoadFailure(DWORD error)
{
    std::string refusal = Device::LoadRefusal();
    // Stays empty when the loader gave no reason, so that no bare brackets end the message.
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

Result<std::unique_ptr<TodayItem>> TodayItem::Load(
    const std::u16string& name, const std::u16string& path, const std::u16string& loadPath)
{
    return Load(std::unique_ptr<TodayItem>(new TodayItem(name, path, nullptr)), loadPath);
}

Result<std::unique_ptr<TodayItem>> TodayItem::Load(
    const std::u16string& name, const std::u16string& path, std::shared_ptr<LibraryCopy> copy)
{
    // Taken before the copy is moved into the item, which leaves this pointer null.
    std::u16string loadPath = copy->LoadPath();
    return Load(std::unique_ptr<TodayItem>(new TodayItem(name, path, std::move(copy))), loadPath);
}

Result<std::unique_ptr<TodayItem>> TodayItem::Load(std::unique_ptr<TodayItem> item, const std::u16string& loadPath)
{
    std::string where = WideToUtf8(item->Path);
    // Known by the registry's path, whatever it was loaded from, so that the item finds its
    // own registration.
    item->Library.reset(Device::LoadLibraryAs(loadPath.c_str(), item->Path.c_str()));
    if (!item->Library)
        return Failure { "cannot load " + where + ": " + LoadFailure(GetLastError()) };
    item->Entry = reinterpret_cast<EntryFunction>(GetProcAddressW(item->Module(), MAKEINTRESOURCEW(ItemEntryOrdinal)));
    if (!item->Entry)
        return Failure { where + " has no item entry (ordinal " + std::to_string(ItemEntryOrdinal) + ")" };
    TODAYLISTITEM& record = item->Record;
    CopyName(record.szName, item->ItemName);
    CopyName(record.szDLLPath, item->Path);
    record.hinstDLL = item->Module();
    record.fEnabled = TRUE;
    return item;
}

Result<void> TodayItem::Initialize(HWND hostWindow)
{
    HWND given = Entry(&Record, hostWindow);
    // Cleared after the entry has run, so that a refused or missing window leaves neither an
    // earlier call's handle nor one the entry wrote itself.
    Record.hwndCustom = nullptr;
    if (!IsWindow(given))
        return {};
    // A window elsewhere (the screen's own, above all) would move what isn't the item's.
    if (GetParent(given) != hostWindow) {
        if (given != hostWindow)
            DestroyWindow(given);
        return Failure { WideToUtf8(Path)
            + " gave a window from its item entry that is not a child of the Today screen's window" };
    }
    Record.hwndCustom = given;
    return {};
}

bool TodayItem::QueryRefresh()
{
    // The item writes its new height into the record passed here, where Height reads it
    // afterwards.
    return SendMessageW(Window(), WM_TODAYCUSTOM_QUERYREFRESHCACHE, reinterpret_cast<WPARAM>(&Record), 0) != 0;
}
