// An item for the host's tests, built against the platform's headers alone as any item
// would be. Each item window reads its behaviour from its own registry key (the name the
// host put in its TODAYLISTITEM), all values text:
//   "Color", "TickColor", "HoldColor"  RRGGBB: its colour (magenta, or TEST_ITEM_COLOR when
//                                      built with it, when not given); after its first timer tick; while
//                                      the stylus is held down on it (tap-and-hold)
//   "Height", "TapHeight"              its height; the height it asks for after a tap
//   "Watermark" = "1"                  its left half shows the host's background
//   "Launch"                           what a tap starts, through ShellExecuteEx
//   "NoWindow" = "1"                   the entry gives no window
//   "Log"                              a host file that gets a line per event
//   "Fault"                            what goes wrong in the entry: "crash" (a write through
//                                      a null pointer), "abort", "exit" (exit(0)), "hang"
//                                      (it never returns), "screen" (it gives the host's
//                                      own window as its item window)
#include "platform/gdi.h"
#include "platform/module.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/today.h"
#include "platform/wide.h"
#include "platform/window.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

#ifndef TEST_ITEM_COLOR
#define TEST_ITEM_COLOR RGB(255, 0, 255)
#endif

struct ItemState {
    std::u16string Key;
    COLORREF Color = TEST_ITEM_COLOR;
    std::optional<COLORREF> TickColor;
    std::optional<COLORREF> HoldColor;
    DWORD Height = 20;
    std::optional<DWORD> TapHeight;
    bool Watermark = false;
    std::u16string Launch;
    std::string Log;
    bool Ticked = false;
    bool Held = false;
};

HINSTANCE Instance = nullptr;
// Grows with each window made, also when an item is initialised again, and is emptied only at
// detach.
std::vector<std::unique_ptr<ItemState>> States;
std::string LastLog; // kept for the events after the last window is gone

// Opens and closes the file for each line, so a line is in the file when the call returns and
// nothing has to stay open until the library is unloaded. An empty path means no log.
void Record(const std::string& log, const std::string& line)
{
    if (log.empty())
        return;
    std::ofstream out(log, std::ios::app);
    out << line << '\n';
}

// Declared after LastLog and therefore destroyed before it, so the destructor can still read the
// path.
struct Global {
    ~Global() { Record(LastLog, "global destroyed"); }
} TheGlobal;

// Gives nothing when the key or the value is missing, or when the text doesn't fit the buffer,
// since the query then fails.
std::optional<std::u16string> Value(const std::u16string& key, const char16_t* name)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return std::nullopt;
    WCHAR buffer[MAX_PATH] {};
    // In bytes, not characters, as the registry call counts.
    DWORD size = sizeof(buffer);
    DWORD type = 0;
    LONG result = RegQueryValueExW(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(handle);
    if (result != ERROR_SUCCESS)
        return std::nullopt;
    return std::u16string(buffer);
}

std::optional<COLORREF> ColorValue(const std::u16string& key, const char16_t* name)
{
    auto text = Value(key, name);
    if (!text)
        return std::nullopt;
    // "FF8000" reads as 0xFF8000; its bytes go to RGB as 255, 128 and 0, which gives the COLORREF
    // 0x0080FF, with red in the lowest byte.
    DWORD rgb = wcstoul(text->c_str(), nullptr, 16);
    return RGB(static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb));
}

std::optional<DWORD> NumberValue(const std::u16string& key, const char16_t* name)
{
    auto text = Value(key, name);
    if (!text)
        return std::nullopt;
    // Text that doesn't start with a number gives 0, not an empty result, so the caller's default
    // isn't used then.
    return static_cast<DWORD>(_wtol(text->c_str()));
}

// Null until InitializeItem has stored the pointer, which happens after the window is created.
ItemState* StateOf(HWND window)
{
    return reinterpret_cast<ItemState*>(GetWindowLongW(window, GWL_USERDATA));
}

void Paint(HWND window, ItemState& state)
{
    PAINTSTRUCT paint {};
    HDC context = BeginPaint(window, &paint);
    RECT client {};
    GetClientRect(window, &client);
    // Holding wins over ticking, and ticking over the plain colour; a state without a colour of
    // its own falls through to the next.
    COLORREF color = state.Held && state.HoldColor ? *state.HoldColor
        : state.Ticked && state.TickColor          ? *state.TickColor
                                                   : state.Color;
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(context, &client, brush);
    DeleteObject(brush);
    // Comes after the fill, which would otherwise cover it. The host draws through this window's
    // context before SendMessageW returns, so the structure can live on the stack. A client 240
    // wide gives columns 0 to 119.
    if (state.Watermark) {
        TODAYDRAWWATERMARKINFO watermark { context, { 0, 0, client.right / 2, client.bottom }, window };
        SendMessageW(GetParent(window), TODAYM_DRAWWATERMARK, 0, reinterpret_cast<LPARAM>(&watermark));
    }
    EndPaint(window, &paint);
    Record(state.Log, "paint");
}

LRESULT ItemProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ItemState* state = StateOf(window);
    // The messages sent while CreateWindowExW runs arrive before there is a state, and need the
    // default answer for the creation to go on.
    if (!state)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        Paint(window, *state);
        return 0;
    case WM_TIMER:
        // The timer keeps firing, but only its first tick is logged.
        if (!state->Ticked)
            Record(state->Log, "first tick");
        state->Ticked = true;
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN: {
        SHRGINFO gesture { sizeof(SHRGINFO), window, { LOWORD(lParam), HIWORD(lParam) }, SHRG_RETURNCMD };
        // The call returns once it is known whether the stylus stays down, so "hold" or "down" is
        // logged after that decision.
        state->Held = SHRecognizeGesture(&gesture) == GN_CONTEXTMENU;
        Record(state->Log, state->Held ? "hold" : "down");
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    case WM_LBUTTONUP:
        Record(state->Log, "up " + std::to_string(LOWORD(lParam)) + "," + std::to_string(HIWORD(lParam)));
        state->Held = false;
        // Only the wish changes here; the host learns of it with its next
        // WM_TODAYCUSTOM_QUERYREFRESHCACHE.
        if (state->TapHeight)
            state->Height = *state->TapHeight;
        if (!state->Launch.empty()) {
            SHELLEXECUTEINFO launch {};
            launch.cbSize = sizeof(launch);
            launch.nShow = SW_SHOW;
            launch.lpFile = state->Launch.c_str();
            ShellExecuteEx(&launch);
        }
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_TODAYCUSTOM_QUERYREFRESHCACHE: {
        auto* item = reinterpret_cast<TODAYLISTITEM*>(wParam);
        // TRUE means that the height changed. After a tap with "TapHeight" 70, a cyp of 30 becomes
        // 70 and the answer is TRUE; the next query finds them equal and gets FALSE.
        if (!item || item->cyp == state->Height)
            return FALSE;
        item->cyp = state->Height;
        Record(state->Log, "height " + std::to_string(state->Height));
        return TRUE;
    }
    case WM_DESTROY:
        // The state isn't freed here, so messages that still follow find it valid.
        Record(state->Log, "destroyed");
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// A real crash: the sanitizer build must not stop it first as undefined behaviour, since
// the host is to see the signal a crash gives; and an optimiser that can't see the pointer
// is null can't drop the store as undefined either.
__attribute__((no_sanitize("undefined"), noinline)) void StoreToNowhere()
{
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

HWND InitializeItem(TODAYLISTITEM* item, HWND host)
{
    auto state = std::make_unique<ItemState>();
    state->Key = std::u16string(u"Software\\Microsoft\\Today\\Items\\") + item->szName;
    state->Log = WideToUtf8(Value(state->Key, u"Log").value_or(u""));
    LastLog = state->Log;
    Record(state->Log, "entry " + WideToUtf8(item->szName));
    if (Value(state->Key, u"NoWindow") == u"1")
        return nullptr;
    std::u16string fault = Value(state->Key, u"Fault").value_or(u"");
    if (fault == u"crash")
        StoreToNowhere();
    if (fault == u"abort")
        std::abort();
    if (fault == u"exit")
        std::exit(0);
    while (fault == u"hang")
        pause();
    if (fault == u"screen")
        return host;
    state->Color = ColorValue(state->Key, u"Color").value_or(state->Color);
    state->TickColor = ColorValue(state->Key, u"TickColor");
    state->HoldColor = ColorValue(state->Key, u"HoldColor");
    state->Height = NumberValue(state->Key, u"Height").value_or(state->Height);
    state->TapHeight = NumberValue(state->Key, u"TapHeight");
    state->Watermark = Value(state->Key, u"Watermark") == u"1";
    state->Launch = Value(state->Key, u"Launch").value_or(u"");

    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = ItemProc;
    windowClass.hInstance = Instance;
    windowClass.lpszClassName = u"HostTestItem";
    RegisterClassW(&windowClass); // a second item finds it registered
    RECT screen {};
    GetClientRect(host, &screen);
    HWND window = CreateWindowExW(0, u"HostTestItem", item->szName, WS_CHILD | WS_VISIBLE, 0, 0, screen.right,
        static_cast<int>(state->Height), host, nullptr, Instance, nullptr);
    SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(state.get()));
    SetTimer(window, 1, 1000, nullptr);
    States.push_back(std::move(state));
    return window;
}

BOOL Entry(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        Instance = instance;
    // The windows must be gone by now, since they point into States. The global's destructor runs
    // after this, when the library is unloaded.
    if (reason == DLL_PROCESS_DETACH) {
        Record(LastLog, "detach");
        States.clear();
    }
    return TRUE;
}

// The host looks the item entry up by this number, not by a name.
const LibraryExport Exports[] = { LIBRARY_EXPORT(240, InitializeItem) };

} // namespace

DECLARE_LIBRARY(Entry, Exports, nullptr);
