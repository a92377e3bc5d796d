#include "DigitShapes.h"

#include "Polygon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr float SegmentThickness = 0.15f; // of the ink height
constexpr float SegmentGap = 0.025f; // between two segments that meet, of the ink height
constexpr float ColonRadius = 0.085f; // of the ink height
constexpr float ColonSpread = 0.21f; // from the middle to each dot, of the ink height

// The part of a pixel that lies within a shape, from the distance of its centre to the edge.
float CoveredAt(float distanceOutside)
{
    return std::clamp(0.5f - distanceOutside, 0.0f, 1.0f);
}

// The upright box a seven-segment digit is drawn in, before it leans.
struct SegmentBox {
    float Left;
    float Top;
    float Width;
    float Height;

    // Leans a point right by its height above the box's foot.
    Point Leaning(float x, float y) const { return { x + SegmentSlant * (Top + Height - y), y }; }
};

SegmentBox BoxInCell(const SkinLayout& layout)
{
    auto height = static_cast<float>(layout.InkHeight);
    float width = SegmentWidthShare * height;
    float leaning = width + SegmentSlant * height;
    return { (static_cast<float>(layout.CellWidth) - leaning) / 2, static_cast<float>(layout.InkTop), width, height };
}

// A segment as a long hexagon from (x0, y0) to (x1, y1), along one axis, t thick.
Polygon Segment(const SegmentBox& box, float x0, float y0, float x1, float y1, float t)
{
    float h = t / 2;
    std::array<Point, 6> corners;
    if (y0 == y1)
        corners = { { { x0, y0 }, { x0 + h, y0 - h }, { x1 - h, y0 - h }, { x1, y0 }, { x1 - h, y0 + h },
            { x0 + h, y0 + h } } };
    else
        corners = { { { x0, y0 }, { x0 + h, y0 + h }, { x0 + h, y1 - h }, { x0, y1 }, { x0 - h, y1 - h },
            { x0 - h, y0 + h } } };
    Polygon polygon;
    for (const Point& corner : corners)
        polygon.push_back(box.Leaning(corner.X, corner.Y));
    return polygon;
}

// The segments lit for each digit, a to g: top, top right, bottom right, bottom, bottom
// left, top left, middle.
constexpr std::array<const char*, 10> LitSegments
    = { "abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg" };
constexpr const char* EverySegment = "abcdefg";

} // namespace

std::optional<Coverage> FontDigit(const DigitFont& font, const SkinLayout& layout, int digit)
{
    std::optional<GlyphInk> glyph = font.Render(static_cast<char32_t>(U'0' + digit), layout.DigitEm);
    if (!glyph)
        return std::nullopt;
    // Centred on its ink, each digit stands in the middle of its cell, whatever its bearings.
    Coverage cell(layout.CellWidth, layout.CellHeight);
    cell.Add(glyph->Ink, (layout.CellWidth - glyph->Ink.Width()) / 2, layout.Baseline - glyph->Top);
    return cell;
}

Coverage SegmentDigit(const SkinLayout& layout, int digit)
{
    SegmentBox box = BoxInCell(layout);
    float t = SegmentThickness * box.Height;
    float gap = SegmentGap * box.Height;
    float left = box.Left + t / 2, right = box.Left + box.Width - t / 2;
    float top = box.Top + t / 2, bottom = box.Top + box.Height - t / 2, middle = (top + bottom) / 2;
    auto across = [&](float y) { return Segment(box, left + gap, y, right - gap, y, t); };
    auto down = [&](float x, float y0, float y1) { return Segment(box, x, y0 + gap, x, y1 - gap, t); };

    std::string_view lit = digit == AllSegments ? EverySegment : LitSegments[digit];
    Coverage cell(layout.CellWidth, layout.CellHeight);
    for (char segment : lit) {
        switch (segment) {
        case 'a':
            AddPolygon(cell, across(top));
            break;
        case 'b':
            AddPolygon(cell, down(right, top, middle));
            break;
        case 'c':
            AddPolygon(cell, down(right, middle, bottom));
            break;
        case 'd':
            AddPolygon(cell, across(bottom));
            break;
        case 'e':
            AddPolygon(cell, down(left, middle, bottom));
            break;
        case 'f':
            AddPolygon(cell, down(left, top, middle));
            break;
        default:
            AddPolygon(cell, across(middle));
            break;
        }
    }
    return cell;
}

Coverage Colon(const SkinLayout& layout, SkinDigits digits)
{
    Coverage dots(layout.BackWidth, layout.BackHeight);
    float centreX = (layout.OffsetX1 + 2 * layout.CellWidth + layout.OffsetX2) / 2.0f;
    auto inkTop = static_cast<float>(layout.OffsetY + layout.InkTop);
    auto inkHeight = static_cast<float>(layout.InkHeight);
    if (digits == SkinDigits::Segments) {
        float side = SegmentThickness * inkHeight;
        SegmentBox box { centreX - side / 2, inkTop, side, inkHeight };
        for (float share : { 0.30f, 0.70f }) {
            float y = inkTop + share * inkHeight - side / 2;
            float x = centreX - side / 2 - SegmentSlant * inkHeight / 2;
            AddPolygon(dots,
                { box.Leaning(x, y), box.Leaning(x + side, y), box.Leaning(x + side, y + side),
                    box.Leaning(x, y + side) });
        }
        return dots;
    }
    // Around the middle of the digits above their baseline.
    float middle = inkTop + (layout.Baseline - layout.InkTop) / 2.0f;
    float radius = ColonRadius * inkHeight;
    for (float centreY : { middle - ColonSpread * inkHeight, middle + ColonSpread * inkHeight }) {
        for (int y = 0; y < layout.BackHeight; ++y) {
            for (int x = 0; x < layout.BackWidth; ++x) {
                float distance = std::hypot(x + 0.5f - centreX, y + 0.5f - centreY) - radius;
                dots.Set(x, y, std::max(dots.At(x, y), CoveredAt(distance)));
            }
        }
    }
    return dots;
}

std::optional<Coverage> Mark(const DigitFont& font, const SkinLayout& layout, std::u32string_view text)
{
    std::optional<GlyphInk> ink = font.RenderText(text, layout.MarkEm);
    if (!ink)
        return std::nullopt;
    Coverage cell(layout.MarkWidth, layout.MarkHeight);
    cell.Add(ink->Ink, layout.Pad, layout.MarkBaseline - ink->Top);
    return cell;
}
