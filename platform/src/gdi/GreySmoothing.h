// Grey-smoothed text as GDI draws it: coverage in 17 levels, each blended over the pixel
// below through a gamma ramp.
#pragma once

#include "DeviceContext.h"

#include <cstdint>

namespace Platform {

// The levels of GDI's grey smoothing, as GGO_GRAY4_BITMAP gives them: 0 covers nothing,
// TopGreyLevel the whole pixel.
constexpr int TopGreyLevel = 16;

// A coverage byte (0 to 255, as FreeType renders it) as a level.
constexpr std::uint8_t GreyLevelOf(std::uint8_t coverage)
{
    return static_cast<std::uint8_t>(coverage * (TopGreyLevel + 1) / 256);
}

// Draws levels (width × height, row by row) in the text colour with their top left at
// topLeft, within clip; both in the target's pixels.
void DrawGreyLevels(const DrawTarget& target, const RECT& clip, COLORREF color, const std::uint8_t* levels, int width,
    int height, POINT topLeft);

} // namespace Platform
