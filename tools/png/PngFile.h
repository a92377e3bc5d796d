// Reading and writing whole PNG files.
#pragma once

#include "PngPicture.h"
#include "PngSamples.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

// The largest picture ReadPng decodes; a file that declares more is refused before its
// pixels are allocated.
constexpr std::uint64_t LargestPngPixels = 8192ull * 8192ull;

// Decodes the file whole. The picture, or a one-line reason.
std::variant<PngPicture, std::string> ReadPng(const std::filesystem::path& path);

// Writes the picture as 8-bit RGBA, or RGB without its alpha, replacing the file. Nothing,
// or a one-line reason that names the file.
std::optional<std::string> WritePng(
    const std::filesystem::path& path, const PngPicture& picture, PngColor color = PngColor::Rgba);
