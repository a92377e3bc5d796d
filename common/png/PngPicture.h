// A picture as the programs around the device handle it: whole, in memory, 32 bits a pixel.
#pragma once

#include <cstdint>
#include <vector>

// Straight (not premultiplied) 0xAARRGGBB pixels, row by row from the top.
struct PngPicture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
};
