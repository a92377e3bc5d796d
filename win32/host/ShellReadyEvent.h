// The event by which the system tells items that the shell is up.
#pragma once

#include "Result.h"

#include "platform/owners.h"

// Creates the manual-reset event ShellReadyEventName (platform/mobile.h) and sets it: the item looks at it
// before it answers the refresh query. The event lives as long as the answer; fails with
// the code CreateEventW answered.
Result<KernelHandle> AnnounceShellReady();
