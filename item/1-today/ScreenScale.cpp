/*
 * Scales lengths with rounded integer arithmetic. ScaleToDevice gets the axis's dpi from
 * ScreenDpi, which fills one of two file-wide caches through GetScreenCaps on first use, and
 * passes it to ScaleToDpi. MulDivRounded shares no state with them.
 */
#include "ScreenScale.h"

#include "ScreenContext.h"

#include <cstdint>

namespace {

struct DpiCache {
    bool Filled = false;
    LONG Value = 0;
};

DpiCache HorizontalDpi;
DpiCache VerticalDpi;

} // namespace

LONG MulDivRounded(LONG value, LONG mul, LONG div)
{
    if (div == 0)
        return 0;
    // Unsigned arithmetic wraps as the 32-bit product does, without overflowing.
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    // For -5 × 3 / 2 this is 5 × 3 + 1 = 16; the quotient 8 then gets its sign back as -8.
    auto sum = static_cast<LONG>(magnitude * static_cast<std::uint32_t>(mul) + static_cast<std::uint32_t>(div >> 1));
    // In 64 bits the one quotient that doesn't fit (the lowest value over -1) can't trap.
    auto quotient = static_cast<LONG>(static_cast<std::uint32_t>(static_cast<std::int64_t>(sum) / div));
    return value < 0 ? static_cast<LONG>(0u - static_cast<std::uint32_t>(quotient)) : quotient;
}

int GetScreenCaps(int index)
{
    const ScreenContext screen;
    if (!screen.Get())
        return -1;
    return GetDeviceCaps(screen.Get(), index);
}

LONG ScreenDpi(ScreenAxis axis)
{
    DpiCache& cache = axis == ScreenAxis::Horizontal ? HorizontalDpi : VerticalDpi;
    if (!cache.Filled) {
        // Set whatever the query returns, so a failure's -1 is cached too and not asked for again.
        cache.Filled = true;
        cache.Value = GetScreenCaps(axis == ScreenAxis::Horizontal ? LOGPIXELSX : LOGPIXELSY);
    }
    return cache.Value;
}

LONG ScaleToDevice(LONG value, ScreenAxis axis)
{
    return ScaleToDpi(value, ScreenDpi(axis));
}

LONG ScaleToDpi(LONG value, LONG dpi)
{
    // Adding half the divisor rounds a positive length to the nearest pixel: 10 at 131 dpi gives
    // 1358 / 96 = 14.
    return static_cast<LONG>((static_cast<std::int64_t>(value) * dpi + 48) / 96);
}
