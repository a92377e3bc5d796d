// The thread's queue of posted messages and its quit request.
#pragma once

#include "MessageFilter.h"
#include "platform/device.h"

namespace Platform {

void PostToQueue(const MSG& message);

// The first posted message the filter accepts, taken out of the queue when remove is set.
bool TakePosted(MSG& message, const MessageFilter& filter, bool remove);

// Drops what was posted to a window that is being destroyed.
void DropPostedMessages(HWND window);

void RequestQuit(int exitCode);

// WM_QUIT, once PostQuitMessage was called; removing it ends the request.
bool TakeQuit(MSG& message, const MessageFilter& filter, bool remove);

// A message's time: milliseconds since the window system started.
DWORD MessageTime(Device::LoopClock::time_point when = Device::LoopClock::now());

} // namespace Platform
