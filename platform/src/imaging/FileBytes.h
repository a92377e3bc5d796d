// The whole of a device file, read into memory.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform {

// Reads the file at a device path, opened as CreateFileW opens it to read, up to one byte
// past most: more bytes than most say the file is larger, without its rest read. False,
// with GetLastError set as CreateFileW sets it, when it can't be opened or is no regular
// file; a read that fails on the way ends the bytes there, as the file's end would.
bool ReadFileBytes(const WCHAR* path, std::size_t most, std::vector<std::uint8_t>& bytes);

} // namespace Platform
