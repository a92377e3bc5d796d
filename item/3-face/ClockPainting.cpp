// The clock face's painting: the host's background, the background image, the digits, the
// date line and the tap frame, composed off-screen and copied to the window at once.
#include "ClockItem.h"

#include "1-today/GdiSelection.h"
#include "1-today/ScreenScale.h"
#include "ClampToLong.h"
#include "FaceLayout.h"
#include "platform/today.h"

namespace {

constexpr COLORREF OuterFrameColor = 0x7D7D7D;
constexpr COLORREF InnerFrameColor = 0x5A5A5A;

// Draws the two digits from x on at their own sizes, each next to the last; a missing
// image draws nothing and takes no room. info is the paint's one image record.
void DrawDigits(HDC canvas, IImage* const (&digitImages)[10], DigitPair digits, LONG x, LONG y, ImageInfo& info)
{
    for (int digit : { digits.Tens, digits.Units }) {
        IImage* image = digitImages[digit];
        if (!image)
            continue;
        image->GetImageInfo(&info);
        const LONG right = ClampToLong(static_cast<std::int64_t>(x) + info.Width);
        RECT place { x, y, right, ClampToLong(static_cast<std::int64_t>(y) + info.Height) };
        image->Draw(canvas, &place, nullptr);
        x = right;
    }
}

} // namespace

void ClockItem::OnPaint(HDC context)
{
    MemoryCanvas canvas(context, ItemWidth, ItemHeight);
    HDC dc = canvas.Canvas();

    TODAYDRAWWATERMARKINFO watermark { dc, { 0, 0, ItemWidth, ItemHeight }, ItemWindow };
    SendMessageW(HostWindow, TODAYM_DRAWWATERMARK, 0, reinterpret_cast<LPARAM>(&watermark));

    ImageInfo info {};
    LONG backWidth = 0;
    if (Images.BackImage) {
        Images.BackImage->GetImageInfo(&info);
        backWidth = static_cast<LONG>(info.Width);
    }
    const FaceLayout layout = LayOutFace({ ItemWidth, ItemHeight, TopOffset, BottomOffset, LineHeight, TextHeight,
        Settings.TextPos, backWidth, Settings.OffsetY });

    if (Images.BackImage) {
        const LONG x0 = layout.BackLeft;
        RECT back { x0, layout.Band.top, ClampToLong(static_cast<std::int64_t>(x0) + backWidth), layout.Band.bottom };
        Images.BackImage->Draw(dc, &back, nullptr);
        if (auto hour = HourDigits(ShownTime.wHour, Settings.Show12Hours))
            DrawDigits(dc, Images.DigitImages, *hour, ClampToLong(static_cast<std::int64_t>(x0) + Settings.OffsetX1),
                layout.DigitTop, info);
        if (auto minute = MinuteDigits(ShownTime.wMinute))
            DrawDigits(dc, Images.DigitImages, *minute, ClampToLong(static_cast<std::int64_t>(x0) + Settings.OffsetX2),
                layout.DigitTop, info);
    }

    if (TextHeight != 0) {
        RECT text = layout.TextRect;
        HGDIOBJ previousFont = SelectObject(dc, DateFont);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, Settings.Color);
        DrawTextW(dc, DateText.c_str(), -1, &text, layout.TextFormat);
        SelectObject(dc, previousFont);
    }

    if (Highlighted) {
        HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        const LONG sx = ScaleToDevice(1, ScreenAxis::Horizontal);
        const LONG sy = ScaleToDevice(1, ScreenAxis::Vertical);
        const RECT& r = HighlightRect;
        {
            PenSelection outer(dc, sx, OuterFrameColor);
            Rectangle(dc, r.left, r.top, r.right, r.bottom);
        }
        {
            PenSelection inner(dc, sx, InnerFrameColor);
            Rectangle(dc, r.left + sx, r.top + sy, r.right - sx, r.bottom - sy);
        }
        SelectObject(dc, previousBrush);
    }

    BitBlt(context, 0, 0, canvas.Width, canvas.Height, dc, 0, 0, SRCCOPY);
}
