// The event by which the system tells items that the shell is up.
#pragma once

#include "KernelHandle.h"
#include "Result.h"

#include <memory>

// Creates the manual-reset event "SYSTEM/ShellAPIReady" and sets it: the item looks at it
// before it answers the refresh query. The event lives as long as the answer; fails with
// the code CreateEventW answered.
Result<std::unique_ptr<KernelHandle>> AnnounceShellReady();
