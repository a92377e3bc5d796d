// A fixture that runs the clock plug-in the way the Today screen does: a host window of
// its own that answers the item's background requests, the library loaded into it from
// the build, and a device root with the item's registry value, settings file and skin.
#pragma once

#include "support/DeviceRootFixture.h"
#include "support/LiveObjectsText.h"

#include "library/TodayItem.h"

#include "platform/gdi.h"
#include "platform/module.h"
#include "platform/owners.h"
#include "platform/testing.h"
#include "platform/today.h"

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// Screen pixels are 0x00RRGGBB.
using Pixel = std::uint32_t;

class ItemFixture : public DeviceRootFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The screen (240 wide, 320 high) and its dots per inch on both axes; to be set before
    // Load, since the item reads them when it is made.
    void SetDpi(int dpi);

    // The settings file "Ovalmere.txt" in the install folder: "[Main]" and these lines.
    void WriteSettings(const std::vector<std::string>& lines);

    // A skin in the install folder's "Skins\<name>": PNG files by file name ("back.png",
    // "0.png" …) and the skin file's lines.
    void WriteSkin(std::u16string_view name, const std::map<std::string, std::string>& pngFiles,
        const std::vector<std::string>& skinLines);

    // A script in the device root that appends a line to launches.log with its own name and
    // how many arguments it got, and exits at once.
    void WriteLaunchScript(std::u16string_view devicePath);
    // The lines of launches.log, once it has that many (waiting up to a minute).
    std::vector<std::string> Launches(std::size_t expected);
    // How many programs the platform has started since the test began: a launch is counted
    // as it starts, so a test knows at once that nothing more was started.
    std::size_t StartedPrograms() const;
    std::string HostPathText(std::u16string_view devicePath) const;

    // Loads the plug-in as the Today screen does (TodayItem), its record naming the
    // registered library; frees it.
    void Load();
    void Unload();
    // The item initialisation entry (ItemEntryOrdinal) with the host window, then what the
    // host does next: ask for the item's height, give the window that height and paint.
    HWND Initialize();
    // The refresh query with a record whose height starts at cyp; its answer.
    LRESULT QueryRefresh(TODAYLISTITEM& record);
    // The height the item reports to the refresh query (of the item window, or another).
    LONG ReportedHeight() { return ReportedHeightOf(Item); }
    LONG ReportedHeightOf(HWND window);

    // Delivers every message there is, without waiting for timers.
    void Pump();
    Pixel ScreenPixel(int x, int y) const;

public:
    static constexpr const char16_t* InstallFolder = u"\\Program Files\\Ovalmere\\";
    // The library's device path, as the registry gives it.
    static constexpr const char16_t* RegisteredLibrary = u"\\Program Files\\Ovalmere\\Ovalmere.dll";
    static constexpr int ScreenWidth = 240;
    static constexpr int ScreenHeight = 320;
    // What the host paints: its own window, and the background the item asks for.
    static constexpr COLORREF HostColor = RGB(0x20, 0x30, 0x40);
    static constexpr COLORREF WatermarkColor = RGB(0x10, 0x80, 0x10);
    static constexpr Pixel HostPixel = 0x203040;
    static constexpr Pixel WatermarkPixel = 0x108010;

protected:
    HWND Host = nullptr;
    HMODULE Library = nullptr; // the module of Loaded
    HWND Item = nullptr;
    int WatermarkRequests = 0;
    TODAYDRAWWATERMARKINFO LastWatermark {};

private:
    std::size_t StartedBefore = 0;
    static LRESULT HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    std::unique_ptr<TodayItem> Loaded;
    KernelHandle ShellReady;
    GdiObjectOf<HBRUSH> HostBrush;
    GdiObjectOf<HBRUSH> WatermarkBrush;
};
