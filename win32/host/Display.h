// The display the item measures: its size and dots per inch must be the screen's.
#pragma once

#include "Result.h"

#include <windows.h>

#include <optional>

// Fails, saying what the display has, when it is not screen in size or, with a dpi, does
// not have that many dots per inch (the process must be DPI aware already).
Result<void> CheckDisplay(SIZE screen, std::optional<int> dpi);
