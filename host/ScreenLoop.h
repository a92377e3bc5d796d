// The Today screen's message loop, the same for the window and the snapshot.
#pragma once

#include "ScreenBackend.h"
#include "TodayScreen.h"

#include "platform/types.h"

#include <optional>
#include <vector>

// Dispatches every message that is ready, paints included, without waiting. Answers
// whether one of them was a timer's.
bool DispatchReadyMessages();

// Runs the screen until the user ends it: dispatches the messages, polls the items about
// every two seconds, shows the screen whenever something drew on it, and in between
// sleeps until the next timer is due or input comes. The back end also serves the waits
// of the gesture recogniser, so the screen is shown and input read while the stylus is held.
void RunScreen(TodayScreen& screen, ScreenBackend& backend);

// What a snapshot does before it is taken: lets the first timer tick pass, then presses and
// releases the stylus at each tap point, then presses it at the press point (when given)
// and leaves it down, dispatching what each of these brings and polling the items after it.
void PrepareSnapshot(
    TodayScreen& screen, ScreenBackend& backend, const std::vector<POINT>& taps, const std::optional<POINT>& press);
