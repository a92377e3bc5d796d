// The item's tap zones: a left and a right half, or a grid of Row × Column equal cells,
// and the command each zone launches.
#pragma once

#include "2-settings/ClockSettings.h"

#include <cstdint>
#include <optional>

struct TapZone {
    bool InGrid; // a grid cell, else a half
    // A half: 0 left, 1 right. A cell: row × Column + column, row by row from the top
    // left; a point past the last column or row gets an index beyond the grid's cells.
    std::int64_t Index;
    RECT Rect; // in item coordinates; a cell past the grid lies partly or wholly outside
};

// The zone under a point (x and y as the stylus messages give them, 0 … 65535) of an item
// width × height: in a grid when rows × columns is not 0, else in halves. Nothing when a
// grid's cell would be 0 wide or 0 high (more columns than pixels, or rows): such a grid
// has no zone at all.
std::optional<TapZone> FindTapZone(LONG width, LONG height, LONG rows, LONG columns, UINT x, UINT y);

// The command a zone launches under the settings: CmdLeft or CmdRight, or the cell's
// entry of TapCommands; null for a cell with no entry. It may be empty.
const WideString* TapCommandOf(const TapZone& zone, const ClockSettings& settings);
