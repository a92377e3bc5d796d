// DrawTextW and the text metrics: fonts shared by description, and the last text drawn in a
// font replayed where it is drawn again on the same pixels.
#include "DeviceContext.h"
#include "DrawnText.h"
#include "GreySmoothing.h"
#include "font/TextLayoutCache.h"
#include "screen/ScreenSurface.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

using namespace Platform;

namespace {

// The fonts in use by their descriptions: a font made again while one of the same
// description lives shares its open face, its glyphs and its laid-out lines. The last few
// fonts made are kept alive a while, so that a program that frees its font before it makes
// the same one anew (one started again) finds it too.
struct SharedFont {
    // Weak, so an entry in the map doesn't keep a font open once its last owner is gone.
    std::weak_ptr<Font> Face;
    std::weak_ptr<TextLayoutCache> Layouts;
};
struct SharedFontHold {
    // The owning twin of SharedFont: while one of these stands, the weak pointers in the map can
    // still be locked.
    std::shared_ptr<Font> Face;
    std::shared_ptr<TextLayoutCache> Layouts;
};
using FontKey = std::array<char, sizeof(LOGFONTW)>;

FontKey KeyOf(const LOGFONTW& description)
{
    FontKey key {};
    // Every byte counts, even those after the face name's terminator. Descriptions that differ
    // only there get separate fonts, which costs sharing but never mixes up two fonts.
    std::memcpy(key.data(), &description, sizeof description);
    return key;
}

// Opens the context's font on first use and keeps it in the FontObject, so later calls return at
// once. Otherwise it takes over the face and layouts of a living font with the same description,
// and makes both anew only when either is gone.
FontObject& Realized(DeviceContext& context)
{
    static std::map<FontKey, SharedFont> inUse;
    auto* font = GetIf<FontObject>(context.Font.Object);
    if (font->Realized)
        return *font;
    FontKey key = KeyOf(font->Description);
    // For a new description this inserts an empty entry, whose pointers lock to null below.
    SharedFont& shared = inUse[key];
    font->Realized = shared.Face.lock();
    font->Layouts = shared.Layouts.lock();
    if (!font->Realized || !font->Layouts) {
        // This can remove the very entry that shared refers to, so shared must not be used from
        // here on; the entry is stored again by its key.
        std::erase_if(inUse, [](const auto& entry) { return entry.second.Face.expired(); });
        font->Realized = std::make_shared<Font>(font->Description);
        font->Layouts = std::make_shared<TextLayoutCache>();
        inUse[key] = SharedFont { font->Realized, font->Layouts };
        static std::array<SharedFontHold, 2> recent;
        // Moves the older font to the front, where the new one replaces it: with A, B held, making
        // C leaves C, A and lets go of B. Fonts found through the map don't change this order.
        std::rotate(recent.rbegin(), recent.rbegin() + 1, recent.rend());
        recent.front() = SharedFontHold { font->Realized, font->Layouts };
    }
    return *font;
}

// Null when memory runs out: the text is drawn without being kept.
DrawnText* LastDrawn(FontObject& font)
{
    // Made on the first drawing and kept by the font object. After a failed allocation the pointer
    // stays null, so the next drawing tries again.
    if (!font.LastDrawn) {
        try {
            font.LastDrawn = std::make_shared<DrawnText>();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return font.LastDrawn.get();
}

Font& SelectedFont(DeviceContext& context)
{
    return *Realized(context).Realized;
}

// A solid image of the text colour. Kept for the last colour, as a window painted again
// draws its text in the same colours again.
pixman_image_t* InkOf(COLORREF color)
{
    static COLORREF lastColor = 0;
    static PixmanImage ink;
    // The test for an empty ink is needed because lastColor starts as black: the first black text
    // would otherwise get no image. The static owns the image, so the pointer returned holds only
    // until a call with another colour.
    if (!ink || color != lastColor) {
        pixman_color_t pixmanColor = PixmanColor(color);
        ink.reset(pixman_image_create_solid_fill(&pixmanColor));
        lastColor = color;
    }
    return ink.get();
}

// Draws lines of text on one target, in device coordinates.
class TextPainter {
public:
    TextPainter(
        const DeviceContext& context, Font& font, const DrawTarget& target, pixman_image_t* canvas, const RECT& clip)
        : Context(context)
        , TheFont(font)
        , Target(target)
        , Canvas(canvas)
        , Clip(clip)
        , Ink(InkOf(context.TextColor))
    {
    }

    // Takes the top left corner of the line's cell and paints background, glyphs and underlines in
    // that order, as the opaque background replaces the pixels under it.
    void DrawLine(const TextLine& line, int x, int y)
    {
        const FontMetrics& metrics = TheFont.Metrics();
        int width = line.Run.Width;
        if (Context.BkMode == OPAQUE)
            Fill(RECT { x, y, x + width, y + metrics.Height }, Context.BkColor);
        int baseline = y + metrics.Ascent;
        // Glyphs reach out of their cell by less than this. Those wholly outside the clip
        // are neither rendered nor drawn.
        int reach = 2 * metrics.Height + 4;
        // With a height of 16 the reach is 36, so a line at y = 100 is skipped when the clip
        // starts at 152 or lower down, or ends at 64 or higher up.
        if (y + metrics.Height + reach <= Clip.top || y - reach >= Clip.bottom)
            return;
        for (const PlacedGlyph& placed : line.Run.Glyphs) {
            int pen = x + placed.X;
            // Tested before GlyphOf is called, so that a glyph out of sight isn't rendered just to
            // learn its size.
            if (pen - reach >= Clip.right || pen + reach <= Clip.left)
                continue;
            const Glyph& glyph = TheFont.GlyphOf(placed.Face, placed.Id);
            int left = x + placed.X + glyph.Left;
            // Top counts upwards from the baseline while y grows downwards: a baseline of 113 and
            // a Top of 10 put the first row at 103.
            int top = baseline + placed.Y - glyph.Top;
            // Grey levels go before a mask. A glyph with neither, or a mask without ink, draws
            // nothing and leaves Touched as it is.
            if (!glyph.Levels.empty())
                DrawGreyLevels(Target, Clip, Context.TextColor, glyph.Levels.data(), glyph.Width, glyph.Height,
                    POINT { left, top });
            else if (glyph.Mask && Ink)
                pixman_image_composite32(
                    PIXMAN_OP_OVER, Ink, glyph.Mask.get(), Canvas, 0, 0, 0, 0, left, top, glyph.Width, glyph.Height);
            else
                continue;
            // Takes in the glyph's whole box, even where that reaches beyond the clip.
            Touched = Bounding(Touched, RECT { left, top, left + glyph.Width, top + glyph.Height });
        }
        int underline = baseline + metrics.UnderlinePosition;
        if (TheFont.Description().lfUnderline)
            Fill(RECT { x, underline, x + width, underline + metrics.UnderlineThickness }, Context.TextColor);
        // Needs no test of its own: where the two mnemonic edges are equal the rectangle is empty
        // and Fill skips it.
        Fill(RECT { x + line.MnemonicLeft, underline, x + line.MnemonicRight, underline + metrics.UnderlineThickness },
            Context.TextColor);
    }

    // Tells the target what changed; the part touched.
    RECT Finish() const
    {
        // Touched is complete only after the last DrawLine, so this comes after all lines.
        Target.Changed(Touched);
        return Touched;
    }

private:
    void Fill(const RECT& rect, COLORREF color)
    {
        if (IsEmpty(rect))
            return;
        pixman_color_t pixmanColor = PixmanColor(color);
        pixman_box32_t box { rect.left, rect.top, rect.right, rect.bottom };
        pixman_image_fill_boxes(PIXMAN_OP_SRC, Canvas, &pixmanColor, 1, &box);
        Touched = Bounding(Touched, rect);
    }

    const DeviceContext& Context;
    Font& TheFont;
    const DrawTarget& Target;
    pixman_image_t* Canvas;
    RECT Clip;
    pixman_image_t* Ink;
    RECT Touched {};
};

int HorizontalStart(const RECT& rect, int lineWidth, UINT format)
{
    if (format & DT_CENTER)
        return rect.left + (rect.right - rect.left - lineWidth) / 2;
    if (format & DT_RIGHT)
        return rect.right - lineWidth;
    return rect.left;
}

} // namespace

// Lays out the text, then answers DT_CALCRECT from the layout alone, or replays the last drawing,
// or paints line by line. The result is the same whether the text was replayed, painted, or had no
// canvas to go on; 0 stands for a bad handle or argument.
int DrawTextW(HDC handle, LPCWSTR text, int count, RECT* rect, UINT format)
{
    DeviceContext* context = FindContext(handle);
    if (!context)
        return 0;
    if (!text || !rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A negative count means that the text ends at its zero terminator.
    std::u16string_view view = count < 0 ? std::u16string_view(text) : std::u16string_view(text, count);
    FontObject& realized = Realized(*context);
    Font& font = *realized.Realized;
    RECT area { Limit(rect->left, CoordinateLimit), Limit(rect->top, CoordinateLimit),
        Limit(rect->right, CoordinateLimit), Limit(rect->bottom, CoordinateLimit) };
    // Uses the cache shared by all fonts of this description, so text laid out through one font
    // object can serve another.
    const TextBlock& block = realized.Layouts->LayOut(font, view, format, area.right - area.left);
    int lineHeight = font.Metrics().Height;
    int height = static_cast<int>(std::min<std::size_t>(block.Lines.size() * lineHeight, CoordinateLimit));
    bool centred = (format & DT_SINGLELINE) && (format & DT_VCENTER);
    int top = area.top;
    if (centred)
        top = area.top + (area.bottom - area.top - height) / 2;
    else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
        top = area.bottom - height;
    // A centred line is measured where it is drawn, as GDI measures it: the rectangle's
    // bottom is the line's.
    if (format & DT_CALCRECT) {
        // The centred line of 20 in a height of 50 gives 15 + 20 = 35, while DT_BOTTOM text gives
        // just its height.
        int below = centred ? top - area.top + height : height;
        rect->right
            = static_cast<LONG>(std::min<long long>(static_cast<long long>(rect->left) + block.Width, INT32_MAX));
        // Counts from the caller's own top, not the limited one, hence the wider sum and the cap
        // at INT32_MAX.
        rect->bottom = static_cast<LONG>(std::min<long long>(static_cast<long long>(rect->top) + below, INT32_MAX));
        return below;
    }
    bool placed = (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM));
    DrawTarget target = context->Target();
    RECT clip = format & DT_NOCLIP ? target.Clip : Intersect(target.Clip, target.ToDevice(area));
    // Text drawn outside its rectangle can reach anywhere: only clipped text is kept.
    DrawnText* last = format & DT_NOCLIP ? nullptr : LastDrawn(realized);
    // All that must match for a replay besides target and clip. The font isn't listed, as each
    // font object has its own DrawnText.
    const TextDrawing drawing { view,
        { format, target.ToDevice(area), context->TextColor, context->BkColor, context->BkMode } };
    if (last && last->Replay(target, clip, drawing))
        return placed ? top - area.top + height : height;
    PixmanImage canvas = format & DT_NOCLIP ? target.Image() : target.Image(area);
    if (canvas) {
        if (last)
            last->Found(target, clip, drawing);
        TextPainter painter(*context, font, target, canvas.get(), clip);
        for (std::size_t i = 0; i < block.Lines.size(); ++i) {
            const TextLine& line = block.Lines[i];
            // Summed in 64 bits, since many lines can exceed an int; stopping at the limit keeps
            // the cast below in range.
            long long y = top + static_cast<long long>(i) * lineHeight;
            if (y > CoordinateLimit)
                break;
            painter.DrawLine(line, HorizontalStart(area, line.Run.Width, format) + target.Origin.x,
                static_cast<int>(y) + target.Origin.y);
        }
        // Called even when nothing is kept, because it also reports the change to the target.
        const RECT touched = painter.Finish();
        if (last)
            last->Left(target, touched);
    }
    return placed ? top - area.top + height : height;
}

// Sizes, italic, pitch and character set come from the opened font, while weight, underline and
// strikeout repeat what the description asked for.
BOOL GetTextMetricsW(HDC handle, TEXTMETRICW* metrics)
{
    DeviceContext* context = FindContext(handle);
    if (!context)
        return FALSE;
    if (!metrics) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Font& font = SelectedFont(*context);
    const FontMetrics& measures = font.Metrics();
    const LOGFONTW& description = font.Description();
    constexpr BYTE Italic = 255;
    const Device::ScreenSettings& screen = ScreenSurface::The().Settings();
    *metrics = TEXTMETRICW {};
    // Fields not set from here on, such as tmOverhang, stay zero.
    metrics->tmHeight = measures.Height;
    metrics->tmAscent = measures.Ascent;
    metrics->tmDescent = measures.Descent;
    metrics->tmInternalLeading = measures.InternalLeading;
    metrics->tmExternalLeading = measures.ExternalLeading;
    metrics->tmAveCharWidth = measures.AveCharWidth;
    metrics->tmMaxCharWidth = measures.MaxCharWidth;
    // FW_DONTCARE is 0 and no real weight, so it is reported as normal, 400.
    metrics->tmWeight = description.lfWeight == FW_DONTCARE ? FW_NORMAL : description.lfWeight;
    metrics->tmDigitizedAspectX = screen.DpiX;
    metrics->tmDigitizedAspectY = screen.DpiY;
    metrics->tmFirstChar = 0x20;
    metrics->tmLastChar = 0xFFFC;
    metrics->tmDefaultChar = 0x1F;
    metrics->tmBreakChar = 0x20;
    metrics->tmItalic = measures.Italic ? Italic : 0;
    metrics->tmUnderlined = description.lfUnderline ? 1 : 0;
    metrics->tmStruckOut = description.lfStrikeOut ? 1 : 0;
    metrics->tmPitchAndFamily = measures.PitchAndFamily;
    metrics->tmCharSet = measures.CharSet;
    return TRUE;
}

// Gives the opened font's face name. For "Tahoma" a null name returns 7, the room needed with the
// terminator; a count of 4 stores "Tah" and a zero and returns 4.
int GetTextFaceW(HDC handle, int count, LPWSTR name)
{
    DeviceContext* context = FindContext(handle);
    if (!context)
        return 0;
    // A null name only asks for the length, so its count isn't checked.
    if (name && count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string& face = SelectedFont(*context).Metrics().FaceName;
    int length = static_cast<int>(face.size());
    if (!name)
        return length + 1;
    int copied = std::min(count - 1, length);
    std::copy_n(face.begin(), copied, name);
    name[copied] = 0;
    return copied + 1;
}

BOOL GetTextExtentPoint32W(HDC handle, LPCWSTR text, int count, SIZE* size)
{
    DeviceContext* context = FindContext(handle);
    if (!context)
        return FALSE;
    // Unlike in DrawTextW, a negative count is refused. Null text is accepted only with a count of
    // 0.
    if (!size || count < 0 || (count > 0 && !text)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Font& font = SelectedFont(*context);
    // Empty text is 0 wide without being measured, but still gets the full line height below.
    size->cx = count ? font.Measure(std::u16string_view(text, count)) : 0;
    size->cy = font.Metrics().Height;
    return TRUE;
}
