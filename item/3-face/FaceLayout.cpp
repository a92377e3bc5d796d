#include "FaceLayout.h"

#include "1-today/ClampedRect.h"
#include "platform/gdi.h"

#include <cstdint>

namespace {

// The metrics in 64 bits, where no sum or difference of them can overflow.
struct WideMetrics {
    explicit WideMetrics(const FaceMetrics& face)
        : ItemWidth(face.ItemWidth)
        , Top(face.TopOffset)
        , FaceBottom(static_cast<std::int64_t>(face.ItemHeight) - face.BottomOffset)
        , TextHeight(face.TextHeight)
        , BackWidth(face.BackWidth)
        , Position(face.TextPos)
    {
    }

    std::int64_t ItemWidth;
    std::int64_t Top; // the face's top: below the top offset
    std::int64_t FaceBottom; // the face's bottom: above the bottom offset
    std::int64_t TextHeight;
    std::int64_t BackWidth;
    DatePosition Position;
};

std::int64_t FloorHalf(std::int64_t value)
{
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

// The band gives the date line its room above or below; beside it, the band is the face.
std::int64_t BandTop(const WideMetrics& m)
{
    return m.Position == DatePosition::Above ? m.Top + m.TextHeight : m.Top;
}

std::int64_t BandBottom(const WideMetrics& m)
{
    return m.Position == DatePosition::Below ? m.FaceBottom - m.TextHeight : m.FaceBottom;
}

LONG BackLeftOf(const WideMetrics& m)
{
    switch (m.Position) {
    case DatePosition::Right:
        return 0;
    case DatePosition::Left:
        return ClampToLong(m.ItemWidth - m.BackWidth);
    default:
        return ClampToLong(FloorHalf(m.ItemWidth - m.BackWidth));
    }
}

RECT TextRectOf(const WideMetrics& m, bool severalLines)
{
    RECT text;
    switch (m.Position) {
    case DatePosition::Below:
        return ClampedRect(0, m.FaceBottom - m.TextHeight, m.ItemWidth, m.FaceBottom);
    case DatePosition::Above:
        return ClampedRect(0, m.Top, m.ItemWidth, m.Top + m.TextHeight);
    case DatePosition::Left:
        text = ClampedRect(0, m.Top, m.ItemWidth - m.BackWidth, m.FaceBottom);
        break;
    default:
        text = ClampedRect(m.BackWidth, m.Top, m.ItemWidth, m.FaceBottom);
        break;
    }
    // Beside the clock, several lines stand in the middle of the height; DT_VCENTER
    // centres a single line only.
    if (severalLines)
        text.top = ClampToLong(m.Top + (m.FaceBottom - m.TextHeight - m.Top) / 2);
    return text;
}

} // namespace

FaceLayout LayOutFace(const FaceMetrics& face)
{
    const WideMetrics metrics(face);
    const bool severalLines = metrics.TextHeight > static_cast<std::int64_t>(face.LineHeight) + 1;
    return FaceLayout {
        .Band = ClampedRect(0, BandTop(metrics), metrics.ItemWidth, BandBottom(metrics)),
        .BackLeft = BackLeftOf(metrics),
        .DigitTop = ClampToLong(BandTop(metrics) + face.OffsetY),
        .TextRect = TextRectOf(metrics, severalLines),
        .TextFormat = static_cast<UINT>(severalLines ? DT_CENTER | DT_WORDBREAK : DT_CENTER | DT_VCENTER),
    };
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
