/*
 * Tests the platform's window calls through the recording fixture: classes, creation, destruction,
 * stored values, visibility and screen geometry. A test usually makes a host with children, sets a
 * handler if it needs to act in the middle of a message, makes the call, and then compares
 * results, last error and recorded messages. The order of the record matters, as several tests
 * read from it which window was told first.
 */
#include "WindowFixture.h"

#include "platform/device.h"
#include "platform/gdi.h"
#include "window/WindowGeometry.h"

#include <functional>

// The platform's internals that these tests drive.
using namespace Platform;

namespace {

class Windows : public WindowFixture { };

// Leaves no trace in the fixture's record, unlike the fixture's own procedure, so windows of a
// class registered with it don't mix into what a test reads there.
LRESULT Quiet(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

TEST_F(Windows, ClassesAreKnownByNameAndInstance)
{
    WNDCLASSW again {};
    again.lpfnWndProc = &Quiet;
    // Differs from the fixture's class name in case only, so the refusal shows that names are
    // compared without regard to case.
    again.lpszClassName = u"recordingwindow";
    EXPECT_EQ(RegisterClassW(&again), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

    // The copy has a new name, so the one thing left to refuse is the extra window bytes.
    WNDCLASSW extra = again;
    extra.lpszClassName = u"Extra";
    extra.cbWndExtra = 4;
    EXPECT_EQ(RegisterClassW(&extra), 0);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);

    // A made-up handle that serves as part of the key: the same name can be registered once more
    // under another instance. It is never used as a real module.
    auto otherInstance = reinterpret_cast<HINSTANCE>(0x1234);
    again.hInstance = otherInstance;
    ASSERT_NE(RegisterClassW(&again), 0);
    HWND other = CreateWindowExW(0, u"RECORDINGWINDOW", u"", 0, 0, 0, 1, 1, nullptr, nullptr, otherInstance, nullptr);
    EXPECT_NE(other, nullptr);
    EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);

    // The window made above still uses the class, so it can't go yet. After DestroyWindow the same
    // call succeeds, and a second one finds no class.
    EXPECT_FALSE(UnregisterClassW(ClassName, otherInstance));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(other);
    EXPECT_TRUE(UnregisterClassW(ClassName, otherInstance));
    EXPECT_FALSE(UnregisterClassW(ClassName, otherInstance));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
    // The fixture registered the same name with a null instance and that class still exists, so
    // this failure shows that the lookup doesn't fall back to it.
    EXPECT_EQ(CreateWindowExW(0, ClassName, u"", 0, 0, 0, 1, 1, nullptr, nullptr, otherInstance, nullptr), nullptr);
}

TEST_F(Windows, CreationSendsCreateAndPlacesChildrenInTheirParent)
{
    HWND host = CreateTop({ 5, 7, 245, 327 });
    HWND item = CreateChild(host, { 0, 40, 240, 70 }, 13);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(WindowsThatGot(WM_CREATE), (std::vector<HWND> { host, item }));

    EXPECT_EQ(GetParent(item), host);
    EXPECT_EQ(GetParent(host), nullptr);
    EXPECT_EQ(GetWindowLongW(item, GWL_ID), 13);
    EXPECT_EQ(GetWindowLongW(item, GWL_STYLE), static_cast<LONG_PTR>(WS_CHILD | WS_VISIBLE));
    RECT rect;
    ASSERT_TRUE(GetClientRect(item, &rect));
    EXPECT_EQ(
        (std::vector<LONG> { rect.left, rect.top, rect.right, rect.bottom }), (std::vector<LONG> { 0, 0, 240, 30 }));
    // The child's place is relative to its parent, the window rectangle to the screen. The host
    // starts at 5, 7, so left is 5 + 0 = 5, top 7 + 40 = 47, right 5 + 240 = 245 and bottom 7 + 70
    // = 77.
    ASSERT_TRUE(GetWindowRect(item, &rect));
    EXPECT_EQ(
        (std::vector<LONG> { rect.left, rect.top, rect.right, rect.bottom }), (std::vector<LONG> { 5, 47, 245, 77 }));

    // A child style without a parent is refused.
    EXPECT_EQ(CreateWindowExW(0, ClassName, u"", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(Windows, CreateSeesItsRecord)
{
    int creationData = 0;
    CREATESTRUCTW seen {};
    Handlers[WM_CREATE] = [&](const Received& r) {
        // The record is copied because its address holds good only during the message. The host's
        // creation fills the copy too, and the item's then overwrites it, so the checks below see
        // the item.
        seen = *reinterpret_cast<const CREATESTRUCTW*>(r.LParam);
        return LRESULT { 0 };
    };
    HWND host = CreateTop({ 0, 0, 240, 320 });
    HWND item = CreateWindowExW(
        0, ClassName, u"item", WS_CHILD, 3, 4, 50, 60, host, reinterpret_cast<HMENU>(13), nullptr, &creationData);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(seen.lpCreateParams, &creationData);
    EXPECT_EQ(seen.hwndParent, host);
    EXPECT_EQ(seen.hMenu, reinterpret_cast<HMENU>(13));
    EXPECT_EQ((std::vector<int> { seen.x, seen.y, seen.cx, seen.cy }), (std::vector<int> { 3, 4, 50, 60 }));
    EXPECT_EQ(std::u16string(seen.lpszName), u"item");
}

TEST_F(Windows, RefusingCreateDestroysTheWindowAgain)
{
    // Answering WM_CREATE with -1 refuses the window: creation returns null, but the window still
    // gets one WM_DESTROY, from which the test learns its handle.
    Handlers[WM_CREATE] = [](const Received&) { return LRESULT { -1 }; };
    EXPECT_EQ(CreateTop({ 0, 0, 10, 10 }), nullptr);
    std::vector<Received> destroyed = Log({ WM_DESTROY });
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_FALSE(IsWindow(destroyed[0].Window));
}

TEST_F(Windows, DestroyingGoesChildrenFirstAndEveryOldHandleIsRefused)
{
    HWND host = CreateTop({ 0, 0, 240, 320 });
    HWND item = CreateChild(host, { 0, 0, 240, 40 });
    HWND inner = CreateChild(item, { 0, 0, 10, 10 });
    HWND sibling = CreateChild(host, { 0, 40, 240, 80 });
    // A timer and a posted message are left waiting on a child. Both must go when the host is
    // destroyed, which the timer and queue checks below confirm.
    SetTimer(item, 1, 1000, nullptr);
    PostMessageW(item, WM_USER, 0, 0);
    Handlers[WM_DESTROY] = [](const Received& r) {
        EXPECT_TRUE(IsWindow(r.Window)) << "a window is still live while it is told of its end";
        EXPECT_FALSE(DestroyWindow(r.Window)) << "a window being destroyed can't be destroyed again";
        return LRESULT { 0 };
    };

    ASSERT_TRUE(DestroyWindow(host));
    // The walk is depth first, with siblings in the order they were made: inner before item, then
    // sibling, and the host last.
    EXPECT_EQ(WindowsThatGot(WM_DESTROY), (std::vector<HWND> { inner, item, sibling, host }));
    EXPECT_FALSE(Device::NextTimerDue().has_value());
    MSG message;
    EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_REMOVE));

    // A new window may take the old one's slot; the old handle still reaches nothing.
    HWND next = CreateTop({ 0, 0, 240, 320 });
    // Marks the new window, so that a write through the old handle would show.
    SetWindowLongW(next, GWL_USERDATA, 77);
    RECT rect {};
    PAINTSTRUCT paint {};
    EXPECT_FALSE(IsWindow(host));
    // Each entry returns true if the dead handle had an effect. Where the plain result can't tell,
    // more is asked: SetWindowLongW returns 0 for a failure and also for an old value of 0, so the
    // last error decides, and SendMessageW may return 0 from a real window, so the record is
    // searched too. GetMessageW reports an error as -1, so any other value counts as an effect.
    std::vector<std::pair<const char*, std::function<bool()>>> calls {
        { "DestroyWindow", [&] { return DestroyWindow(host) != 0; } },
        { "SetWindowLong", [&] { return SetWindowLongW(host, GWL_USERDATA, 5) != 0 || GetLastError() == 0; } },
        { "GetWindowLong", [&] { return GetWindowLongW(host, GWL_USERDATA) != 0; } },
        { "SendMessage", [&] { return SendMessageW(host, WM_USER, 0, 0) != 0 || !Log({ WM_USER }).empty(); } },
        { "PostMessage", [&] { return PostMessageW(host, WM_USER, 0, 0) != 0; } },
        { "GetClientRect", [&] { return GetClientRect(host, &rect) != 0; } },
        { "GetWindowRect", [&] { return GetWindowRect(host, &rect) != 0; } },
        { "MoveWindow", [&] { return MoveWindow(host, 0, 0, 1, 1, TRUE) != 0; } },
        { "ShowWindow", [&] { return ShowWindow(host, SW_HIDE) != 0 || !IsWindowVisible(next); } },
        { "UpdateWindow", [&] { return UpdateWindow(host) != 0; } },
        { "InvalidateRect", [&] { return InvalidateRect(host, nullptr, TRUE) != 0; } },
        { "BeginPaint", [&] { return BeginPaint(host, &paint) != nullptr; } },
        { "EndPaint", [&] { return EndPaint(host, &paint) != 0; } },
        { "SetTimer", [&] { return SetTimer(host, 1, 10, nullptr) != 0; } },
        { "GetParent", [&] { return GetParent(item) != nullptr; } },
        { "GetMessage", [&] { return GetMessageW(&message, host, 0, 0) != -1; } },
    };
    for (auto& [name, call] : calls) {
        // Cleared before each call, so that an error left by the previous entry can't pass for
        // this one's.
        SetLastError(0);
        EXPECT_FALSE(call()) << name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE) << name;
    }
    EXPECT_EQ(GetWindowLongW(next, GWL_USERDATA), 77);
    EXPECT_TRUE(IsWindowVisible(next));
}

TEST_F(Windows, UserDataHoldsAPointer)
{
    HWND window = CreateTop({ 0, 0, 10, 10 });
    EXPECT_EQ(GetWindowLongW(window, GWL_USERDATA), 0);
    // A real address needs the full width of LONG_PTR; a 32-bit slot would cut it short on a
    // 64-bit host.
    static int object;
    auto pointer = reinterpret_cast<LONG_PTR>(&object);
    EXPECT_EQ(SetWindowLongW(window, GWL_USERDATA, pointer), 0);
    // The call before returned the old value, 0, which is also the failure result, so the last
    // error is what shows success.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(SetWindowLongW(window, GWL_USERDATA, 0), pointer);
    EXPECT_EQ(SetWindowLongW(window, 1234, 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(Windows, VisibilityFollowsTheAncestors)
{
    HWND host = CreateTop({ 0, 0, 240, 320 }, 0);
    HWND item = CreateChild(host, { 0, 0, 240, 40 });
    EXPECT_FALSE(IsWindowVisible(item));
    // ShowWindow returns whether the window was visible before, not whether the call worked: false
    // for the hidden host here, true for the item below.
    EXPECT_FALSE(ShowWindow(host, SW_SHOWNORMAL));
    // The item had its own visible style from the start; showing the host is enough to make it
    // visible.
    EXPECT_TRUE(IsWindowVisible(item));
    EXPECT_TRUE(ShowWindow(item, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(item));
    EXPECT_TRUE(IsWindowVisible(host));
}

TEST_F(Windows, SystemMetricsAreTheScreensSize)
{
    Device::SetScreen({ 480, 640, 192, 192 });
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 480);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(42), 0);
}

TEST_F(Windows, GeometryForGdiIsCutByTheAncestorsAndTheScreen)
{
    HWND host = CreateTop({ 10, 20, 250, 340 });
    HWND item = CreateChild(host, { 200, 10, 300, 40 });
    HWND hidden = CreateChild(host, { 0, 0, 10, 10 }, 0, WS_CHILD);
    POINT origin {};
    RECT clip {};
    // The item starts at 10 + 200 = 210 and 20 + 10 = 30. It would reach right to 310, but the
    // host ends at 250 and the screen at 240, so the clip stops at 240. Its bottom, 20 + 40 = 60,
    // is cut by neither.
    ASSERT_TRUE(WindowScreenGeometry(item, origin, clip));
    EXPECT_EQ((std::vector<LONG> { origin.x, origin.y }), (std::vector<LONG> { 210, 30 }));
    EXPECT_EQ(
        (std::vector<LONG> { clip.left, clip.top, clip.right, clip.bottom }), (std::vector<LONG> { 210, 30, 240, 60 }));
    // A hidden window still has geometry, with an empty clip; a destroyed one makes the call fail.
    ASSERT_TRUE(WindowScreenGeometry(hidden, origin, clip));
    EXPECT_EQ(clip.right - clip.left, 0) << "a hidden window draws nowhere";
    DestroyWindow(item);
    EXPECT_FALSE(WindowScreenGeometry(item, origin, clip));
}

TEST_F(Windows, AWindowBeingDestroyedTakesNoNewChildren)
{
    HWND host = CreateTop({ 0, 0, 240, 320 });
    HWND item = CreateChild(host, { 0, 0, 240, 40 });
    std::vector<HWND> late;
    Handlers[WM_DESTROY] = [&](const Received&) {
        // Runs for the item and again for the host. Both attempts fail, so the host already
        // refuses children while its first child is being told, and the walk can't gain windows
        // behind it.
        late.push_back(CreateChild(host, { 0, 0, 5, 5 }));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
        return LRESULT { 0 };
    };
    DestroyWindow(host);
    EXPECT_EQ(late, (std::vector<HWND> { nullptr, nullptr }));
    EXPECT_EQ(WindowsThatGot(WM_DESTROY), (std::vector<HWND> { item, host }));
}

TEST_F(Windows, AChildBeingDestroyedMayDestroyItsParent)
{
    HWND host = CreateTop({ 0, 0, 240, 320 });
    HWND item = CreateChild(host, { 0, 0, 240, 40 });
    HWND other = CreateChild(host, { 0, 40, 240, 80 });
    Handlers[WM_DESTROY] = [&](const Received& r) {
        // Only the item's message starts the second destruction. It runs to its end inside the
        // first, taking the other child and the host, and the item is not told twice.
        if (r.Window == item) {
            EXPECT_TRUE(DestroyWindow(host));
        }
        return LRESULT { 0 };
    };
    EXPECT_TRUE(DestroyWindow(item));
    EXPECT_EQ(WindowsThatGot(WM_DESTROY), (std::vector<HWND> { item, other, host }));
    for (HWND window : { host, item, other })
        EXPECT_FALSE(IsWindow(window));
}
