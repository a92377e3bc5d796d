// A device root of its own for a fuzz target's run, and writing an input into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

// Makes an empty temporary device root on first use and sets it; it is removed at exit.
const std::filesystem::path& FuzzDeviceRoot();

// Writes bytes to a file under the fuzz device root (a host path relative to it).
void WriteFuzzFile(const std::filesystem::path& relative, const std::uint8_t* data, std::size_t size);
