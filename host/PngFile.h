// Reading and writing whole PNG files with libpng, for the wallpaper and the snapshot.
#pragma once

#include "Result.h"

#include <cstdint>
#include <filesystem>
#include <vector>

// Straight (not premultiplied) 0xAARRGGBB pixels, row by row from the top.
struct PngPicture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
};

// The largest picture ReadPng decodes; a file that declares more is refused before its
// pixels are allocated.
constexpr std::uint64_t LargestPngPixels = 8192ull * 8192ull;

// Decodes the file whole. The picture, or a one-line reason.
Result<PngPicture> ReadPng(const std::filesystem::path& path);

// Writes 0x00RRGGBB pixels, row by row from the top, as an RGB PNG to the file, or to
// standard output when path is "-". Fails with a one-line reason.
Result<void> WritePng(const std::filesystem::path& path, const std::uint32_t* pixels, int width, int height);
