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

// Pixels as a picture holds them, kept by somebody else (a screen), read in place.
struct PngPixels {
    PngPixels(int width, int height, const std::uint32_t* pixels)
        : Width(width)
        , Height(height)
        , Pixels(pixels)
    {
    }
    PngPixels(const PngPicture& picture)
        : PngPixels(picture.Width, picture.Height, picture.Pixels.data())
    {
    }

    int Width;
    int Height;
    const std::uint32_t* Pixels;
};
