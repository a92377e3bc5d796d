/*
 * Paints on a grid of colours held premultiplied by their alpha and writes it as a PNG. Blend
 * takes plain colours and multiplies them on the way in; SavePng divides them out again, as PNG
 * stores them unmultiplied.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <png.h>

Colour Mix(Colour a, Colour b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return { a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t };
}

Canvas::Canvas(int width, int height)
    : W(width)
    , H(height)
    , Pixels(static_cast<std::size_t>(width) * height)
{
}

void Canvas::Blend(int x, int y, Colour colour, float covered)
{
    // Shapes may overhang the canvas; what falls outside is dropped.
    if (x < 0 || y < 0 || x >= W || y >= H)
        return;
    float alpha = colour.A * std::clamp(covered, 0.0f, 1.0f);
    Colour& pixel = Pixels[static_cast<std::size_t>(y) * W + x];
    // White at alpha 0.5 over an empty pixel gives 0.5 in each channel and in alpha.
    pixel.R = colour.R * alpha + pixel.R * (1 - alpha);
    pixel.G = colour.G * alpha + pixel.G * (1 - alpha);
    pixel.B = colour.B * alpha + pixel.B * (1 - alpha);
    pixel.A = alpha + pixel.A * (1 - alpha);
}

namespace {

std::uint8_t Byte(float value)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}

bool Canvas::SavePng(const std::filesystem::path& file) const
{
    std::vector<std::uint8_t> rows;
    rows.reserve(Pixels.size() * 4);
    for (const Colour& pixel : Pixels) {
        // A fully transparent pixel has no colour to recover, and dividing would fail. The
        // half-covered white above gives 0.5 / 0.5 = 1, written as 255.
        float unpremultiply = pixel.A > 0 ? 1.0f / pixel.A : 0.0f;
        rows.push_back(Byte(pixel.R * unpremultiply));
        rows.push_back(Byte(pixel.G * unpremultiply));
        rows.push_back(Byte(pixel.B * unpremultiply));
        rows.push_back(Byte(pixel.A));
    }

    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(W);
    image.height = static_cast<png_uint_32>(H);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 tells libpng that the rows are packed without gaps.
    bool written = png_image_write_to_file(&image, file.c_str(), 0, rows.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return written;
}
