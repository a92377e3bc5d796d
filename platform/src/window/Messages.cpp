// GetMessageW and its kin: posted messages before input, quit, paints and due timers, and a
// wait for input or the next timer when none is there; the default window procedure.
#include "LoopWait.h"
#include "MessageQueue.h"
#include "Painting.h"
#include "StylusInput.h"
#include "Timers.h"
#include "Window.h"
#include "platform/gdi.h"

using namespace Platform;

namespace {

// Draws messages from five sources in a fixed order and hands them to window procedures. The first
// source with an accepted message wins, so a due timer waits while a paint is outstanding.
// GetMessageW repeats the look and sleeps in between, while PeekMessageW looks once.
// DispatchMessageW goes through SendMessageW, which calls the procedure directly and bypasses the
// queue.
bool TakeMessage(MSG& message, const MessageFilter& filter, bool remove)
{
    return TakePosted(message, filter, remove) || StylusInput::The().TakeMessage(message, filter, remove)
        || TakeQuit(message, filter, remove) || TakePaint(message, filter) || TakeDueTimer(message, filter, remove);
}

} // namespace

LRESULT SendMessageW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = RequireWindow(handle);
    return window ? window->Procedure(handle, message, wParam, lParam) : 0;
}

BOOL PostMessageW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null handle is allowed: the message is queued for no window, and DispatchMessageW later
    // ignores it.
    if (handle && !RequireWindow(handle))
        return FALSE;
    PostToQueue({ handle, message, wParam, lParam, MessageTime(), StylusInput::The().LastPoint() });
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    RequestQuit(exitCode);
}

BOOL GetMessageW(MSG* message, HWND window, UINT first, UINT last)
{
    if (!message) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    MessageFilter filter { window, first, last };
    for (;;) {
        // Checked again on every round. The -1 is non-zero, so a caller that tests only for true
        // takes it for a message.
        if (window && !RequireWindow(window))
            return -1;
        // Read before looking, so that input pushed meanwhile ends the wait at once.
        std::uint64_t seenInput = StylusInput::The().PushCount();
        // Only the number decides, so a WM_QUIT that was posted like any other message also
        // answers 0.
        if (TakeMessage(*message, filter, true))
            return message->message == WM_QUIT ? 0 : 1;
        // With no timer that the filter accepts, NextDue is empty and sets no time limit. After
        // the wait the loop looks at all sources again.
        WaitForInput(seenInput, NextDue(filter));
    }
}

BOOL PeekMessageW(MSG* message, HWND window, UINT first, UINT last, UINT remove)
{
    if (!message || (window && !RequireWindow(window)))
        return FALSE;
    return TakeMessage(*message, { window, first, last }, remove & PM_REMOVE) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG*)
{
    return FALSE;
}

LRESULT DispatchMessageW(const MSG* message)
{
    if (!message || !message->hwnd)
        return 0;
    return SendMessageW(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT DefWindowProcW(HWND handle, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // The pair empties the update region. Without it TakePaint would find the same window
        // again each time and hold back the timers behind it.
        if (BeginPaint(handle, &paint))
            EndPaint(handle, &paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        Window* window = RequireWindow(handle);
        RECT client;
        // BeginPaint reads this 0 as background not erased and sets fErase; the 1 below clears it.
        if (!window || !window->Class->Background || !GetClientRect(handle, &client))
            return 0;
        FillRect(reinterpret_cast<HDC>(wParam), &client, window->Class->Background);
        return 1;
    }
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    default:
        return 0;
    }
}
