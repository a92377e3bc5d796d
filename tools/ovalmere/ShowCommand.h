// `ovalmere show`: what the settings and skin files of a device root give.
#pragma once

#include "2-settings/ClockSettings.h"

#include <ostream>

// Loads the settings and the skin as the item does and prints one Name=value line per setting, then
// the date text composed for the local time.
// The item is the one registered at itemKey.
void ShowSettings(std::ostream& out, const WideString& itemKey);
