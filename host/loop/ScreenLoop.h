// The Today screen's message loop, the same for the window and the snapshot.
#pragma once

#include "display/ScreenBackend.h"
#include "screen/TodayScreen.h"

#include "platform/types.h"

#include <optional>
#include <vector>

// Dispatches every message that is ready, paints included, without waiting. Answers
// whether one of them was a timer's.
bool DispatchReadyMessages();

enum class FollowFiles { Yes, No };

// Runs the screen until the user ends it: lets every item's first timer pass before the
// screen is first shown (on the loop's clock, moved on to that moment rather than waited
// for), dispatches the messages, polls the items about every two seconds, shows the screen
// whenever something drew on it, and in between sleeps until the next timer is due or
// input comes. The back end also serves the waits of the gesture recogniser, so the
// screen is shown and input read while the stylus is held.
// Following the files, it initialises an item again once a burst of changes to its
// install folder is over, and every item when the registry changed (items it no longer
// lists go, new ones come), then lets their first timers pass as at the start.
void RunScreen(TodayScreen& screen, ScreenBackend& backend, FollowFiles follow);

// What a snapshot does before it is taken: lets every item's first timer pass (on the
// loop's clock, without waiting), then presses and releases the stylus at each tap
// point, then presses it at the press point (when given) and leaves it down, dispatching
// what each of these brings and polling the items after it. The window system waits
// through the back end meanwhile (the gesture recogniser's hold).
void PrepareSnapshot(
    TodayScreen& screen, ScreenBackend& backend, const std::vector<POINT>& taps, const std::optional<POINT>& press);
