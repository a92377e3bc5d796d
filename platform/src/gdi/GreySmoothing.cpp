// Grey-smoothed glyphs blended over their background along GDI's gamma ramp, not linearly.
#include "GreySmoothing.h"

#include <array>

using namespace Platform;

namespace {

// What white text at each level leaves on black: 255 × (level / 16)^(1 / 2.33), rounded
// down.
constexpr std::array<int, TopGreyLevel + 1> Ramp { 0, 77, 104, 124, 140, 154, 167, 178, 189, 199, 208, 217, 225, 233,
    240, 248, 255 };

// One colour channel of text at a level over the background's channel.
// NOTE: Not a linear blend. These are the pixels of desktop GDI's grey smoothing, which
// the device's follows, measured under Wine for every level, text and background value:
// a level takes a channel from the text's value part way to black or to white along a
// gamma ramp, and a background between that end and the text gets its share of the way
// in proportion. Against a linear blend, dark text on a light background has lighter
// edges and light text on a dark one bolder edges. The faintest level draws nothing.
std::uint8_t BlendGreyLevel(std::uint8_t text, std::uint8_t background, int level)
{
    int t = text;
    int b = background;
    if (level <= 1)
        return background;
    if (b < t) {
        int onBlack = t * Ramp[level] / 255;
        return static_cast<std::uint8_t>(onBlack + ((t - onBlack) * b + t - 1) / t);
    }
    if (b > t) {
        int onWhite = t + (255 - t) * Ramp[TopGreyLevel - level] / 255;
        return static_cast<std::uint8_t>(t + (onWhite - t) * (b - t) / (255 - t));
    }
    return text;
}

} // namespace

namespace Platform {

void DrawGreyLevels(const DrawTarget& target, const RECT& clip, COLORREF color, const std::uint8_t* levels, int width,
    int height, POINT topLeft)
{
    RECT glyph { topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height };
    RECT box = Intersect(Intersect(clip, glyph), RECT { 0, 0, target.Width, target.Height });
    for (int y = box.top; y < box.bottom; ++y) {
        std::uint32_t* row = target.Pixels + static_cast<std::size_t>(y) * target.Width;
        const std::uint8_t* source = levels + static_cast<std::size_t>(y - topLeft.y) * width;
        for (int x = box.left; x < box.right; ++x) {
            int level = source[x - topLeft.x];
            if (level == 0)
                continue;
            COLORREF below = ToColor(row[x]);
            row[x] = ToPixel(RGB(BlendGreyLevel(GetRValue(color), GetRValue(below), level),
                BlendGreyLevel(GetGValue(color), GetGValue(below), level),
                BlendGreyLevel(GetBValue(color), GetBValue(below), level)));
        }
    }
}

} // namespace Platform
