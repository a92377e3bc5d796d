/*
 * Drives a TodayItemBase with messages and stylus input and checks which operation each one
 * reaches, what it answers and what lands on the screen. RecordingItem overrides the operations
 * and writes each call as text to the fixture's log, while a host window stores the background
 * requests it gets and paints them green. A test normally calls CreateItem first, which makes the
 * window and empties the log, then sends messages directly or pumps the queue, and compares the
 * log with the expected calls. The host stands 20 pixels from the screen's left edge, so screen x
 * is item x plus 20.
 */
#include "1-today/TodayItemBase.h"

#include "platform/device.h"
#include "platform/gdi.h"
#include "platform/shell.h"
#include "platform/sync.h"
#include "platform/window.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr const WCHAR* ItemClass = u"WexaTodayClass";
// TearDown unregisters the item's class under this same instance, so a class left by one test
// doesn't reach the next.
const auto Instance = reinterpret_cast<HINSTANCE>(0x5151);
// Pixels read back as 0xRRGGBB, while a COLORREF keeps red in its low byte: RGB(255, 0, 0) is
// 0x0000FF as a COLORREF but is compared here as 0xFF0000.
constexpr std::uint32_t Green = 0x00FF00;
constexpr std::uint32_t Red = 0xFF0000;

// Gives text such as "OnTapMove(1,3,65535)". Arguments are unsigned 64-bit, so a bool prints as 0
// or 1, and signed values such as an LPARAM need a cast at the caller, since braces refuse a
// narrowing conversion.
std::string Call(const char* name, std::initializer_list<std::uint64_t> arguments = {})
{
    std::string text = std::string(name) + "(";
    for (std::uint64_t a : arguments) {
        // Right after the opening bracket no comma is due, so a call without arguments stays
        // "OnInit()".
        if (text.back() != '(')
            text += ',';
        text += std::to_string(a);
    }
    return text + ")";
}

// Records every operation with its arguments, in a log that outlives it, and answers as
// told.
class RecordingItem final : public TodayItemBase {
public:
    RecordingItem(std::vector<std::string>& log)
        : TodayItemBase(Instance)
        , Log(log)
    {
    }

    void OnInit() override { Log.push_back(Call("OnInit")); }
    void OnDestroy() override { Log.push_back(Call("OnDestroy")); }
    void OnPaint(HDC context) override
    {
        // Logs only whether there was a context, because the handle's value can't be known in
        // advance.
        Log.push_back(Call("OnPaint", { context != nullptr }));
        RECT client;
        GetClientRect(ItemWindow, &client);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(context, &client, red);
        DeleteObject(red);
    }
    void OnEraseBackground(HDC context) override
    {
        Log.push_back(Call("OnEraseBackground", { reinterpret_cast<std::uintptr_t>(context) }));
        // The base's erasing is opt-in, so a test that looks only at the log doesn't also send
        // requests to the host.
        if (AskForWatermark)
            TodayItemBase::OnEraseBackground(context);
    }
    void OnQueryRefreshCache(TODAYLISTITEM* item, BOOL* answer) override
    {
        // Logged before RefreshAnswer is applied, so the log shows the answer the base had
        // prepared and the sender sees the changed one.
        Log.push_back(Call("OnQueryRefreshCache", { reinterpret_cast<std::uintptr_t>(item), std::uint64_t(*answer) }));
        if (RefreshAnswer)
            *answer = *RefreshAnswer;
    }
    LONG OnClearCache(WPARAM wParam) override
    {
        Log.push_back(Call("OnClearCache", { wParam }));
        // The operations that return a number each return a different one (55, 66, 44, 33, 77, and
        // 99 for the timer), so an answer passed on from the wrong operation shows up in the
        // comparison.
        return 55;
    }
    void OnTapUp(WPARAM keys, UINT x, UINT y) override { Log.push_back(Call("OnTapUp", { keys, x, y })); }
    void OnTapDown(WPARAM keys, UINT x, UINT y, bool hold) override
    {
        Log.push_back(Call("OnTapDown", { keys, x, y, hold }));
    }
    void OnTapMove(WPARAM keys, UINT x, UINT y) override { Log.push_back(Call("OnTapMove", { keys, x, y })); }
    void OnSettingChange(WPARAM wParam, LPARAM lParam) override
    {
        Log.push_back(Call("OnSettingChange", { wParam, std::uint64_t(lParam) }));
    }
    LONG OnReceivedSelection() override
    {
        Log.push_back(Call("OnReceivedSelection"));
        return 66;
    }
    LONG OnLostSelection() override
    {
        Log.push_back(Call("OnLostSelection"));
        return 44;
    }
    LONG OnUserNavigation(WPARAM wParam) override
    {
        Log.push_back(Call("OnUserNavigation", { wParam }));
        return 33;
    }
    LONG OnNotify(WPARAM wParam, LPARAM lParam) override
    {
        Log.push_back(Call("OnNotify", { wParam, std::uint64_t(lParam) }));
        return 77;
    }
    BOOL OnOtherMessage(UINT message, WPARAM wParam, LPARAM lParam, LONG* result) override
    {
        Log.push_back(Call("OnOtherMessage", { message, wParam, std::uint64_t(lParam) }));
        // Only the timer counts as handled. FALSE for the rest leaves the result alone and lets
        // the default procedure answer.
        if (message != WM_TIMER)
            return FALSE;
        *result = 99;
        return TRUE;
    }

    bool AskForWatermark = false;
    // Empty means the base's answer stands; a plain BOOL couldn't tell that from a wish to answer
    // FALSE.
    std::optional<BOOL> RefreshAnswer;

private:
    std::vector<std::string>& Log;
};

// The host: a full-screen window that paints the watermark green.
LRESULT HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Shared by all tests because a window procedure has no fixture to reach; SetUp empties it.
std::vector<TODAYDRAWWATERMARKINFO> Watermarks;

LRESULT HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != TODAYM_DRAWWATERMARK)
        return DefWindowProcW(window, message, wParam, lParam);
    const auto& info = *reinterpret_cast<const TODAYDRAWWATERMARKINFO*>(lParam);
    // Stored as a copy, since the structure behind lParam belongs to the sender and may be gone
    // when the test looks.
    Watermarks.push_back(info);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    // Paints through the context the item passed, so the green lands wherever that context draws,
    // not in the host's own paint.
    FillRect(info.hdc, &info.rc, green);
    DeleteObject(green);
    return 0;
}

class ItemWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the item is built: its constructor takes its width from the screen.
        Device::SetScreen({ 240, 320, 96, 96 });
        Watermarks.clear();
        WNDCLASSW hostClass {};
        hostClass.lpfnWndProc = &HostProcedure;
        hostClass.lpszClassName = u"TestHost";
        ASSERT_NE(RegisterClassW(&hostClass), 0);
        // Left of the screen's edge by 20 pixels, so that a point left of the item is on it.
        Host = CreateWindowExW(0, u"TestHost", u"", WS_VISIBLE, 20, 0, 220, 320, nullptr, nullptr, nullptr, nullptr);
        // The item has no window yet; Send and Show are of use only after Create.
        Item = std::make_unique<RecordingItem>(Log);
    }

    void TearDown() override
    {
        // The item goes first, while its host still exists. Windows must be gone before their
        // classes can be unregistered, and the stylus is lifted because a test may end with it
        // still pressed.
        Item.reset();
        DestroyWindow(Host);
        Device::ReleaseStylus(0, 0);
        Pump();
        Device::SetGestureSettings({});
        UnregisterClassW(u"TestHost", nullptr);
        UnregisterClassW(ItemClass, Instance);
        if (ShellReady)
            CloseHandle(ShellReady);
    }

    // Clearing the log drops OnInit and whatever showing the window caused, so a test starts with
    // an empty log.
    void CreateItem()
    {
        ASSERT_TRUE(Item->Create(Host, WS_CHILD | WS_VISIBLE, ItemClass));
        Item->Show(TRUE);
        Log.clear();
    }

    void Pump()
    {
        MSG message;
        // PeekMessageW returns when the queue is empty instead of waiting, so this ends once the
        // pending input and paints are handled.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        // Runs the window procedure before returning, so the log is complete without pumping.
        return SendMessageW(Item->ItemWindow, message, wParam, lParam);
    }

    void MakeShellReady()
    {
        // A manual-reset event, so it stays set over several queries; an auto-reset one would be
        // used up by the first successful wait.
        ShellReady = CreateEventW(nullptr, TRUE, FALSE, ShellReadyEventName);
        SetEvent(ShellReady);
    }

    // Takes screen coordinates in a row-by-row buffer: on the 240 wide screen, (20, 10) is index
    // 10 * 240 + 20 = 2420.
    static std::uint32_t Pixel(int x, int y) { return Device::ScreenPixels()[y * Device::Screen().Width + x]; }

    HWND Host = nullptr;
    std::vector<std::string> Log;
    std::unique_ptr<RecordingItem> Item;
    HANDLE ShellReady = nullptr;
};

} // namespace

TEST_F(ItemWindow, StartsTenPixelsHighScaledAndAsWideAsTheScreen)
{
    EXPECT_EQ(Item->ItemHeight, 10);
    EXPECT_EQ(Item->ItemWidth, 240);
    EXPECT_EQ(Item->ItemWindow, nullptr);
    EXPECT_EQ(Item->ModuleInstance, Instance);

    // The vertical dpi was read once, for the library's life; the width is read each time.
    Device::SetScreen({ 480, 640, 192, 192 });
    // Built after the change to 480 pixels and 192 dpi: it has the new width but still the height
    // of 10.
    RecordingItem later(Log);
    EXPECT_EQ(later.ItemHeight, 10);
    EXPECT_EQ(later.ItemWidth, 480);
}

TEST_F(ItemWindow, CreateMakesTheChildBindsItAndRunsOnInit)
{
    // Calls Create directly, because CreateItem would clear the OnInit entry this test looks for.
    ASSERT_TRUE(Item->Create(Host, WS_CHILD | WS_VISIBLE, ItemClass));
    EXPECT_EQ(Log, (std::vector<std::string> { "OnInit()" })) << "its WM_CREATE came before the binding";
    EXPECT_EQ(Item->HostWindow, Host);
    EXPECT_EQ(GetParent(Item->ItemWindow), Host);
    EXPECT_EQ(GetWindowLongW(Item->ItemWindow, GWL_ID), 13);
    RECT rect;
    GetClientRect(Item->ItemWindow, &rect);
    // The width is the screen's 240, although the host is only 220 wide.
    EXPECT_EQ(rect.right, 240);
    EXPECT_EQ(rect.bottom, 10);

    // Another window of the class, never bound, gets the window system's own answers and
    // reaches no operation.
    HWND unbound = CreateWindowExW(0, ItemClass, u"", WS_CHILD, 0, 0, 5, 5, Host, nullptr, Instance, nullptr);
    ASSERT_NE(unbound, nullptr) << "WM_CREATE was not refused";
    // The expected answers come from DefWindowProcW itself, so the test doesn't depend on what
    // those answers are.
    for (UINT message : { WM_CREATE, WM_ERASEBKGND, WM_TODAYCUSTOM_RECEIVEDSELECTION, WM_TODAYCUSTOM_USERNAVIGATION })
        EXPECT_EQ(SendMessageW(unbound, message, 0, 0), DefWindowProcW(unbound, message, 0, 0)) << message;
    // Still just the OnInit entry of the bound window.
    EXPECT_EQ(Log.size(), 1u);
    DestroyWindow(unbound);
}

TEST_F(ItemWindow, EveryMessageReachesItsOperationAndAnswersAsTheTableSays)
{
    CreateItem();
    // An empty Reached means that no operation may be logged. The logged numbers are decimal:
    // 0x1234 is 4660, WM_TIMER is 275 and WM_USER + 7 is 1031. WM_DESTROY sent by hand only runs
    // the operation and leaves the window in place, so the rows after it still have a window to go
    // to. Paint and press are covered by tests of their own below.
    struct Case {
        UINT Message;
        WPARAM WParam;
        LPARAM LParam;
        std::string Reached;
        LRESULT Answer;
    } cases[] = {
        { WM_CREATE, 0, 0, "", 0 },
        { WM_DESTROY, 0, 0, "OnDestroy()", 0 },
        { WM_ERASEBKGND, 0x1234, 0, "OnEraseBackground(4660)", 1 },
        { WM_SETTINGCHANGE, 5, 6, "OnSettingChange(5,6)", 0 },
        { WM_NOTIFY, 7, 8, "OnNotify(7,8)", 77 },
        { WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(3, 65535), "OnTapMove(1,3,65535)", 0 },
        { WM_LBUTTONUP, 0, MAKELPARAM(65526, 4), "OnTapUp(0,65526,4)", 0 },
        { WM_TODAYCUSTOM_CLEARCACHE, 9, 0, "OnClearCache(9)", 55 },
        { WM_TODAYCUSTOM_RECEIVEDSELECTION, 123, 0, "OnReceivedSelection()", 66 },
        { WM_TODAYCUSTOM_LOSTSELECTION, 123, 0, "OnLostSelection()", 44 },
        { WM_TODAYCUSTOM_USERNAVIGATION, 11, 0, "OnUserNavigation(11)", 33 },
        { WM_TIMER, 123, 0, "OnOtherMessage(275,123,0)", 99 },
        { WM_USER + 7, 1, 2, "OnOtherMessage(1031,1,2)", 0 },
    };
    for (const Case& c : cases) {
        Log.clear();
        EXPECT_EQ(Send(c.Message, c.WParam, c.LParam), c.Answer) << c.Message;
        EXPECT_EQ(Log, c.Reached.empty() ? std::vector<std::string> {} : std::vector<std::string> { c.Reached })
            << c.Message;
    }

    // An other message left unhandled gets DefWindowProc's answer: WM_CLOSE destroys.
    HWND window = Item->ItemWindow;
    Log.clear();
    Send(WM_CLOSE);
    // The recorder leaves WM_CLOSE unhandled, the default procedure destroys the window, and that
    // sends the WM_DESTROY behind the second entry.
    EXPECT_EQ(Log, (std::vector<std::string> { Call("OnOtherMessage", { WM_CLOSE, 0, 0 }), "OnDestroy()" }));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(ItemWindow, PaintingGoesThroughOnPaintOnceAndTheBackgroundIsTheHosts)
{
    CreateItem();
    // Item columns 0 to 99 are screen columns 20 to 119, the two ends checked below. FALSE asks
    // for no erase, so the log should hold the paint alone.
    RECT left { 0, 0, 100, 10 };
    InvalidateRect(Item->ItemWindow, &left, FALSE);
    Pump();
    EXPECT_EQ(Log, (std::vector<std::string> { "OnPaint(1)" }));
    EXPECT_EQ(Pixel(20, 0), Red);
    EXPECT_EQ(Pixel(119, 9), Red);
    MSG message;
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) << "the paint cleared the update region";

    // The base's erasing asks the host for its background.
    Item->AskForWatermark = true;
    Log.clear();
    Watermarks.clear();
    // The screen's context serves as a recognisable handle: the host must be given this very one.
    HDC context = GetDC(nullptr);
    EXPECT_EQ(Send(WM_ERASEBKGND, reinterpret_cast<WPARAM>(context)), 1);
    ReleaseDC(nullptr, context);
    ASSERT_EQ(Watermarks.size(), 1u);
    EXPECT_EQ(Watermarks[0].hdc, context);
    EXPECT_EQ(Watermarks[0].hwnd, Item->ItemWindow);
    EXPECT_EQ((std::vector<LONG> {
                  Watermarks[0].rc.left, Watermarks[0].rc.top, Watermarks[0].rc.right, Watermarks[0].rc.bottom }),
        (std::vector<LONG> { 0, 0, 240, 10 }));
}

TEST_F(ItemWindow, ErasingInAPaintDrawsTheHostsBackgroundUnderTheItem)
{
    // Overrides nothing, so the base's own painting and erasing run, where RecordingItem would
    // fill the area red.
    struct PlainItem final : TodayItemBase {
        PlainItem()
            : TodayItemBase(Instance)
        {
        }
    };
    Item.reset();
    PlainItem plain;
    plain.Create(Host, WS_CHILD | WS_VISIBLE, ItemClass);
    plain.Show(TRUE);
    // Nothing is pumped in between: the paint must be done by the time Show returns.
    EXPECT_EQ(Pixel(20, 0), Green);
    // Screen column 239 is the last one visible, item column 219; row 10 below is the first row
    // under the item.
    EXPECT_EQ(Pixel(239, 9), Green);
    EXPECT_NE(Pixel(20, 10), Green) << "the host's own area is not the item's";
    EXPECT_FALSE(Watermarks.empty());
    EXPECT_EQ(Watermarks.back().hwnd, plain.ItemWindow);
}

TEST_F(ItemWindow, TheRefreshQueryWaitsForTheShellAndAnswersOnlyANewHeight)
{
    CreateItem();
    TODAYLISTITEM record {};
    // Differs from the item's height of 10, so a query answered too early would change it.
    record.cyp = 5;
    auto query
        = [&](TODAYLISTITEM* item) { return Send(WM_TODAYCUSTOM_QUERYREFRESHCACHE, reinterpret_cast<WPARAM>(item)); };

    EXPECT_EQ(query(nullptr), 0);
    EXPECT_EQ(query(&record), 0) << "the shell has not made its event yet";
    // An event that exists but isn't set is a separate case from no event at all. Its handle is
    // closed so that MakeShellReady starts with a new one.
    HANDLE notSet = CreateEventW(nullptr, TRUE, FALSE, ShellReadyEventName);
    EXPECT_EQ(query(&record), 0) << "the event is not set";
    CloseHandle(notSet);
    EXPECT_EQ(record.cyp, 5u);
    // Until the shell is ready the operation isn't even called.
    EXPECT_TRUE(Log.empty());

    MakeShellReady();
    // The height goes from 5 to 10 and the answer is 1; the same query again finds 10 already
    // there and answers 0. The operation runs both times, with that answer filled in beforehand.
    EXPECT_EQ(query(&record), 1);
    EXPECT_EQ(record.cyp, 10u);
    EXPECT_EQ(query(&record), 0);
    EXPECT_EQ(Log,
        (std::vector<std::string> { Call("OnQueryRefreshCache", { reinterpret_cast<std::uintptr_t>(&record), 1 }),
            Call("OnQueryRefreshCache", { reinterpret_cast<std::uintptr_t>(&record), 0 }) }));

    // The record already has the right height, so the base would answer 0. Using 3 also shows that
    // the value is passed on as it is, not reduced to TRUE.
    Item->RefreshAnswer = 3;
    EXPECT_EQ(query(&record), 3) << "the operation may change the answer";
    Item->ItemHeight = 42;
    Item->RefreshAnswer.reset();
    EXPECT_EQ(query(&record), 1);
    EXPECT_EQ(record.cyp, 42u);
}

TEST_F(ItemWindow, StylusPointsLeftOfTheItemArriveAsLargeNumbers)
{
    CreateItem();
    // A hold time of five seconds keeps this press from counting as a hold, hence the 0 at the end
    // of OnTapDown.
    Device::SetGestureSettings({ std::chrono::milliseconds(5000), 5 });
    Device::PressStylus(30, 5);
    // Screen x 10 is item x -10, which in an unsigned 16-bit half of the LPARAM reads 65536 - 10 =
    // 65526.
    Device::MoveStylus(10, 5);
    Device::ReleaseStylus(10, 5);
    Pump();
    EXPECT_EQ(Log, (std::vector<std::string> { "OnTapDown(1,10,5,0)", "OnTapMove(1,65526,5)", "OnTapUp(0,65526,5)" }));
}

TEST_F(ItemWindow, ATapAndHoldReachesOnTapDownWithHold)
{
    CreateItem();
    // With a short hold time and no release, the press turns into a hold while the message is
    // handled. TearDown lifts the stylus.
    Device::SetGestureSettings({ std::chrono::milliseconds(30), 5 });
    Device::PressStylus(40, 5);
    Pump();
    EXPECT_EQ(Log, (std::vector<std::string> { "OnTapDown(1,20,5,1)" }));
}

TEST_F(ItemWindow, ASecondCreateReplacesTheWindow)
{
    CreateItem();
    HWND first = Item->ItemWindow;
    ASSERT_TRUE(Item->Create(Host, WS_CHILD | WS_VISIBLE, ItemClass));
    // The old window is destroyed before the new one is initialised, so an item never has two at
    // once here.
    EXPECT_EQ(Log, (std::vector<std::string> { "OnDestroy()", "OnInit()" }));
    EXPECT_NE(Item->ItemWindow, first);
    EXPECT_TRUE(IsWindow(Item->ItemWindow));
    EXPECT_FALSE(IsWindow(first));
    Log.clear();
    // A message to the old handle fails with an error and must not be led to the new window.
    EXPECT_EQ(SendMessageW(first, WM_TODAYCUSTOM_RECEIVEDSELECTION, 0, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_TRUE(Log.empty());
}

TEST_F(ItemWindow, AWindowDestroyedBySomeoneElseIsLeftAlone)
{
    CreateItem();
    HWND first = Item->ItemWindow;
    // Destroying the host takes its child, the item's window, with it, without the item having
    // asked for it.
    DestroyWindow(Host);
    EXPECT_FALSE(IsWindow(first));
    Host = CreateWindowExW(0, u"TestHost", u"", WS_VISIBLE, 20, 0, 220, 320, nullptr, nullptr, nullptr, nullptr);
    // The new host may take the slot the old item window had; the stale handle never reaches it.
    HWND bystander = CreateWindowExW(0, u"TestHost", u"", WS_CHILD, 0, 0, 5, 5, Host, nullptr, nullptr, nullptr);
    // Show, Create and the destructor each run while the item may still hold the dead handle or
    // its successor; the bystander must survive all three.
    Item->Show(TRUE);
    ASSERT_TRUE(Item->Create(Host, WS_CHILD | WS_VISIBLE, ItemClass));
    EXPECT_TRUE(IsWindow(bystander));
    EXPECT_TRUE(IsWindow(Item->ItemWindow));
    Item.reset();
    EXPECT_TRUE(IsWindow(bystander));
}

TEST_F(ItemWindow, AfterTheDestructorBeginsMessagesReachTheBaseOperations)
{
    CreateItem();
    // A child of the item window asks the item for an answer while it is destroyed with it.
    static HWND itemWindow;
    // Static because the probe's procedure is a lambda without captures, the only kind that
    // converts to a plain function pointer.
    static std::vector<LRESULT> answers;
    itemWindow = Item->ItemWindow;
    answers.clear();
    WNDCLASSW probeClass {};
    probeClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_DESTROY) {
            // A child gets WM_DESTROY while its parent window still exists, so the item's window
            // can still answer here, in the middle of the item's destruction.
            answers.push_back(SendMessageW(itemWindow, WM_TODAYCUSTOM_RECEIVEDSELECTION, 0, 0));
            answers.push_back(SendMessageW(itemWindow, WM_TODAYCUSTOM_USERNAVIGATION, 0, 0));
            answers.push_back(SendMessageW(itemWindow, WM_NOTIFY, 0, 0));
        }
        return DefWindowProcW(window, message, wParam, lParam);
    };
    probeClass.lpszClassName = u"Probe";
    ASSERT_NE(RegisterClassW(&probeClass), 0);
    CreateWindowExW(0, u"Probe", u"", WS_CHILD, 0, 0, 1, 1, itemWindow, nullptr, nullptr, nullptr);

    Item.reset();
    // These are the base's answers, not the recorder's 66, 33 and 77: once the derived destructor
    // has finished, C++ sends virtual calls to the base's versions.
    EXPECT_EQ(answers, (std::vector<LRESULT> { 1, 1, 0 }));
    EXPECT_TRUE(Log.empty()) << "no derived operation was reached, OnDestroy included";
    EXPECT_FALSE(IsWindow(itemWindow));
    UnregisterClassW(u"Probe", nullptr);
}
