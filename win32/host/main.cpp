// today-win32: the Today screen for the Win32 build of an item. Loads one item library,
// shows it at the top of a screen window over its background, lets its first timer pass,
// puts the stylus where asked, and writes what the screen shows to a PNG file.
#include "Background.h"
#include "ComApartment.h"
#include "CommandLine.h"
#include "DialogGuard.h"
#include "Display.h"
#include "ImagingServer.h"
#include "ItemRegistration.h"
#include "MessageLoop.h"
#include "MessageText.h"
#include "PngWriter.h"
#include "ScreenWindow.h"
#include "ShellReadyEvent.h"
#include "Stylus.h"
#include "TodayItem.h"

#include <cstdio>

namespace {

constexpr int Failed = 1;
constexpr int BadUsage = 2;

constexpr const wchar_t* ItemName = L"Ovalmere";
// The item's clock ticks once a second; a busy machine may be slow to start it.
constexpr DWORD FirstTimerDeadline = 20000;

int Fail(const std::string& message, int code)
{
    std::fprintf(stderr, "today-win32: %s\n", message.c_str());
    return code;
}

// Lets the item finish what a message started: its painting, and a new height it may ask for.
void Settle(TodayItem& item, int width)
{
    DispatchUntilEmpty();
    if (item.QueryRefresh()) {
        item.LayOut(width);
        DispatchUntilEmpty();
    }
}

int Render(const HostOptions& options)
{
    if (auto display = CheckDisplay(options.Screen, options.Dpi); !display)
        return Fail(display.Error(), Failed);
    auto com = ComApartment::Enter();
    if (!com)
        return Fail(com.Error(), Failed);
    // Registered for the whole run, so that the item's CoCreateInstance finds it.
    const ImagingServer imaging;
    if (FAILED(imaging.Result()))
        return Fail("cannot register the imaging service (" + ResultCode(imaging.Result()) + ")", Failed);
    if (auto registered = RegisterItem(ItemName, options.DllValue); !registered)
        return Fail(registered.Error(), Failed);
    auto ready = AnnounceShellReady();
    if (!ready)
        return Fail(ready.Error(), Failed);
    auto background = Background::Load(options.Background, options.Screen.cx, options.Screen.cy);
    if (!background)
        return Fail(background.Error(), Failed);
    // The library before the screen, so that the screen's window, and the item's with it,
    // is destroyed before the library is freed.
    auto item = TodayItem::Load(options.Dll, ItemName, options.DllValue, options.Time);
    if (!item)
        return Fail(item.Error(), Failed);
    auto screen = ScreenWindow::Make(std::move(*background), options.Screen);
    if (!screen)
        return Fail(screen.Error(), Failed);
    auto dialogs = DialogGuard::Install();
    if (!dialogs)
        return Fail(dialogs.Error(), Failed);
    if (auto started = (*item)->Start((*screen)->Window()); !started)
        return Fail(started.Error(), Failed);
    const HWND itemWindow = (*item)->Window();

    // NOTE: The item draws the time it shows at its first tick, so the screen is read only
    // after that.
    if (!DispatchUntilTimer(itemWindow, FirstTimerDeadline))
        return Fail(
            "the item's window had no timer within " + std::to_string(FirstTimerDeadline / 1000) + " s", Failed);
    Settle(**item, options.Screen.cx);
    for (POINT tap : options.Taps) {
        if (PostTap((*screen)->Window(), itemWindow, tap))
            Settle(**item, options.Screen.cx);
    }
    // The gesture recogniser waits out the hold time from the queue itself.
    if (options.Press && PostPress((*screen)->Window(), itemWindow, *options.Press))
        Settle(**item, options.Screen.cx);

    for (const std::string& said : (*dialogs)->Closed())
        Fail("closed a dialog the item opened: " + said, 0);
    UpdateWindow((*screen)->Window());
    UpdateWindow(itemWindow);
    auto picture = (*screen)->Capture();
    if (!picture)
        return Fail(picture.Error(), Failed);
    if (auto written = WritePng(options.Output, **picture); !written)
        return Fail(written.Error(), Failed);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // Before anything asks the display, so that it answers the configured dots per inch.
    SetProcessDPIAware();
    const std::vector<std::wstring_view> arguments(argv + 1, argv + argc);
    auto options = ParseCommandLine(arguments);
    if (!options)
        return Fail(options.Error(), BadUsage);
    if (options->Help) {
        std::fputs(HostUsage, stdout);
        return 0;
    }
    return Render(*options);
}
