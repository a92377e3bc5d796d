// Lengths given at 96 dots per inch, scaled to the screen, and the screen query behind it.
#pragma once

#include "platform/types.h"

enum class ScreenAxis {
    Horizontal, // LOGPIXELSX
    Vertical, // LOGPIXELSY
};

// sign(value) × ((|value| × mul + div / 2) / div) with a 32-bit product, div / 2 a shift
// and the division truncating: half-up rounding of value × mul / div for a value of 0 or
// more. The sign comes from value alone; mul and div are meant to be positive. A div of
// 0 gives 0.
LONG MulDivRounded(LONG value, LONG mul, LONG div);

// One device capability of the screen (GetDeviceCaps on GetDC with no window), or -1 when
// the screen's context can't be had.
int GetScreenCaps(int index);

// The screen's dots per inch along the axis, asked once for the library's life; -1 when
// that one query failed.
LONG ScreenDpi(ScreenAxis axis);

// (value × dpi + 48) / 96, truncated: a length in pixels at 96 dots per inch in pixels of
// the screen along the axis.
LONG ScaleToDevice(LONG value, ScreenAxis axis);

// The same for a dpi the caller read (and cached) itself.
LONG ScaleToDpi(LONG value, LONG dpi);
