// An item's pixels with what shows through them, from the item drawn twice: once over a
// black background and once over a white one. Where the two differ the background shows
// through, by as much as they differ: a pixel the same in both is the item's own, one
// black in the first and white in the second is the background's alone.
#pragma once

#include <cstdint>

// The item's pixel over behind (each 0x00RRGGBB), each channel blended on its own, so
// that subpixel text keeps its colours.
std::uint32_t SeenOver(std::uint32_t overBlack, std::uint32_t overWhite, std::uint32_t behind);

// The item's pixel as premultiplied 0xAARRGGBB, for a window whose alpha a compositing
// manager blends with what is behind it: the alpha is the channels' mean.
std::uint32_t SeenPremultiplied(std::uint32_t overBlack, std::uint32_t overWhite);
