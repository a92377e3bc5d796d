/*
 * Keeps a grid of coverages that shapes are merged into and softened on. At gives 0 outside the
 * grid and Set ignores such points, so Add and BoxAverage can run over the edges without checks of
 * their own.
 */
#include "Coverage.h"

#include <algorithm>

Coverage::Coverage(int width, int height)
    : W(width)
    , H(height)
    , Values(static_cast<std::size_t>(width) * height, 0.0f)
{
}

float Coverage::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= W || y >= H)
        return 0.0f;
    return Values[static_cast<std::size_t>(y) * W + x];
}

void Coverage::Set(int x, int y, float value)
{
    if (x >= 0 && y >= 0 && x < W && y < H)
        Values[static_cast<std::size_t>(y) * W + x] = value;
}

void Coverage::Add(const Coverage& shape, int left, int top)
{
    for (int y = 0; y < shape.H; ++y)
        for (int x = 0; x < shape.W; ++x)
            Set(left + x, top + y, std::max(At(left + x, top + y), shape.At(x, y)));
}

Coverage Coverage::BoxAverage(int dx, int dy, int radius) const
{
    Coverage result(W, H);
    float weight = 1.0f / static_cast<float>(2 * radius + 1);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            float sum = 0.0f;
            // Points past the edge add 0 but still count in the weight, so a shape fades there:
            // with radius 1, full coverage averages 2/3 at the border.
            for (int step = -radius; step <= radius; ++step)
                sum += At(x + step * dx, y + step * dy);
            result.Set(x, y, sum * weight);
        }
    }
    return result;
}

Coverage Coverage::Blurred(int radius) const
{
    // A pass across and one down make a square average: with radius 1, a lone 1 becomes 1/9 over 3
    // × 3 pixels.
    Coverage result = BoxAverage(1, 0, radius).BoxAverage(0, 1, radius);
    return result.BoxAverage(1, 0, radius).BoxAverage(0, 1, radius);
}

Coverage Coverage::Amplified(float gain) const
{
    Coverage result(W, H);
    for (std::size_t i = 0; i < Values.size(); ++i)
        result.Values[i] = std::min(1.0f, Values[i] * gain);
    return result;
}
