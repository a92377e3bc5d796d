// Where the date line stands, by the numbers the settings file stores ("TextPos").
#pragma once

#include "platform/types.h"

// A stored number that names none of these is kept as it is and puts the line right of a
// centred clock.
enum class DatePosition : LONG {
    Above = 0,
    Left = 1, // of the clock, which stands at the right edge
    Right = 2, // of the clock, which stands at the left edge
    Below = 3,
};

// The stored number as a position; every number is kept (a stored 7 stays 7).
constexpr DatePosition ToDatePosition(LONG stored)
{
    return static_cast<DatePosition>(stored);
}

// Above or below the clock, rather than beside it.
constexpr bool IsStacked(DatePosition position)
{
    return position == DatePosition::Above || position == DatePosition::Below;
}
