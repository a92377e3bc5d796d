/*
 * Registers a window class for each test and afterwards removes its windows, queued messages and
 * the class. The system calls Procedure without an object, so SetUp puts the running fixture in
 * Current, and Procedure reaches Messages and Handlers through it. Each message is recorded first,
 * then answered by its handler or by DefWindowProcW; Log and WindowsThatGot pick from that record.
 */
#include "WindowFixture.h"

#include "platform/device.h"
#include "platform/gdi.h"

#include <algorithm>

namespace {
WindowFixture* Current = nullptr;
}

void WindowFixture::SetUp()
{
    Device::SetScreen({ 240, 320, 96, 96 });
    Current = this;
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = &WindowFixture::Procedure;
    windowClass.lpszClassName = ClassName;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    ASSERT_NE(RegisterClassW(&windowClass), 0);
}

void WindowFixture::TearDown()
{
    // Handlers go first, so the messages sent by destroying the windows get the default answer and
    // no test's lambda runs on locals that are gone.
    Handlers.clear();
    for (HWND window : TopWindows) {
        // A test may have destroyed the window itself.
        if (IsWindow(window))
            DestroyWindow(window);
    }
    // Ends a press a test left, then drops whatever is still queued.
    Device::ReleaseStylus(0, 0);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) { }
    Device::SetInputWaiter({});
    Device::SetGestureSettings({});
    // Succeeds only when no window of the class is left, so it comes after the destroying.
    EXPECT_TRUE(UnregisterClassW(ClassName, nullptr));
    Current = nullptr;
}

HWND WindowFixture::CreateTop(RECT rect, DWORD style)
{
    HWND window = CreateWindowExW(0, ClassName, u"top", style, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
    TopWindows.push_back(window);
    return window;
}

HWND WindowFixture::CreateChild(HWND parent, RECT rect, int id, DWORD style)
{
    return CreateWindowExW(0, ClassName, u"child", style, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
}

void WindowFixture::Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
}

std::vector<Received> WindowFixture::Log(std::initializer_list<UINT> messages) const
{
    std::vector<Received> wanted;
    std::copy_if(Messages.begin(), Messages.end(), std::back_inserter(wanted),
        [&](const Received& r) { return std::find(messages.begin(), messages.end(), r.Message) != messages.end(); });
    return wanted;
}

std::vector<HWND> WindowFixture::WindowsThatGot(UINT message) const
{
    std::vector<HWND> windows;
    for (const Received& r : Log({ message }))
        windows.push_back(r.Window);
    return windows;
}

LRESULT WindowFixture::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Received received { window, message, wParam, lParam };
    if (!Current)
        return DefWindowProcW(window, message, wParam, lParam);
    // Recorded before the handler runs, so messages the handler itself causes come later in the
    // log.
    Current->Messages.push_back(received);
    auto handler = Current->Handlers.find(message);
    if (handler != Current->Handlers.end())
        return handler->second(received);
    return DefWindowProcW(window, message, wParam, lParam);
}
