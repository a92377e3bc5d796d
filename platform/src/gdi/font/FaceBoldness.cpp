// Telling a true bold face from a copy of its regular one by the ink each draws of the same
// letters, in outlines and in a bitmap strike.
#include "FaceBoldness.h"

#include <cmath>
#include FT_OUTLINE_H

using namespace Platform;

namespace {

// Letters whose stems show a face's weight.
constexpr char32_t Sample[] = { U'H', U'O', U'l', U'n', U'o', U'a', U'e' };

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
double RenderedInk(FT_Face face, FT_UInt glyph, FT_Int32 flags)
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

// Twice the signed area an outline's contours enclose, summed segment by segment (the
// integral of x dy - y dx, whose value for a Bezier curve follows from its control points).
struct AreaSum {
    FT_Vector Last {};
    double Twice = 0;

    static double Cross(const FT_Vector& a, const FT_Vector& b)
    {
        return static_cast<double>(a.x) * static_cast<double>(b.y)
            - static_cast<double>(a.y) * static_cast<double>(b.x);
    }
    static int MoveTo(const FT_Vector* to, void* user)
    {
        static_cast<AreaSum*>(user)->Last = *to;
        return 0;
    }
    static int LineTo(const FT_Vector* to, void* user)
    {
        auto* sum = static_cast<AreaSum*>(user);
        sum->Twice += Cross(sum->Last, *to);
        sum->Last = *to;
        return 0;
    }
    static int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
    {
        auto* sum = static_cast<AreaSum*>(user);
        const FT_Vector& from = sum->Last;
        sum->Twice += (2 * Cross(from, *control) + 2 * Cross(*control, *to) + Cross(from, *to)) / 3;
        sum->Last = *to;
        return 0;
    }
    static int CubicTo(const FT_Vector* first, const FT_Vector* second, const FT_Vector* to, void* user)
    {
        auto* sum = static_cast<AreaSum*>(user);
        const FT_Vector& from = sum->Last;
        sum->Twice += (6 * Cross(from, *first) + 3 * Cross(from, *second) + Cross(from, *to)
                          + 3 * Cross(*first, *second) + 3 * Cross(*first, *to) + 6 * Cross(*second, *to))
            / 10;
        sum->Last = *to;
        return 0;
    }
};

// What the glyph's outline fills, in em squares: the ink it draws at any size, had
// without rendering it. -1 when the glyph has no outline.
double OutlineInk(FT_Face face, FT_UInt glyph)
{
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0
        || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return -1;
    static const FT_Outline_Funcs Segments { AreaSum::MoveTo, AreaSum::LineTo, AreaSum::ConicTo, AreaSum::CubicTo, 0,
        0 };
    AreaSum sum;
    if (FT_Outline_Decompose(&face->glyph->outline, &Segments, &sum) != 0)
        return -1;
    double em = face->units_per_EM;
    return std::abs(sum.Twice) / 2 / (em * em);
}

// Whether the bold face has clearly more ink in the letters of the sample that both faces
// have; true when they have none in common. inkOf(face, glyph) is a glyph's ink, -1 when
// it has none to measure.
template <typename InkOf> bool HasMoreInk(FT_Face bold, FT_Face regular, InkOf inkOf)
{
    double boldInk = 0, regularInk = 0;
    for (char32_t letter : Sample) {
        FT_UInt inBold = FT_Get_Char_Index(bold, letter);
        FT_UInt inRegular = FT_Get_Char_Index(regular, letter);
        if (!inBold || !inRegular)
            continue;
        double a = inkOf(bold, inBold);
        double b = inkOf(regular, inRegular);
        if (a < 0 || b < 0)
            continue;
        boldInk += a;
        regularInk += b;
    }
    return regularInk == 0 || boldInk >= regularInk * BolderBy;
}

// Both faces open, or none when they can't be compared.
struct FacePair {
    FacePair(FT_Library library, const FaceChoice& bold, const FaceChoice& regular)
        : Bold(OpenFace(library, bold))
        , Regular(OpenFace(library, regular))
    {
        if (!Bold || !Regular || !FT_IS_SCALABLE(Bold.get()) || !FT_IS_SCALABLE(Regular.get()))
            Bold.reset();
    }

    FreeTypeFace Bold;
    FreeTypeFace Regular;
};

} // namespace

namespace Platform {

bool OutlinesBolder(FT_Library library, const FaceChoice& bold, const FaceChoice& regular)
{
    FacePair faces(library, bold, regular);
    return !faces.Bold || HasMoreInk(faces.Bold.get(), faces.Regular.get(), OutlineInk);
}

bool StrikeBolder(FT_Library library, const FaceChoice& bold, const FaceChoice& regular, int pixels)
{
    FacePair faces(library, bold, regular);
    if (!faces.Bold)
        return true;
    FT_Face boldFace = faces.Bold.get();
    FT_Face regularFace = faces.Regular.get();
    if (FT_Set_Pixel_Sizes(boldFace, 0, pixels) != 0 || FT_Set_Pixel_Sizes(regularFace, 0, pixels) != 0)
        return true;
    FT_Int32 regularFlags = HasStrike(regularFace, pixels) ? FT_LOAD_DEFAULT : FT_LOAD_NO_BITMAP;
    return HasMoreInk(boldFace, regularFace, [&](FT_Face face, FT_UInt glyph) {
        return RenderedInk(face, glyph, face == boldFace ? FT_LOAD_DEFAULT : regularFlags);
    });
}

} // namespace Platform
