#include "SkinLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// The proportions at the default height of 58 pixels, at scale 1.
constexpr float DesignHeight = 58;
constexpr float DigitEm = 54;
constexpr float SideMargin = 17;
constexpr float FontColonGap = 18;
constexpr float SegmentColonGap = 15;
constexpr float MarkGap = 3; // from the minutes' ink to the mark's
constexpr float MarkMargin = 5; // from the mark's ink to the panel's edge
constexpr float MarkShare = 0.21f; // of the digits' em
constexpr float SegmentInkShare = 0.70f; // of the height
constexpr float SegmentSpacing = 0.10f; // between two segment digits, of their ink height
constexpr float SecondsGap = 6; // from the minutes' cells to the seconds'

int Round(float value)
{
    return static_cast<int>(std::lround(value));
}

// A length of the font at the em size in whole pixels, rounded up.
int FontPixels(long units, int em, int unitsPerEm)
{
    return static_cast<int>((units * em + unitsPerEm - 1) / unitsPerEm);
}

}

SkinLayout LayOutSkin(const SkinRecipe& recipe, const SkinLook& look, const DigitFont* digits, const DigitFont& marks)
{
    float k = static_cast<float>(recipe.Height) / DesignHeight;
    int pad = std::max(2, 2 * look.ShadowBlur);
    int drop = look.ShadowDrop;
    int em = Round(DigitEm * k);

    int inkTop = 0, inkHeight = 0, inkWidth = 0, cellWidth = 0, colonGap = 0;
    if (digits) {
        const DigitMetrics& metrics = digits->Metrics();
        inkTop = FontPixels(metrics.Top, em, metrics.UnitsPerEm);
        inkHeight = inkTop + FontPixels(metrics.Bottom, em, metrics.UnitsPerEm);
        inkWidth = FontPixels(metrics.InkWidth, em, metrics.UnitsPerEm);
        cellWidth = std::max(FontPixels(metrics.Advance, em, metrics.UnitsPerEm), inkWidth + 2 * pad);
        colonGap = Round(FontColonGap * k);
    } else {
        inkHeight = Round(SegmentInkShare * static_cast<float>(recipe.Height));
        inkTop = inkHeight;
        inkWidth = static_cast<int>(std::ceil((SegmentWidthShare + SegmentSlant) * static_cast<float>(inkHeight)));
        cellWidth = inkWidth + Round(SegmentSpacing * static_cast<float>(inkHeight)) + 2 * pad;
        colonGap = Round(SegmentColonGap * k);
    }

    // The marks are measured at scale 1 and rendered at the scale; a pixel to spare on
    // each axis holds what the finer rendering gains.
    int markEm = std::max(6, Round(MarkShare * DigitEm * k));
    int markWidth = 0, markTop = 0, markBottom = 0;
    for (std::u32string_view text : { U"AM", U"PM" }) {
        if (std::optional<GlyphInk> ink = marks.RenderText(text, markEm)) {
            markWidth = std::max(markWidth, ink->Ink.Width());
            markTop = std::max(markTop, ink->Top);
            markBottom = std::max(markBottom, ink->Ink.Height() - ink->Top);
        }
    }
    int markCellWidth = markWidth + 1 + 2 * pad;
    int markCellHeight = pad + markTop + markBottom + 1 + pad + drop;

    // The mark's ink starts a little right of the minutes' ink, and ends clear of the
    // panel's edge; the margins on both sides grow to hold it, so the digits stay centred.
    int inkInset = (cellWidth - inkWidth) / 2; // from a digit image's right to its ink
    int markLeft = Round(MarkGap * k) - inkInset - pad; // from the minutes' right
    int margin = std::max(Round(SideMargin * k), markLeft + markCellWidth - pad + Round(MarkMargin * k));
    int minuteLeft = margin + 2 * cellWidth + colonGap;

    int s = recipe.Scale;
    SkinLayout layout;
    layout.Scale = s;
    layout.Pad = pad * s;
    layout.DigitEm = em * s;
    layout.CellWidth = cellWidth * s;
    layout.CellHeight = (pad + inkHeight + pad + drop) * s;
    layout.InkTop = pad * s;
    layout.InkHeight = inkHeight * s;
    layout.Baseline = (pad + inkTop) * s;
    layout.ColonGap = colonGap * s;
    layout.MarkEm = markEm * s;
    layout.MarkWidth = markCellWidth * s;
    layout.MarkHeight = markCellHeight * s;
    layout.MarkBaseline = (pad + markTop) * s;
    layout.BackWidth = (minuteLeft + 2 * cellWidth + margin) * s;
    layout.BackHeight = recipe.Height * s;
    layout.OffsetX1 = margin * s;
    layout.OffsetX2 = minuteLeft * s;
    // The ink, not the image with its room for the shadow, stands in the middle.
    layout.OffsetY = ((recipe.Height - inkHeight) / 2 - pad) * s;
    // The mark's top is level with the digits'.
    layout.OffsetXAmPm = (minuteLeft + 2 * cellWidth + markLeft) * s;
    layout.OffsetYAmPm = layout.OffsetY;
    if (recipe.Seconds) {
        // The seconds stand right of the minutes, their cells' bottoms level with the
        // minutes', below the mark. The run from the hours to the seconds stands in the
        // middle, with narrower margins, so that the face still fits a small screen.
        SkinRecipe half = SecondsRecipe(recipe);
        half.Scale = 1;
        SkinLayout small = LayOutSkin(half, look, digits, marks);
        int minutesRight = minuteLeft + 2 * cellWidth - margin; // from the hours' left
        int secondsLeft = minutesRight + Round(SecondsGap * k);
        int secondsRight = secondsLeft + 2 * small.CellWidth;
        int markRight = minutesRight + markLeft + markCellWidth;
        int edge = std::max(Round(MarkMargin * k), markRight - secondsRight + Round(MarkMargin * k));
        layout.BackWidth = (secondsRight + 2 * edge) * s;
        layout.OffsetX1 = edge * s;
        layout.OffsetX2 = (minuteLeft - margin + edge) * s;
        layout.OffsetXAmPm = (minutesRight + markLeft + edge) * s;
        layout.OffsetX3 = (secondsLeft + edge) * s;
        layout.OffsetY3 = layout.OffsetY + layout.CellHeight - small.CellHeight * s;
    }
    return layout;
}

SkinRecipe SecondsRecipe(const SkinRecipe& recipe)
{
    SkinRecipe seconds = recipe;
    seconds.Height = recipe.Height / 2;
    seconds.Seconds = false;
    return seconds;
}
