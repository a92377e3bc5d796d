/*
 * Builds an opaque picture of a given size once, then copies parts of it to a device context on
 * request. Make starts from a vertical gradient, lays an optional wallpaper over it and packs the
 * result into 32-bit pixels. The steps between work in premultiplied floats, so filtering and
 * blending need no division by alpha, and rounding to 8 bits waits until the end.
 */
#include "Background.h"
#include "PngFile.h"

#include "platform/gdi.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Rgba = std::array<float, 4>; // premultiplied red, green, blue, alpha, each 0 … 1

constexpr Rgba GradientTop { 0.17f, 0.31f, 0.48f, 1.0f };
constexpr Rgba GradientBottom { 0.04f, 0.07f, 0.13f, 1.0f };

std::vector<Rgba> Gradient(int width, int height)
{
    std::vector<Rgba> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // 0 on the top row and 1 on the bottom one; a single row would divide by zero, so it takes
        // the top colour.
        float t = height > 1 ? static_cast<float>(y) / static_cast<float>(height - 1) : 0.0f;
        Rgba row;
        for (std::size_t c = 0; c < 4; ++c)
            row[c] = GradientTop[c] + (GradientBottom[c] - GradientTop[c]) * t;
        std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width, width, row);
    }
    return pixels;
}

// Scaling colour by alpha keeps a transparent pixel's hidden colour from bleeding into its
// neighbours when the filter averages them: 0x00FF0000 becomes all zeros.
Rgba Premultiplied(std::uint32_t pixel)
{
    float alpha = static_cast<float>(pixel >> 24) / 255.0f;
    auto channel = [&](int shift) { return static_cast<float>((pixel >> shift) & 0xFF) / 255.0f * alpha; };
    return { channel(16), channel(8), channel(0), alpha };
}

// One axis of a resampling with a triangle filter, widened when shrinking so that every
// source pixel counts: `lines` lines (rows, or columns) of `from` samples become `to`.
std::vector<Rgba> ResampleAxis(const std::vector<Rgba>& source, int from, int to, int lines, bool alongRows)
{
    std::vector<Rgba> result(static_cast<std::size_t>(to) * lines);
    double scale = static_cast<double>(from) / to;
    double support = std::max(1.0, scale);
    for (int out = 0; out < to; ++out) {
        // Pixel centres lie at half units, hence both 0.5s. Shrinking 4 samples to 2 gives scale 2
        // and support 2; output 0 is centred at 0.5, and inputs 0 to 2 weigh 0.75, 0.75 and 0.25,
        // while input 3 falls outside and is dropped.
        double centre = (out + 0.5) * scale - 0.5;
        int first = std::max(0, static_cast<int>(std::floor(centre - support)));
        int last = std::min(from - 1, static_cast<int>(std::ceil(centre + support)));
        std::vector<std::pair<int, float>> weights;
        float total = 0;
        for (int in = first; in <= last; ++in) {
            auto weight = static_cast<float>(std::max(0.0, 1.0 - std::abs(in - centre) / support));
            if (weight > 0) {
                weights.emplace_back(in, weight);
                total += weight;
            }
        }
        for (int line = 0; line < lines; ++line) {
            Rgba sum {};
            for (auto [in, weight] : weights) {
                const Rgba& sample = alongRows ? source[static_cast<std::size_t>(line) * from + in]
                                               : source[static_cast<std::size_t>(in) * lines + line];
                // Dividing by the total keeps the brightness at the edges, where part of the
                // triangle lies outside the source.
                for (std::size_t c = 0; c < 4; ++c)
                    sum[c] += sample[c] * weight / total;
            }
            std::size_t at
                = alongRows ? static_cast<std::size_t>(line) * to + out : static_cast<std::size_t>(out) * lines + line;
            result[at] = sum;
        }
    }
    return result;
}

std::vector<Rgba> Scaled(const PngPicture& picture, int width, int height)
{
    std::vector<Rgba> source(picture.Pixels.size());
    std::transform(picture.Pixels.begin(), picture.Pixels.end(), source.begin(), Premultiplied);
    // Width first, then height: the second pass reads rows that are already `width` long, so that
    // is its line count. The picture is stretched to fit; its proportions aren't kept.
    std::vector<Rgba> rows = ResampleAxis(source, picture.Width, width, picture.Height, true);
    return ResampleAxis(rows, picture.Height, height, width, false);
}

// Leaves the top byte 0. The clamp keeps float error from carrying a channel past 255 into the
// bits of the next.
std::uint32_t ScreenPixel(const Rgba& pixel)
{
    auto channel
        = [](float value) { return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
    return channel(pixel[0]) << 16 | channel(pixel[1]) << 8 | channel(pixel[2]);
}

} // namespace

Result<std::unique_ptr<Background>> Background::Make(
    int width, int height, const std::optional<std::filesystem::path>& wallpaper)
{
    std::vector<Rgba> pixels = Gradient(width, height);
    if (wallpaper) {
        auto picture = ReadPng(*wallpaper);
        if (!picture)
            return Failure { "--wallpaper " + wallpaper->string() + ": " + picture.Error() };
        std::vector<Rgba> over = Scaled(*picture, width, height);
        // Premultiplied "over": a wallpaper value of 0.5 with alpha 0.5 on a gradient value of 0.2
        // gives 0.6. The gradient's alpha of 1 keeps the result opaque, so dropping alpha
        // afterwards loses nothing.
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            for (std::size_t c = 0; c < 4; ++c)
                pixels[i][c] = over[i][c] + pixels[i][c] * (1.0f - over[i][3]);
        }
    }
    std::vector<std::uint32_t> screen(pixels.size());
    std::transform(pixels.begin(), pixels.end(), screen.begin(), ScreenPixel);
    return std::unique_ptr<Background>(new Background(width, height, std::move(screen)));
}

void Background::Paint(HDC context, const RECT& rect, POINT origin) const
{
    // The origin is where the context's (0, 0) lies in the picture: with origin (10, 20), a rect
    // starting at (5, 5) is copied from (15, 25).
    BitBlt(context, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, Picture.Context(),
        origin.x + rect.left, origin.y + rect.top, SRCCOPY);
}
