// Telling a true bold face from a copy of its regular one by the ink each draws of the same
// letters, in outlines and in each bitmap strike.
#include "FaceBoldness.h"

#include <algorithm>

using namespace Platform;

namespace {

// Letters whose stems show a face's weight.
constexpr char32_t Sample[] = { U'H', U'O', U'l', U'n', U'o', U'a', U'e' };

// Outlines are compared at a size where hinting no longer decides the stems.
constexpr int OutlineSize = 64;

// A real bold has far more ink than its regular face (a half more is common); a copy has
// the same.
constexpr double BolderBy = 1.15;

FreeTypeFace OpenFace(FT_Library library, const FaceChoice& choice)
{
    FT_Face face = nullptr;
    if (FT_New_Face(library, choice.File.c_str(), choice.Index, &face) != 0)
        return nullptr;
    return FreeTypeFace(face);
}

// The coverage of one rendered glyph, in whole pixels; -1 when it can't be rendered.
double InkOf(FT_Face face, FT_UInt glyph, FT_Int32 flags)
{
    if (FT_Load_Glyph(face, glyph, flags | FT_LOAD_RENDER) != 0)
        return -1;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    double ink = 0;
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        for (unsigned x = 0; x < bitmap.width; ++x) {
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                ink += (row[x / 8] >> (7 - x % 8)) & 1;
            else
                ink += row[x] / 255.0;
        }
    }
    return ink;
}

// Whether the bold face draws the sample with clearly more ink at this size; true when
// the two have no letter of the sample in common.
bool DrawsBolder(FT_Face bold, FT_Face regular, int pixels, FT_Int32 boldFlags, FT_Int32 regularFlags)
{
    if (FT_Set_Pixel_Sizes(bold, 0, pixels) != 0 || FT_Set_Pixel_Sizes(regular, 0, pixels) != 0)
        return true;
    double boldInk = 0, regularInk = 0;
    for (char32_t letter : Sample) {
        FT_UInt inBold = FT_Get_Char_Index(bold, letter);
        FT_UInt inRegular = FT_Get_Char_Index(regular, letter);
        if (!inBold || !inRegular)
            continue;
        double a = InkOf(bold, inBold, boldFlags);
        double b = InkOf(regular, inRegular, regularFlags);
        if (a < 0 || b < 0)
            continue;
        boldInk += a;
        regularInk += b;
    }
    return regularInk == 0 || boldInk >= regularInk * BolderBy;
}

// The pixel sizes of the face's bitmap strikes.
std::vector<int> StrikesOf(FT_Face face)
{
    std::vector<int> strikes;
    for (int i = 0; i < face->num_fixed_sizes; ++i)
        strikes.push_back(WholePixels(face->available_sizes[i].y_ppem));
    return strikes;
}

} // namespace

namespace Platform {

FaceBoldness CompareBoldness(FT_Library library, const FaceChoice& bold, const std::optional<FaceChoice>& regular)
{
    FaceBoldness boldness;
    FreeTypeFace boldFace = OpenFace(library, bold);
    if (!boldFace)
        return boldness;
    boldness.Strikes = StrikesOf(boldFace.get());
    bool itself = regular && regular->File == bold.File && regular->Index == bold.Index;
    FreeTypeFace regularFace = regular && !itself ? OpenFace(library, *regular) : nullptr;
    if (!regularFace || !FT_IS_SCALABLE(boldFace.get()) || !FT_IS_SCALABLE(regularFace.get()))
        return boldness;
    constexpr FT_Int32 Outline = FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING;
    boldness.Outlines = DrawsBolder(boldFace.get(), regularFace.get(), OutlineSize, Outline, Outline);
    std::vector<int> regularStrikes = StrikesOf(regularFace.get());
    std::vector<int> bolder;
    for (int pixels : boldness.Strikes) {
        // The regular face at that size as it would be drawn: its own strike, or hinted
        // outlines.
        bool hasStrike = std::find(regularStrikes.begin(), regularStrikes.end(), pixels) != regularStrikes.end();
        FT_Int32 regularFlags = hasStrike ? FT_LOAD_DEFAULT : FT_LOAD_NO_BITMAP;
        if (DrawsBolder(boldFace.get(), regularFace.get(), pixels, FT_LOAD_DEFAULT, regularFlags))
            bolder.push_back(pixels);
    }
    boldness.Strikes = std::move(bolder);
    return boldness;
}

} // namespace Platform
