// Writing one file of a skin.
#pragma once

#include "Result.h"

#include <filesystem>
#include <string_view>

// Replaces the file with the bytes. A symbolic link at its name is refused, not followed:
// the folder may be the device's skin folder, and a link planted there would lead the
// write out of the device. Nothing, or why the file can't be written, naming it.
Result<void> WriteSkinFile(const std::filesystem::path& file, std::string_view bytes);
