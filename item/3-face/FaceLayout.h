// Where the parts of the clock face go: the band of the background image, the line of the
// digits, the date line's rectangle and format, and the digits of the time.
#pragma once

#include "2-settings/DatePosition.h"
#include "platform/types.h"

#include <optional>

struct FaceMetrics {
    LONG ItemWidth;
    LONG ItemHeight;
    LONG TopOffset;
    LONG BottomOffset;
    LONG LineHeight; // one line of the date text
    LONG TextHeight; // the whole date text; 0 without a template
    DatePosition TextPos;
    LONG BackWidth; // the background image's width; 0 without one
    LONG OffsetY; // the digits' line below the band's top
};

struct FaceLayout {
    RECT Band; // what the background image is drawn into, at its own width from BackLeft
    LONG BackLeft;
    LONG DigitTop;
    RECT TextRect;
    UINT TextFormat; // for DrawTextW
};

// The background image is centred, except at the right edge with the date on the left
// and at the left edge with the date on the right. A centred image wider than the item
// stays centred, its left edge rounded down and left of the item.
FaceLayout LayOutFace(const FaceMetrics& face);

struct DigitPair {
    int Tens;
    int Units;
};

// The two digits of an hour of 0 to 23, on a twelve-hour clock 12, 1 … 11 with 0 as 12;
// nothing for an hour out of range, whose digits are then not drawn.
std::optional<DigitPair> HourDigits(int hour, bool twelveHours);

// The two digits of a minute of 0 to 59; nothing for a minute out of range (before the
// first tick of an item made at minute 0 the minute reads 65535). Seconds take the same.
std::optional<DigitPair> MinuteDigits(int minute);
