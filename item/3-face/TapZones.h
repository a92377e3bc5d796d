// The item's tap zones: a left and a right half, or a grid of Row × Column equal cells,
// and the command each zone launches.
#pragma once

#include "2-settings/ClockSettings.h"

#include <cstdint>
#include <optional>

struct TapZone {
    bool InGrid; // a grid cell, else a half
    // A half: 0 left, 1 right. A cell: row × Column + column, row by row from the top left.
    std::int64_t Index;
    RECT Rect; // in item coordinates
};

// The zone under a point (x and y as the stylus messages give them, 0 … 65535) of an item
// width × height: in a grid when rows × columns is not 0, else in halves. In a grid,
// nothing for a point in no cell: in the stripe right of the last column or below the last
// row that a width or height not a multiple of the cells leaves, or past the item's edges
// (a point left of or above the item comes as a large x or y). Nothing at all when a
// grid's cell would be 0 wide or 0 high (more columns than pixels, or rows). Halves cover
// every point: y plays no part, and x from half on is the right half.
std::optional<TapZone> FindTapZone(LONG width, LONG height, LONG rows, LONG columns, UINT x, UINT y);

// The command a zone launches under the settings: CmdLeft or CmdRight, or the cell's
// entry of TapCommands; null for a cell with no entry. It may be empty.
const WideString* TapCommandOf(const TapZone& zone, const ClockSettings& settings);
