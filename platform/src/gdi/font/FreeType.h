// Owners of FreeType's library and faces.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <memory>

struct FreeTypeLibraryDone {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using FreeTypeLibrary = std::unique_ptr<FT_LibraryRec_, FreeTypeLibraryDone>;

struct FreeTypeFaceDone {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FreeTypeFace = std::unique_ptr<FT_FaceRec_, FreeTypeFaceDone>;
