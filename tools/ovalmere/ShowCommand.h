// `ovalmere show`: what the settings and skin files of a device root give.
#pragma once

#include "platform/types.h"

#include <ostream>

// Loads the settings and the skin as the item does and prints one Name=value line per setting, then
// the date text composed for the local time.
void ShowSettings(std::ostream& out);
