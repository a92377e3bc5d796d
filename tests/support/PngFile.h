// PNG files that tests write themselves, in any colour type and bit depth (encoded by the
// project's PNG helper), and the chunk surgery that makes damaged ones.
#pragma once

#include "png/PngSamples.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// An 8-bit RGBA picture from straight (not premultiplied) 0xAARRGGBB pixels.
PngSamples RgbaPicture(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& pixels);

// The file with the data of its first chunk of a type replaced, length and CRC made to
// match, so that only the new content is wrong.
std::string ReplaceChunk(std::string png, std::string_view type, std::string_view data);

// The file with its header declaring another size; the image data stays as it was.
std::string WithDeclaredSize(std::string png, std::uint32_t width, std::uint32_t height);
