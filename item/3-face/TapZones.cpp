#include "TapZones.h"

#include "1-today/ClampedRect.h"

namespace {

// Whether a column (or row) number counts one of the grid's count of columns (or rows):
// from 0 up to the count, or for a negative count (used as it stands) from 0 down to it.
bool InGrid(std::int64_t number, std::int64_t count)
{
    return count > 0 ? number >= 0 && number < count : number <= 0 && number > count;
}

} // namespace

std::optional<TapZone> FindTapZone(LONG width, LONG height, LONG rows, LONG columns, UINT x, UINT y)
{
    // In 64 bits: a product that overflows 32 bits must not read as 0 and turn a grid into halves.
    if (static_cast<std::int64_t>(rows) * columns == 0) {
        const std::int64_t half = width / 2;
        if (x < half)
            return TapZone { false, 0, ClampedRect(0, 0, half, height) };
        return TapZone { false, 1, ClampedRect(half, 0, width, height) };
    }
    const std::int64_t cellWidth = static_cast<std::int64_t>(width) / columns;
    const std::int64_t cellHeight = static_cast<std::int64_t>(height) / rows;
    if (cellWidth == 0 || cellHeight == 0)
        return std::nullopt;
    const std::int64_t column = x / cellWidth;
    const std::int64_t row = y / cellHeight;
    // The stripe right of the last column or below the last row, and anything past the
    // item's edges, is in no cell: it must neither show a cell's frame nor launch the
    // command of a cell of the next row.
    const std::int64_t index = row * columns + column;
    if (!InGrid(column, columns) || !InGrid(row, rows) || index < 0)
        return std::nullopt;
    return TapZone { true, index,
        ClampedRect(column * cellWidth, row * cellHeight, (column + 1) * cellWidth, (row + 1) * cellHeight) };
}

const WideString* TapCommandOf(const TapZone& zone, const ClockSettings& settings)
{
    if (!zone.InGrid)
        return zone.Index == 0 ? &settings.CmdLeft : &settings.CmdRight;
    if (zone.Index < 0 || static_cast<std::uint64_t>(zone.Index) >= settings.TapCommands.size())
        return nullptr;
    return &settings.TapCommands[static_cast<std::size_t>(zone.Index)];
}
