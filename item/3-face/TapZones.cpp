#include "TapZones.h"

#include "ClampToLong.h"

namespace {

RECT MakeRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
{
    return { ClampToLong(left), ClampToLong(top), ClampToLong(right), ClampToLong(bottom) };
}

} // namespace

std::optional<TapZone> FindTapZone(LONG width, LONG height, LONG rows, LONG columns, UINT x, UINT y)
{
    // In 64 bits: a product that overflows 32 bits must not read as 0 and turn a grid into halves.
    if (static_cast<std::int64_t>(rows) * columns == 0) {
        const std::int64_t half = width / 2;
        if (x < half)
            return TapZone { false, 0, MakeRect(0, 0, half, height) };
        return TapZone { false, 1, MakeRect(half, 0, width, height) };
    }
    const std::int64_t cellWidth = static_cast<std::int64_t>(width) / columns;
    const std::int64_t cellHeight = static_cast<std::int64_t>(height) / rows;
    if (cellWidth == 0 || cellHeight == 0)
        return std::nullopt;
    const std::int64_t column = x / cellWidth;
    const std::int64_t row = y / cellHeight;
    return TapZone { true, row * columns + column,
        MakeRect(column * cellWidth, row * cellHeight, (column + 1) * cellWidth, (row + 1) * cellHeight) };
}

const WideString* TapCommandOf(const TapZone& zone, const ClockSettings& settings)
{
    if (!zone.InGrid)
        return zone.Index == 0 ? &settings.CmdLeft : &settings.CmdRight;
    if (zone.Index < 0 || static_cast<std::uint64_t>(zone.Index) >= settings.TapCommands.size())
        return nullptr;
    return &settings.TapCommands[static_cast<std::size_t>(zone.Index)];
}
