// PNG files that tests write themselves with libpng, in any colour type and bit depth,
// and the chunk surgery that makes damaged ones.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The values are PNG's own colour types.
enum class PngColor { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };

struct PngPicture {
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

// The PNG file's bytes; empty when libpng refused the picture.
std::string EncodePng(const PngPicture& picture);

// An 8-bit RGBA picture from straight (not premultiplied) 0xAARRGGBB pixels.
PngPicture RgbaPicture(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& pixels);

// The file with the data of its first chunk of a type replaced, length and CRC made to
// match, so that only the new content is wrong.
std::string ReplaceChunk(std::string png, std::string_view type, std::string_view data);

// The file with its header declaring another size; the image data stays as it was.
std::string WithDeclaredSize(std::string png, std::uint32_t width, std::uint32_t height);
