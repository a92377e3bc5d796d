// How a face that calls itself bold compares with its family's regular face.
#pragma once

#include "FontLibrary.h"

namespace Platform {

// Whether the bold face draws the same letters with clearly more ink than the regular
// face: in its outlines, or in its bitmap strike of the pixel size (drawn against the
// regular face as that would be drawn at the size). A face that can't be compared (a file
// that won't open, a face that can't be scaled, no letters in common) is taken at its
// word.
bool OutlinesBolder(FT_Library library, const FaceChoice& bold, const FaceChoice& regular);
bool StrikeBolder(FT_Library library, const FaceChoice& bold, const FaceChoice& regular, int pixels);

} // namespace Platform
