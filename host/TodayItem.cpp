#include "TodayItem.h"

#include "platform/module.h"
#include "platform/wide.h"
#include "platform/window.h"

#include <algorithm>

namespace {

using ItemEntry = HWND (*)(TODAYLISTITEM* item, HWND hostWindow);

std::string LoadFailure(DWORD error)
{
    switch (error) {
    case ERROR_MOD_NOT_FOUND:
        return "there is no such file";
    case ERROR_BAD_FORMAT:
        return "it is not an item library";
    case ERROR_DLL_INIT_FAILED:
        return "its library entry refused to load";
    default:
        return "it could not be loaded (error " + std::to_string(error) + ")";
    }
}

template <std::size_t N> void CopyName(WCHAR (&field)[N], const std::u16string& text)
{
    std::size_t count = std::min(text.size(), N - 1);
    std::copy_n(text.begin(), count, field);
    field[count] = 0;
}

} // namespace

ItemLibrary::~ItemLibrary()
{
    FreeLibrary(Module);
}

Result<std::unique_ptr<TodayItem>> TodayItem::Load(
    const std::u16string& name, const std::u16string& path, HWND hostWindow)
{
    std::string where = WideToUtf8(path);
    HMODULE module = LoadLibraryW(path.c_str());
    if (!module)
        return Failure { "cannot load " + where + ": " + LoadFailure(GetLastError()) };
    auto library = std::make_unique<ItemLibrary>(module);
    auto entry = reinterpret_cast<ItemEntry>(GetProcAddressW(module, MAKEINTRESOURCEW(ItemEntryOrdinal)));
    if (!entry)
        return Failure { where + " has no item entry (ordinal 240)" };
    std::unique_ptr<TodayItem> item(new TodayItem(name, std::move(library)));
    TODAYLISTITEM& record = item->Record;
    CopyName(record.szName, name);
    CopyName(record.szDLLPath, path);
    record.hinstDLL = module;
    record.fEnabled = TRUE;
    record.hwndCustom = entry(&record, hostWindow);
    if (!IsWindow(record.hwndCustom))
        record.hwndCustom = nullptr;
    return item;
}

bool TodayItem::QueryRefresh()
{
    return SendMessageW(Window(), WM_TODAYCUSTOM_QUERYREFRESHCACHE, reinterpret_cast<WPARAM>(&Record), 0) != 0;
}
