/*
 * Turns a recipe into a folder of PNG images and a text file of offsets. MakeSkin opens the fonts,
 * derives the look and then the layout, and gives both to a painter that composes each image from
 * coverage shapes. The painter and its fade hold references only, so the recipe, look and layout
 * must outlive them. The seconds' digits take the same path with a smaller recipe and a layout of
 * their own. The first failure ends the run, and files already written stay.
 */
#include "SkinMaker.h"

#include "DigitShapes.h"
#include "SkinFile.h"
#include "SkinLayout.h"
#include "SkinLook.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Lays the shape, and its blurred and dropped shadow (or glow), onto the canvas at (left, top).
template <typename ColourOfRow>
void PaintRaised(
    Canvas& canvas, const Coverage& shape, int left, int top, const SkinLook& look, int scale, ColourOfRow colourOfRow)
{
    // The look gives blur and drop at scale 1, so both are multiplied by the scale. Without blur
    // the shadow is the shape itself, seen as a hard edge where the drop carries it past the ink.
    Coverage shadow = look.ShadowBlur > 0 ? shape.Blurred(look.ShadowBlur * scale) : shape;
    if (look.ShadowGain != 1)
        shadow = shadow.Amplified(look.ShadowGain);
    // The shadow goes down first, so that the ink lies over it.
    canvas.Fill(shadow, left, top + look.ShadowDrop * scale, [&](int) { return look.Shadow; });
    canvas.Fill(shape, left, top, colourOfRow);
}

// How far a point lies outside a rectangle with rounded corners (negative inside).
float DistanceOutsidePanel(float x, float y, float width, float height, float radius)
{
    // Measured from an inner rectangle whose sides are drawn in by the radius. On a 200 by 58
    // panel with radius 11, the point (199.5, 29) gives qx = 99.5 - 89 = 10.5 and qy = 0 - 18 =
    // -18, so the result is 10.5 - 11 = -0.5, half a pixel inside.
    float qx = std::abs(x - width / 2) - (width / 2 - radius);
    float qy = std::abs(y - height / 2) - (height / 2 - radius);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // The middle term counts only inside the inner rectangle, where both distances are negative
    // and the larger belongs to the nearest side.
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float CoveredAt(float distanceOutside)
{
    // Softens the edge over one pixel: a centre half a pixel inside is whole, one on the edge is
    // half covered, and one half a pixel outside is empty.
    return std::clamp(0.5f - distanceOutside, 0.0f, 1.0f);
}

void PaintPanel(Canvas& back, const SkinLayout& layout, const PanelColours& panel)
{
    auto width = static_cast<float>(layout.BackWidth);
    auto height = static_cast<float>(layout.BackHeight);
    // The corners' radius follows the height: 11 pixels at the default 58.
    float radius = height * 11.0f / 58.0f;
    auto line = static_cast<float>(layout.Scale);
    for (int y = 0; y < layout.BackHeight; ++y) {
        float down = (y + 0.5f) / height;
        for (int x = 0; x < layout.BackWidth; ++x) {
            float outside = DistanceOutsidePanel(x + 0.5f, y + 0.5f, width, height, radius);
            float body = CoveredAt(outside);
            // Adding a line's width to the distance gives the coverage of a panel that much
            // smaller on every side. The differences between neighbouring coverages below are
            // therefore rings, the outline and then the sheen, each one pixel wide at scale 1 and
            // two at scale 2.
            float withinOutline = CoveredAt(outside + line);
            float withinSheen = CoveredAt(outside + 2 * line);
            back.Blend(x, y, Mix(panel.Top, panel.Bottom, down), body);
            back.Blend(x, y, panel.Outline, body - withinOutline);
            back.Blend(x, y, Mix(panel.SheenTop, panel.SheenBottom, down), withinOutline - withinSheen);
        }
    }
}

// The ink's colour by the row of an image whose top lies at Top on back.png's rows, so that
// the digits, the colon and the marks share one fade.
struct InkFade {
    const SkinLook& Look;
    const SkinLayout& Layout;
    int Top;

    Colour operator()(int y) const
    {
        // In a digit image Top is OffsetY and cancels out, so row InkTop gives 0 and row InkTop +
        // InkHeight gives 1. On back.png Top is 0 and the rows are already the panel's.
        float down = static_cast<float>(y + Top - Layout.OffsetY - Layout.InkTop) / Layout.InkHeight;
        return Mix(Look.InkTop, Look.InkBottom, down);
    }
};

class SkinPainter {
public:
    SkinPainter(const SkinRecipe& recipe, const SkinLook& look, const SkinLayout& layout)
        : Recipe(recipe)
        , Look(look)
        , Layout(layout)
    {
    }

    Canvas Back() const
    {
        Canvas back(Layout.BackWidth, Layout.BackHeight);
        if (Look.HasPanel)
            PaintPanel(back, Layout, Look.Panel);
        PaintRaised(back, Colon(Layout, Recipe.Digits), 0, 0, Look, Layout.Scale, InkFade { Look, Layout, 0 });
        return back;
    }

    // A digit over the faint segments that aren't lit, when there are such.
    Canvas Digit(const Coverage& shape) const
    {
        Canvas image(Layout.CellWidth, Layout.CellHeight);
        // All the segments are laid faintly first, and the lit ones with their glow then cover
        // their own.
        if (Look.UnlitAlpha > 0) {
            Colour unlit = WithAlpha(Look.InkTop, Look.UnlitAlpha);
            image.Fill(SegmentDigit(Layout, AllSegments), 0, 0, [&](int) { return unlit; });
        }
        PaintRaised(image, shape, 0, 0, Look, Layout.Scale, InkFade { Look, Layout, Layout.OffsetY });
        return image;
    }

    Canvas Mark(const Coverage& shape) const
    {
        Canvas image(Layout.MarkWidth, Layout.MarkHeight);
        // The layout sets the mark level with the digits, so its fade starts at the same colour;
        // its shorter ink covers only the upper part of the fade.
        PaintRaised(image, shape, 0, 0, Look, Layout.Scale, InkFade { Look, Layout, Layout.OffsetYAmPm });
        return image;
    }

private:
    const SkinRecipe& Recipe;
    const SkinLook& Look;
    const SkinLayout& Layout;
};

// The ten digit images, named prefix and the digit, from the font's digits or the segments.
Result<void> SaveDigits(const SkinPainter& painter, const SkinLayout& layout, const DigitFont* digits,
    const std::filesystem::path& folder, const std::string& prefix)
{
    for (int digit = 0; digit < 10; ++digit) {
        std::optional<Coverage> shape
            = digits ? FontDigit(*digits, layout, digit) : std::optional<Coverage>(SegmentDigit(layout, digit));
        // Only a font can fail here, since the segments' branch always holds a shape, so digits
        // isn't null in the message.
        if (!shape)
            return Failure { "cannot render the digit " + std::to_string(digit) + " from " + digits->File() };
        if (auto saved = painter.Digit(*shape).SavePng(folder / (prefix + std::to_string(digit) + ".png")); !saved)
            return saved;
    }
    return {};
}

std::string SkinFileText(const SkinRecipe& recipe, const SkinLayout& layout)
{
    auto line = [](const char* key, int value) { return std::string(key) + "=" + std::to_string(value) + "\r\n"; };
    return "; Where the hour and minute digits and the AM/PM mark sit on back.png.\r\n"
           "; Made by `ovalmere skin make` with "
        + RecipeOptions(recipe) + ".\r\n[Main]\r\n" + line("OffsetX1", layout.OffsetX1)
        + line("OffsetX2", layout.OffsetX2) + line("OffsetY", layout.OffsetY) + line("OffsetXAmPm", layout.OffsetXAmPm)
        + line("OffsetYAmPm", layout.OffsetYAmPm)
        + (recipe.Seconds ? line("OffsetX3", layout.OffsetX3) + line("OffsetY3", layout.OffsetY3) : "");
}

const char* PanelName(SkinPanel panel)
{
    switch (panel) {
    case SkinPanel::None:
        return "none";
    case SkinPanel::Light:
        return "light";
    case SkinPanel::Glass:
        return "glass";
    // Dark takes the default, so that every path returns a name.
    default:
        return "dark";
    }
}

} // namespace

// The default recipe gives: --font "DejaVu Sans:bold" --height 58 --panel dark --dpi 96. The
// colour is left out when the recipe has none, so that the panel's own still applies.
std::string RecipeOptions(const SkinRecipe& recipe)
{
    std::string options;
    if (recipe.Digits == SkinDigits::Segments)
        options += "--digits segments ";
    else
        options += "--font \"" + recipe.Font + "\" ";
    options += "--height " + std::to_string(recipe.Height) + " ";
    if (recipe.Colour) {
        char colour[8];
        // The mask holds the value to six hex digits, which with the closing null fit the eight
        // bytes.
        std::snprintf(colour, sizeof colour, "%06X", *recipe.Colour & 0xFFFFFF);
        options += "--colour " + std::string(colour) + " ";
    }
    options += "--panel " + std::string(PanelName(recipe.Panel)) + " --dpi " + std::to_string(96 * recipe.Scale);
    if (recipe.Seconds)
        options += " --seconds";
    return options;
}

Result<void> MakeSkin(const SkinRecipe& recipe, const std::filesystem::path& folder)
{
    // Needed for segment skins too, as their marks are still cut from a font.
    auto openedMarks = DigitFont::Open(MarkFont);
    if (!openedMarks)
        return Failure { openedMarks.Error() };
    std::unique_ptr<DigitFont> marks = std::move(*openedMarks);
    // Stays null for segments; LayOutSkin and SaveDigits choose between font and segments by that.
    std::unique_ptr<DigitFont> digits;
    if (recipe.Digits == SkinDigits::Font) {
        auto opened = DigitFont::Open(recipe.Font);
        if (!opened)
            return Failure { opened.Error() };
        digits = std::move(*opened);
    }
    SkinLook look = LookOf(recipe);
    SkinLayout layout = LayOutSkin(recipe, look, digits.get(), *marks);
    SkinPainter painter(recipe, look, layout);

    std::error_code made;
    std::filesystem::create_directories(folder, made);
    // The error is tested rather than the call's result, which is false for a folder that already
    // exists.
    if (made)
        return Failure { "cannot make the folder " + folder.string() + " (" + made.message() + ")" };
    if (auto saved = painter.Back().SavePng(folder / "back.png"); !saved)
        return saved;
    if (auto saved = SaveDigits(painter, layout, digits.get(), folder, ""); !saved)
        return saved;
    if (recipe.Seconds) {
        const SkinRecipe secondsRecipe = SecondsRecipe(recipe);
        // The look is shared, so blur and drop keep their size while the cells shrink. Only the
        // images use this layout; the seconds' place on back.png comes from the main layout's
        // OffsetX3 and OffsetY3.
        const SkinLayout secondsLayout = LayOutSkin(secondsRecipe, look, digits.get(), *marks);
        const SkinPainter secondsPainter(secondsRecipe, look, secondsLayout);
        if (auto saved = SaveDigits(secondsPainter, secondsLayout, digits.get(), folder, "s"); !saved)
            return saved;
    }
    for (auto [text, name] : { std::pair { U"AM", "am.png" }, std::pair { U"PM", "pm.png" } }) {
        std::optional<Coverage> shape = Mark(*marks, layout, text);
        if (!shape)
            return Failure { "cannot render the mark from " + marks->File() };
        if (auto saved = painter.Mark(*shape).SavePng(folder / name); !saved)
            return saved;
    }
    // Written last, so a failure with an image leaves an earlier skin.txt as it was.
    return WriteSkinFile(folder / "skin.txt", SkinFileText(recipe, layout));
}
