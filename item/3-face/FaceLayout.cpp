#include "FaceLayout.h"

#include "ClampToLong.h"
#include "platform/gdi.h"

#include <cstdint>

namespace {

using Wide = std::int64_t;

RECT MakeRect(Wide left, Wide top, Wide right, Wide bottom)
{
    return { ClampToLong(left), ClampToLong(top), ClampToLong(right), ClampToLong(bottom) };
}

Wide FloorHalf(Wide value)
{
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

} // namespace

FaceLayout LayOutFace(const FaceMetrics& face)
{
    const Wide w = face.Width, h = face.Height, t = face.TopOffset, b = face.BottomOffset;
    const Wide th = face.TextHeight, wb = face.BackWidth;
    const LONG p = face.TextPos;
    FaceLayout layout {};

    if (p == 0) {
        layout.Band = MakeRect(0, t + th, w, h - b);
        layout.DigitTop = ClampToLong(t + th + face.OffsetY);
    } else if (p == 3) {
        layout.Band = MakeRect(0, t, w, h - b - th);
        layout.DigitTop = ClampToLong(t + face.OffsetY);
    } else {
        layout.Band = MakeRect(0, t, w, h - b);
        layout.DigitTop = ClampToLong(t + face.OffsetY);
    }

    if (p == 2)
        layout.BackLeft = 0;
    else if (p == 1)
        layout.BackLeft = ClampToLong(w - wb);
    else
        layout.BackLeft = ClampToLong(FloorHalf(w - wb));

    const bool severalLines = th > static_cast<Wide>(face.LineHeight) + 1;
    layout.TextFormat = severalLines ? DT_CENTER | DT_WORDBREAK : DT_CENTER | DT_VCENTER;
    if (p == 3)
        layout.TextRect = MakeRect(0, h - b - th, w, h - b);
    else if (p == 0)
        layout.TextRect = MakeRect(0, t, w, t + th);
    else if (p == 1)
        layout.TextRect = MakeRect(0, t, w - wb, h - b);
    else
        layout.TextRect = MakeRect(wb, t, w, h - b);
    // Beside the clock, several lines stand in the middle of the height; DT_VCENTER
    // centres a single line only.
    if (p != 0 && p != 3 && severalLines)
        layout.TextRect.top = ClampToLong(t + (h - b - th - t) / 2);
    return layout;
}

std::optional<DigitPair> HourDigits(int hour, bool twelveHours)
{
    if (hour < 0 || hour > 23)
        return std::nullopt;
    if (twelveHours) {
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    return DigitPair { hour / 10, hour % 10 };
}

std::optional<DigitPair> MinuteDigits(int minute)
{
    if (minute < 0 || minute > 59)
        return std::nullopt;
    return DigitPair { minute / 10, minute % 10 };
}
