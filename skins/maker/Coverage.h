// How much of each pixel a shape covers, from 0 to 1, on a grid of its own.
#pragma once

#include <vector>

class Coverage {
public:
    Coverage(int width, int height);

    int Width() const { return W; }
    int Height() const { return H; }
    // 0 for a point outside the grid.
    float At(int x, int y) const;
    void Set(int x, int y, float value);

    // The same shape made soft: each pixel the average of its neighbourhood, taken twice
    // over a square `radius` pixels to each side, so the edge falls off smoothly.
    Coverage Blurred(int radius) const;

private:
    Coverage BoxAverage(int dx, int dy, int radius) const;

    int W;
    int H;
    std::vector<float> Values;
};
