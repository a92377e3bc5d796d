// A picture with an alpha channel that shapes are blended onto, and its PNG file.
#pragma once

#include "Coverage.h"

#include "Result.h"
#include "png/PngPicture.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Straight (not premultiplied) colour, each channel from 0 to 1.
struct Colour {
    float R = 0;
    float G = 0;
    float B = 0;
    float A = 0;
};

// The colour a fraction t of the way from a to b.
Colour Mix(Colour a, Colour b, float t);
Colour WithAlpha(Colour colour, float alpha);

class Canvas {
public:
    // Fully transparent.
    Canvas(int width, int height);

    int Width() const { return W; }
    int Height() const { return H; }

    // Lays colour over the pixel by the fraction of it covered; a point outside is ignored.
    void Blend(int x, int y, Colour colour, float covered);
    // Lays a shape placed with its top left at (left, top), in one colour per row of the
    // canvas, as colourOfRow(y) gives.
    template <typename ColourOfRow> void Fill(const Coverage& shape, int left, int top, ColourOfRow colourOfRow)
    {
        for (int y = 0; y < shape.Height(); ++y) {
            Colour colour = colourOfRow(top + y);
            for (int x = 0; x < shape.Width(); ++x)
                Blend(left + x, top + y, colour, shape.At(x, y));
        }
    }

    PngPicture Picture() const;
    // Writes an 8-bit RGBA PNG. Nothing, or why the file can't be written.
    Result<void> SavePng(const std::filesystem::path& file) const;

private:
    int W;
    int H;
    std::vector<Colour> Pixels; // premultiplied by their alpha
};
