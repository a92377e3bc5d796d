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
    // Lays another shape onto this one with its top left at (left, top): each pixel takes
    // the larger of the two coverages.
    void Add(const Coverage& shape, int left, int top);

    // The same shape made soft: each pixel the average of its neighbourhood, taken twice
    // over a square `radius` pixels to each side, so the edge falls off smoothly.
    Coverage Blurred(int radius) const;
    // The same shape with every coverage multiplied by gain, up to whole.
    Coverage Amplified(float gain) const;

private:
    Coverage BoxAverage(int dx, int dy, int radius) const;

    int W;
    int H;
    std::vector<float> Values;
};
