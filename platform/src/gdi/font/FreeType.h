// Owners of FreeType's library and faces, and its 26.6 fixed-point pixels.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <memory>

namespace Platform {

struct FreeTypeLibraryDone {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using FreeTypeLibrary = std::unique_ptr<FT_LibraryRec_, FreeTypeLibraryDone>;

struct FreeTypeFaceDone {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FreeTypeFace = std::unique_ptr<FT_FaceRec_, FreeTypeFaceDone>;

// A 26.6 length rounded to whole pixels.
inline int WholePixels(FT_Pos value)
{
    return static_cast<int>((value + 32) >> 6);
}

// Whether the face has a bitmap strike of the pixel size.
inline bool HasStrike(FT_Face face, int pixels)
{
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        if (WholePixels(face->available_sizes[i].y_ppem) == pixels)
            return true;
    }
    return false;
}

} // namespace Platform
