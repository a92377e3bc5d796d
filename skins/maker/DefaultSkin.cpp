#include "DefaultSkin.h"

#include <algorithm>
#include <cmath>

namespace {

// The design at scale 1, for a 240-pixel-wide screen at 96 dpi.
constexpr int DigitEm = 54;
constexpr int InkPad = 2; // room around the ink for its soft edge and its shadow's
constexpr int ShadowDrop = 1;
constexpr int SideMargin = 17;
constexpr int ColonGap = 18;
constexpr int BackHeight = 58;
constexpr float CornerRadius = 11.0f;

constexpr Colour DigitTop { 1.0f, 1.0f, 1.0f, 1.0f };
constexpr Colour DigitBottom { 0.84f, 0.88f, 0.93f, 1.0f };
constexpr Colour ColonColour { 0.45f, 0.80f, 1.0f, 1.0f };
constexpr Colour Shadow { 0.0f, 0.0f, 0.0f, 0.55f };
constexpr Colour PanelTop { 0.24f, 0.28f, 0.35f, 0.84f };
constexpr Colour PanelBottom { 0.06f, 0.07f, 0.10f, 0.92f };
constexpr Colour Outline { 0.0f, 0.0f, 0.0f, 0.45f };
constexpr Colour SheenTop { 1.0f, 1.0f, 1.0f, 0.30f };
constexpr Colour SheenBottom { 1.0f, 1.0f, 1.0f, 0.04f };

float Clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

// How far a point lies outside a rectangle with rounded corners (negative inside).
float DistanceOutsidePanel(float x, float y, float width, float height, float radius)
{
    float qx = std::abs(x - width / 2) - (width / 2 - radius);
    float qy = std::abs(y - height / 2) - (height / 2 - radius);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// The part of a pixel that lies within a shape, from the distance of its centre to the edge.
float CoveredAt(float distanceOutside)
{
    return Clamp01(0.5f - distanceOutside);
}

// Lays the shape, and a soft shadow a little below it, onto the canvas.
template <typename ColourOfRow>
void PaintRaised(Canvas& canvas, const Coverage& shape, int scale, ColourOfRow colourOfRow)
{
    Coverage shadow = shape.Blurred(scale);
    canvas.Fill(shadow, 0, ShadowDrop * scale, [](int) { return Shadow; });
    canvas.Fill(shape, 0, 0, colourOfRow);
}

}

SkinLayout LayOutSkin(const DigitMetrics& digits, int scale)
{
    auto pixels
        = [&](long units) { return static_cast<int>((units * DigitEm + digits.UnitsPerEm - 1) / digits.UnitsPerEm); };
    int inkTop = pixels(digits.Top);
    int inkHeight = inkTop + pixels(digits.Bottom);
    int cellWidth = std::max(pixels(digits.Advance), pixels(digits.InkWidth) + 2 * InkPad);
    int cellHeight = InkPad + inkHeight + InkPad + ShadowDrop;
    int minuteLeft = SideMargin + 2 * cellWidth + ColonGap;

    SkinLayout layout;
    layout.Scale = scale;
    layout.DigitEm = DigitEm * scale;
    layout.CellWidth = cellWidth * scale;
    layout.CellHeight = cellHeight * scale;
    layout.Baseline = (InkPad + inkTop) * scale;
    layout.InkTop = InkPad * scale;
    layout.InkHeight = inkHeight * scale;
    layout.BackWidth = (minuteLeft + 2 * cellWidth + SideMargin) * scale;
    layout.BackHeight = BackHeight * scale;
    layout.OffsetX1 = SideMargin * scale;
    layout.OffsetX2 = minuteLeft * scale;
    // The ink, not the image with its room for the shadow, stands in the middle.
    layout.OffsetY = ((BackHeight - inkHeight) / 2 - InkPad) * scale;
    return layout;
}

namespace {

// Two round dots in the gap between the hours and the minutes, around the middle of the
// digits' height.
Coverage ColonDots(const SkinLayout& layout)
{
    Coverage dots(layout.BackWidth, layout.BackHeight);
    float centreX = (layout.OffsetX1 + 2 * layout.CellWidth + layout.OffsetX2) / 2.0f;
    float digitsTop = static_cast<float>(layout.OffsetY + layout.InkTop);
    float digitsMiddle = digitsTop + (layout.Baseline - layout.InkTop) / 2.0f;
    float spread = 0.21f * layout.InkHeight;
    float radius = 0.085f * layout.InkHeight;
    for (float centreY : { digitsMiddle - spread, digitsMiddle + spread }) {
        for (int y = 0; y < layout.BackHeight; ++y) {
            for (int x = 0; x < layout.BackWidth; ++x) {
                float distance = std::hypot(x + 0.5f - centreX, y + 0.5f - centreY) - radius;
                dots.Set(x, y, std::max(dots.At(x, y), CoveredAt(distance)));
            }
        }
    }
    return dots;
}

}

Canvas PaintBack(const SkinLayout& layout)
{
    Canvas back(layout.BackWidth, layout.BackHeight);
    float width = static_cast<float>(layout.BackWidth);
    float height = static_cast<float>(layout.BackHeight);
    float radius = CornerRadius * layout.Scale;
    float line = static_cast<float>(layout.Scale);
    for (int y = 0; y < layout.BackHeight; ++y) {
        float down = (y + 0.5f) / height;
        for (int x = 0; x < layout.BackWidth; ++x) {
            float outside = DistanceOutsidePanel(x + 0.5f, y + 0.5f, width, height, radius);
            float body = CoveredAt(outside);
            float withinOutline = CoveredAt(outside + line);
            float withinSheen = CoveredAt(outside + 2 * line);
            back.Blend(x, y, Mix(PanelTop, PanelBottom, down), body);
            back.Blend(x, y, Outline, body - withinOutline);
            back.Blend(x, y, Mix(SheenTop, SheenBottom, down), withinOutline - withinSheen);
        }
    }
    PaintRaised(back, ColonDots(layout), layout.Scale, [](int) { return ColonColour; });
    return back;
}

std::optional<Canvas> PaintDigit(const DigitFont& font, const SkinLayout& layout, int digit)
{
    std::optional<GlyphInk> glyph = font.Render(static_cast<char32_t>(U'0' + digit), layout.DigitEm);
    if (!glyph)
        return std::nullopt;

    // Centred on its ink, each digit stands in the middle of its cell, whatever its bearings.
    Coverage cell(layout.CellWidth, layout.CellHeight);
    int left = (layout.CellWidth - glyph->Ink.Width()) / 2;
    int top = layout.Baseline - glyph->Top;
    for (int y = 0; y < glyph->Ink.Height(); ++y)
        for (int x = 0; x < glyph->Ink.Width(); ++x)
            cell.Set(left + x, top + y, glyph->Ink.At(x, y));

    Canvas image(layout.CellWidth, layout.CellHeight);
    PaintRaised(image, cell, layout.Scale,
        [&](int y) { return Mix(DigitTop, DigitBottom, static_cast<float>(y - layout.InkTop) / layout.InkHeight); });
    return image;
}

std::string SkinFileText(const SkinLayout& layout)
{
    return "; The default skin: where the hour and the minute digits sit on back.png.\r\n"
           "[Main]\r\n"
           "OffsetX1="
        + std::to_string(layout.OffsetX1) + "\r\nOffsetX2=" + std::to_string(layout.OffsetX2)
        + "\r\nOffsetY=" + std::to_string(layout.OffsetY) + "\r\n";
}
