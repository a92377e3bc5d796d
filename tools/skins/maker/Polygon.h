// Shapes drawn as polygons, such as the segments of a seven-segment display.
#pragma once

#include "Coverage.h"

#include <vector>

struct Point {
    float X = 0;
    float Y = 0;
};
using Polygon = std::vector<Point>;

// Lays the polygon (its corners in pixel coordinates, the even-odd rule inside) onto the
// shape, each pixel covered by the share of 4 × 4 sample points inside it.
void AddPolygon(Coverage& shape, const Polygon& polygon);
