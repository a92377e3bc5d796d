// The clock face's painting: the host's background, the background image, the digits, the
// date line and the tap frame, composed off-screen and copied to the window at once.
#include "ClockItem.h"

#include "1-today/ClampedRect.h"
#include "1-today/GdiSelection.h"
#include "1-today/ScreenScale.h"
#include "platform/today.h"

namespace {

constexpr COLORREF OuterFrameColor = 0x7D7D7D;
constexpr COLORREF InnerFrameColor = 0x5A5A5A;

// Draws an image at its own size with its top left at (x, y); the right edge it reached.
LONG DrawAtOwnSize(HDC canvas, IImage* image, LONG x, LONG y, ImageInfo& info)
{
    image->GetImageInfo(&info);
    const LONG right = ClampToLong(static_cast<std::int64_t>(x) + info.Width);
    RECT place { x, y, right, ClampToLong(static_cast<std::int64_t>(y) + info.Height) };
    image->Draw(canvas, &place, nullptr);
    return right;
}

// Draws the two digits from x on, each next to the last; a missing image draws nothing
// and takes no room.
void DrawDigits(HDC canvas, const ComPtr<IImage> (&digitImages)[10], DigitPair digits, LONG x, LONG y, ImageInfo& info)
{
    for (int digit : { digits.Tens, digits.Units }) {
        if (IImage* image = digitImages[digit])
            x = DrawAtOwnSize(canvas, image, x, y, info);
    }
}

LONG Beside(LONG left, LONG offset)
{
    return ClampToLong(static_cast<std::int64_t>(left) + offset);
}

} // namespace

void ClockItem::OnPaint(HDC context)
{
    MemoryCanvas canvas(context, ItemWidth, ItemHeight);
    HDC dc = canvas.Canvas();
    PaintHostBackground(dc);

    ImageInfo info {};
    LONG backWidth = 0;
    if (Images.BackImage) {
        Images.BackImage->GetImageInfo(&info);
        backWidth = static_cast<LONG>(info.Width);
    }
    const FaceLayout layout = LayOutFace({ ItemWidth, ItemHeight, TopOffset, BottomOffset, LineHeight, TextHeight,
        Settings.TextPos, backWidth, Settings.OffsetY });
    PaintClock(dc, layout, backWidth, info);
    PaintDateLine(dc, layout);
    PaintTapFrame(dc);

    BitBlt(context, 0, 0, canvas.Width, canvas.Height, dc, 0, 0, SRCCOPY);
}

void ClockItem::PaintHostBackground(HDC canvas) const
{
    TODAYDRAWWATERMARKINFO watermark { canvas, { 0, 0, ItemWidth, ItemHeight }, ItemWindow };
    SendMessageW(HostWindow, TODAYM_DRAWWATERMARK, 0, reinterpret_cast<LPARAM>(&watermark));
}

// The background image with the digits on it and, on a twelve-hour clock whose skin has
// them, the mark of the hour's half after the minutes. Without a background nothing of
// it is drawn.
void ClockItem::PaintClock(HDC canvas, const FaceLayout& layout, LONG backWidth, ImageInfo& info) const
{
    if (!Images.BackImage)
        return;
    const LONG backLeft = layout.BackLeft;
    RECT back { backLeft, layout.Band.top, Beside(backLeft, backWidth), layout.Band.bottom };
    Images.BackImage->Draw(canvas, &back, nullptr);
    const auto hour = HourDigits(ShownTime.wHour, Settings.Show12Hours);
    if (hour)
        DrawDigits(canvas, Images.DigitImages, *hour, Beside(backLeft, Settings.OffsetX1), layout.DigitTop, info);
    if (auto minute = MinuteDigits(ShownTime.wMinute))
        DrawDigits(canvas, Images.DigitImages, *minute, Beside(backLeft, Settings.OffsetX2), layout.DigitTop, info);
    PaintSeconds(canvas, layout, info);
    if (!hour || !Settings.Show12Hours)
        return;
    if (IImage* mark = ShownTime.wHour < 12 ? Images.AmImage : Images.PmImage)
        DrawAtOwnSize(
            canvas, mark, Beside(backLeft, Settings.OffsetXAmPm), Beside(layout.Band.top, Settings.OffsetYAmPm), info);
}

// The seconds at the skin's place for them, in its own smaller digits when it has them.
void ClockItem::PaintSeconds(HDC canvas, const FaceLayout& layout, ImageInfo& info) const
{
    if (!ShowsSeconds())
        return;
    if (auto second = MinuteDigits(ShownTime.wSecond)) {
        const auto& digits = Images.SecondImages[0] ? Images.SecondImages : Images.DigitImages;
        DrawDigits(canvas, digits, *second, Beside(layout.BackLeft, *Settings.OffsetX3),
            Beside(layout.Band.top, Settings.OffsetY3), info);
    }
}

void ClockItem::PaintDateLine(HDC canvas, const FaceLayout& layout) const
{
    if (TextHeight == 0)
        return;
    RECT text = layout.TextRect;
    const RestoringSelection font(canvas, DateFont.get());
    SetBkMode(canvas, TRANSPARENT);
    SetTextColor(canvas, Settings.Color);
    DrawTextW(canvas, DateText.c_str(), -1, &text, layout.TextFormat);
}

void ClockItem::PaintTapFrame(HDC canvas) const
{
    if (!Highlighted)
        return;
    const RestoringSelection hollow(canvas, GetStockObject(NULL_BRUSH));
    const LONG sx = ScaleToDevice(1, ScreenAxis::Horizontal);
    const LONG sy = ScaleToDevice(1, ScreenAxis::Vertical);
    const RECT& r = HighlightRect;
    {
        PenSelection outer(canvas, sx, OuterFrameColor);
        Rectangle(canvas, r.left, r.top, r.right, r.bottom);
    }
    {
        PenSelection inner(canvas, sx, InnerFrameColor);
        Rectangle(canvas, r.left + sx, r.top + sy, r.right - sx, r.bottom - sy);
    }
}
