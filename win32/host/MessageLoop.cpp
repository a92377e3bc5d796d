#include "MessageLoop.h"

namespace {

// Takes and dispatches one message; false when the queue is empty.
bool DispatchOne(MSG& message)
{
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        return false;
    TranslateMessage(&message);
    DispatchMessageW(&message);
    return true;
}

} // namespace

void DispatchUntilEmpty()
{
    MSG message {};
    while (DispatchOne(message)) { }
}

bool DispatchUntilTimer(HWND window, DWORD timeout)
{
    const ULONGLONG deadline = GetTickCount64() + timeout;
    MSG message {};
    for (;;) {
        while (DispatchOne(message)) {
            if (message.message == WM_TIMER && message.hwnd == window)
                return true;
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return false;
        // Wakes for a message that arrives, a timer's included, or at the deadline.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
    }
}
