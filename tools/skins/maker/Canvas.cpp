/*
 * Blends colours into a grid of premultiplied pixels and turns the grid into a PNG. Blend
 * multiplies each straight colour by its alpha on the way in, Picture divides it out again on the
 * way to 8-bit channels, and SavePng encodes that picture and hands the bytes to WriteSkinFile.
 */
#include "Canvas.h"

#include "SkinFile.h"
#include "png/PngFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

Colour Mix(Colour a, Colour b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return { a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t };
}

Colour WithAlpha(Colour colour, float alpha)
{
    colour.A = alpha;
    return colour;
}

Canvas::Canvas(int width, int height)
    : W(width)
    , H(height)
    , Pixels(static_cast<std::size_t>(width) * height)
{
}

void Canvas::Blend(int x, int y, Colour colour, float covered)
{
    if (x < 0 || y < 0 || x >= W || y >= H)
        return;
    // For opaque white half covering a clear pixel, alpha is 0.5 and all four channels become 0.5;
    // Picture later divides by 0.5 and gets white back.
    float alpha = colour.A * std::clamp(covered, 0.0f, 1.0f);
    Colour& pixel = Pixels[static_cast<std::size_t>(y) * W + x];
    pixel.R = colour.R * alpha + pixel.R * (1 - alpha);
    pixel.G = colour.G * alpha + pixel.G * (1 - alpha);
    pixel.B = colour.B * alpha + pixel.B * (1 - alpha);
    pixel.A = alpha + pixel.A * (1 - alpha);
}

namespace {

std::uint32_t Byte(float value)
{
    return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}

PngPicture Canvas::Picture() const
{
    PngPicture picture { W, H, {} };
    picture.Pixels.reserve(Pixels.size());
    for (const Colour& pixel : Pixels) {
        // A clear pixel has no colour to recover, and the 0 avoids dividing by its alpha.
        float unpremultiply = pixel.A > 0 ? 1.0f / pixel.A : 0.0f;
        picture.Pixels.push_back(Byte(pixel.A) << 24 | Byte(pixel.R * unpremultiply) << 16
            | Byte(pixel.G * unpremultiply) << 8 | Byte(pixel.B * unpremultiply));
    }
    return picture;
}

Result<void> Canvas::SavePng(const std::filesystem::path& file) const
{
    std::string bytes = EncodePng(Picture(), PngColor::Rgba);
    if (bytes.empty())
        return Failure { "cannot encode a " + std::to_string(W) + "x" + std::to_string(H) + " picture for "
            + file.string() };
    return WriteSkinFile(file, bytes);
}
