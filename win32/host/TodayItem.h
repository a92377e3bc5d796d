// One Today item: its library, loaded and started on the screen, asked for its height and
// laid out.
#pragma once

#include "PinnedClock.h"
#include "Result.h"

#include "platform/mobile.h"
#include "platform/owners.h"

#include <memory>
#include <optional>
#include <string>

class TodayItem {
public:
    // Loads the library at dll and finds its item entry (ItemEntryOrdinal); with a time, pins
    // the library's clock to it before any of the item's code runs. name and dllValue go
    // into the record the item is passed. Fails naming the library.
    static Result<std::unique_ptr<TodayItem>> Load(const std::wstring& dll, const std::wstring& name,
        const std::wstring& dllValue, const std::optional<SYSTEMTIME>& time);

    // Unpins the clock and frees the library; the item's window must be gone by then (it
    // goes with the screen's).
    ~TodayItem();
    TodayItem(const TodayItem&) = delete;
    TodayItem& operator=(const TodayItem&) = delete;

    // Calls the item entry with the record and the screen's window. Fails when the item
    // gives no window.
    Result<void> Start(HWND screen);

    // Sends the refresh query; true when the item answers that its height changed.
    bool QueryRefresh();

    // Puts the item's window at the top of the screen, width wide and as high as it asked.
    void LayOut(int width);

    HWND Window() const { return Record.hwndCustom; }

private:
    using Entry = HWND (*)(TODAYLISTITEM*, HWND);

    TodayItem(LibraryHandle library, Entry entry, std::wstring name);

    LibraryHandle Library;
    std::unique_ptr<PinnedClock> Clock; // after Library, so that it goes first
    Entry ItemEntry;
    std::wstring Name;
    TODAYLISTITEM Record {};
};
