/*
 * Rasterises a polygon into a coverage shape: each pixel in the polygon's bounding box, cut to the
 * shape's bounds, is tested at a grid of points, and the share found inside is merged with what
 * the shape already holds.
 */
#include "Polygon.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int Samples = 4; // on each axis of a pixel

bool Inside(const Polygon& polygon, float x, float y)
{
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        // One strict and one plain comparison count a corner shared by two edges once and pass
        // over level edges, so the division never meets a zero height.
        if ((a.Y > y) != (b.Y > y) && x < (b.X - a.X) * (y - a.Y) / (b.Y - a.Y) + a.X)
            inside = !inside;
    }
    return inside;
}

}

void AddPolygon(Coverage& shape, const Polygon& polygon)
{
    // This also keeps an empty polygon from the iterators dereferenced below.
    if (polygon.size() < 3)
        return;
    auto [left, right]
        = std::minmax_element(polygon.begin(), polygon.end(), [](const Point& a, const Point& b) { return a.X < b.X; });
    auto [top, bottom]
        = std::minmax_element(polygon.begin(), polygon.end(), [](const Point& a, const Point& b) { return a.Y < b.Y; });
    int x0 = std::max(0, static_cast<int>(std::floor(left->X)));
    int x1 = std::min(shape.Width() - 1, static_cast<int>(std::ceil(right->X)));
    int y0 = std::max(0, static_cast<int>(std::floor(top->Y)));
    int y1 = std::min(shape.Height() - 1, static_cast<int>(std::ceil(bottom->Y)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < Samples; ++sy)
                for (int sx = 0; sx < Samples; ++sx)
                    hits += Inside(polygon, x + (sx + 0.5f) / Samples, y + (sy + 0.5f) / Samples) ? 1 : 0;
            float covered = static_cast<float>(hits) / (Samples * Samples);
            // The larger share wins, so overlapping polygons don't add up.
            shape.Set(x, y, std::max(shape.At(x, y), covered));
        }
    }
}
