// How a face that calls itself bold compares with its family's regular face.
#pragma once

#include "FontLibrary.h"

#include <optional>

namespace Platform {

// Compares the bold face's ink with its family's regular face's. A face that can't be
// compared (no regular face, no letters in common, a file that won't open) is taken at its
// word.
FaceBoldness CompareBoldness(FT_Library library, const FaceChoice& bold, const std::optional<FaceChoice>& regular);

} // namespace Platform
