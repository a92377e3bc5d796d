/*
 * Plays the Today screen for tests: SetUp pins the clock, registers the item's library and opens a
 * host window, and TearDown takes this down again. Load brings in the library, Initialize has it
 * make its window in the host, and Unload lets it go, so they are called in that order. Posted
 * messages wait until Pump dispatches them, and requests for the watermark reach HostProcedure,
 * which records them in the current fixture.
 */
#include "ItemFixture.h"

#include "platform/device.h"
#include "platform/sync.h"
#include "platform/wide.h"
#include "platform/window.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

constexpr const char16_t* HostClass = u"TestTodayHost";
// HostProcedure is a plain callback without a this pointer and reaches the fixture through here.
// SetUp sets it before the host window exists, and TearDown clears it after the window is gone.
ItemFixture* Current = nullptr;

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

} // namespace

void ItemFixture::SetUp()
{
    DeviceRootFixture::SetUp();
    Current = this;
    StartedBefore = Testing::StartedProgramCount();
    SetDpi(96);
    // A press becomes a tap-and-hold quickly, so that presses don't hold the tests up.
    Device::SetGestureSettings({ std::chrono::milliseconds(20), 5 });
    Device::PinClock(MakeTime(2010, 3, 5, 12, 34));
    SetRegistryText(u"Software\\Microsoft\\Today\\Items\\Ovalmere", u"DLL", RegisteredLibrary);
    // Manual reset and already set: a wait on it returns at once and leaves it set.
    ShellReady.reset(CreateEventW(nullptr, TRUE, TRUE, ShellReadyEventName));

    HostBrush.reset(CreateSolidBrush(HostColor));
    WatermarkBrush.reset(CreateSolidBrush(WatermarkColor));
    WNDCLASSW hostClass {};
    hostClass.lpfnWndProc = &ItemFixture::HostProcedure;
    hostClass.hbrBackground = HostBrush.get();
    hostClass.lpszClassName = HostClass;
    ASSERT_NE(RegisterClassW(&hostClass), 0);
    Host = CreateWindowExW(
        0, HostClass, u"Today", WS_VISIBLE, 0, 0, ScreenWidth, ScreenHeight, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(Host, nullptr);
    Pump();
}

void ItemFixture::TearDown()
{
    // A press that a test left down ends first, so that its messages run while the item's library
    // is still loaded.
    Device::ReleaseStylus(0, 0);
    Pump();
    if (Loaded)
        Unload();
    // A class can't be unregistered while a window of it exists, and the class refers to
    // HostBrush, so the window goes first, then the class, then the brush.
    DestroyWindow(Host);
    EXPECT_TRUE(UnregisterClassW(HostClass, nullptr));
    HostBrush.reset();
    WatermarkBrush.reset();
    ShellReady.reset();
    Device::SetGestureSettings({});
    Current = nullptr;
    DeviceRootFixture::TearDown();
}

void ItemFixture::SetDpi(int dpi)
{
    Device::SetScreen({ ScreenWidth, ScreenHeight, dpi, dpi });
    // A new screen starts black; the host paints itself on it again.
    if (Host) {
        InvalidateRect(Host, nullptr, TRUE);
        Pump();
    }
}

void ItemFixture::WriteSettings(const std::vector<std::string>& lines)
{
    WriteDeviceFile(std::u16string(InstallFolder) + u"Ovalmere.txt", "[Main]\r\n" + Lines(lines));
}

void ItemFixture::WriteSkin(std::u16string_view name, const std::map<std::string, std::string>& pngFiles,
    const std::vector<std::string>& skinLines)
{
    std::u16string folder = std::u16string(InstallFolder) + u"Skins\\" + std::u16string(name) + u"\\";
    for (const auto& [file, bytes] : pngFiles)
        WriteDeviceFile(folder + Utf8ToWide(file), bytes);
    WriteDeviceFile(folder + u"skin.txt", "[Main]\r\n" + Lines(skinLines));
}

std::string ItemFixture::HostPathText(std::u16string_view devicePath) const
{
    return Device::HostPath(devicePath).string();
}

void ItemFixture::WriteLaunchScript(std::u16string_view devicePath)
{
    // A run of the script adds one line with its file name and the number of arguments: started as
    // calc.exe with two arguments, it adds "calc.exe 2".
    WriteDeviceFile(devicePath, "#!/bin/sh\necho \"${0##*/} $#\" >> '" + (Root / "launches.log").string() + "'\n");
    std::filesystem::permissions(Device::HostPath(devicePath), std::filesystem::perms::owner_all);
}

std::vector<std::string> ItemFixture::Launches(std::size_t expected)
{
    // Started programs run beside the test: on a busy machine they can take a while.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::vector<std::string> lines;
    do {
        lines.clear();
        std::ifstream log(Root / "launches.log");
        for (std::string line; std::getline(log, line);)
            lines.push_back(line);
        // With expected 0 the first reading is returned at once. Otherwise the log is read afresh
        // until it has enough lines or the time is up, and then whatever it holds is returned.
        if (lines.size() >= expected)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return lines;
}

std::size_t ItemFixture::StartedPrograms() const
{
    return Testing::StartedProgramCount() - StartedBefore;
}

void ItemFixture::Load()
{
    auto loaded = TodayItem::Load(u"Ovalmere", RegisteredLibrary, Utf8ToWide(OVALMERE_LIBRARY));
    ASSERT_TRUE(loaded) << loaded.Error();
    Loaded = std::move(*loaded);
    Library = Loaded->Module();
}

void ItemFixture::Unload()
{
    // Kept because the old handle is still needed for the check: once the item is destroyed, its
    // entry must not be found there any more.
    HMODULE freed = Library;
    Loaded.reset();
    EXPECT_EQ(GetProcAddressW(freed, MAKEINTRESOURCE(ItemEntryOrdinal)), nullptr) << "freed with its item";
    Library = nullptr;
    Item = nullptr;
}

HWND ItemFixture::Initialize()
{
    EXPECT_TRUE(Loaded) << "the library is loaded first";
    if (!Loaded)
        return nullptr;
    auto started = Loaded->Initialize(Host);
    EXPECT_TRUE(started) << started.Error();
    Item = Loaded->Window();
    if (Item) {
        Loaded->QueryRefresh();
        MoveWindow(Item, 0, 0, ScreenWidth, Loaded->Height(), TRUE);
        Pump();
    }
    return Item;
}

LRESULT ItemFixture::QueryRefresh(TODAYLISTITEM& record)
{
    return SendMessageW(Item, WM_TODAYCUSTOM_QUERYREFRESHCACHE, reinterpret_cast<WPARAM>(&record), 0);
}

LONG ItemFixture::ReportedHeightOf(HWND window)
{
    // Zeroed, so a window that doesn't fill in the record reports the height 0.
    TODAYLISTITEM record {};
    SendMessageW(window, WM_TODAYCUSTOM_QUERYREFRESHCACHE, reinterpret_cast<WPARAM>(&record), 0);
    return static_cast<LONG>(record.cyp);
}

void ItemFixture::Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
}

Pixel ItemFixture::ScreenPixel(int x, int y) const
{
    // Rows follow one another: at a ScreenWidth of 240, (3, 2) is the pixel at 483.
    return Device::ScreenPixels()[y * ScreenWidth + x];
}

LRESULT ItemFixture::HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == TODAYM_DRAWWATERMARK && Current) {
        auto* watermark = reinterpret_cast<TODAYDRAWWATERMARKINFO*>(lParam);
        ++Current->WatermarkRequests;
        // Copied, since the sender's record can be gone once the message is handled.
        Current->LastWatermark = *watermark;
        FillRect(watermark->hdc, &watermark->rc, Current->WatermarkBrush.get());
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
