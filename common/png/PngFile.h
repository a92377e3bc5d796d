// Reading and writing whole PNG files.
#pragma once

#include "PngPicture.h"
#include "PngSamples.h"
#include "Result.h"

#include <cstdint>
#include <filesystem>

// The largest picture ReadPng decodes; a file that declares more is refused before its
// pixels are allocated.
constexpr std::uint64_t LargestPngPixels = 8192ull * 8192ull;

// Decodes the file whole. The picture, or a one-line reason.
Result<PngPicture> ReadPng(const std::filesystem::path& path);

// Writes the pixels as 8-bit RGBA, or RGB without their alpha, replacing the file, or to
// standard output when path is "-", with the fast deflate: such a file is a picture of a
// moment. Fails with a one-line reason that names the file.
Result<void> WritePng(const std::filesystem::path& path, PngPixels pixels, PngColor color = PngColor::Rgba);
