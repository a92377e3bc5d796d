// A PNG's image data as the file holds it, in any colour type and bit depth, and its
// encoding into the bytes of a file.
#pragma once

#include "PngPicture.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The values are PNG's own colour types.
enum class PngColor { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };

struct PngSamples {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    PngColor Color = PngColor::Rgba;
    int BitDepth = 8;
    bool Interlaced = false;
    // Row by row, each pixel's channels in PNG's order (grey, alpha / red, green, blue,
    // alpha), at the bit depth; a palette image holds its indices.
    std::vector<std::uint16_t> Samples;
    std::vector<std::uint32_t> Palette; // 0xRRGGBB
    std::vector<std::uint8_t> PaletteAlpha; // tRNS: the alpha of the first palette entries
    std::optional<std::array<std::uint16_t, 3>> TransparentColor; // tRNS: a grey (first) or RGB value
    std::uint32_t PixelsPerMeter = 0; // pHYs, when not 0
};

int Channels(PngColor color);

// The picture as 8-bit samples: Rgba keeps its alpha, Rgb drops it.
PngSamples SamplesOf(const PngPicture& picture, PngColor color);

// The PNG file's bytes; empty when libpng refused the samples.
std::string EncodePng(const PngSamples& samples);
// How hard deflate works on the image data.
enum class PngDeflate {
    // zlib's default: for a file that is kept.
    Small,
    // A third of the time, for a file about 13% larger: for a picture of the moment,
    // written again and again.
    Fast,
};

// The pixels', in 8 bits a channel: Rgba keeps their alpha, Rgb drops it.
std::string EncodePng(PngPixels pixels, PngColor color, PngDeflate deflate = PngDeflate::Small);
