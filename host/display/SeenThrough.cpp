#include "SeenThrough.h"

#include <algorithm>

namespace {

std::uint32_t Channel(std::uint32_t pixel, int shift)
{
    return (pixel >> shift) & 0xFF;
}

// How much of the background shows through the channel, 0 … 255.
std::uint32_t Through(std::uint32_t overBlack, std::uint32_t overWhite, int shift)
{
    std::uint32_t black = Channel(overBlack, shift);
    std::uint32_t white = Channel(overWhite, shift);
    return white > black ? white - black : 0;
}

} // namespace

std::uint32_t SeenOver(std::uint32_t overBlack, std::uint32_t overWhite, std::uint32_t behind)
{
    std::uint32_t seen = 0;
    for (int shift : { 16, 8, 0 }) {
        std::uint32_t through = Through(overBlack, overWhite, shift);
        std::uint32_t value = Channel(overBlack, shift) + (through * Channel(behind, shift) + 127) / 255;
        seen |= std::min<std::uint32_t>(value, 255) << shift;
    }
    return seen;
}

std::uint32_t SeenPremultiplied(std::uint32_t overBlack, std::uint32_t overWhite)
{
    std::uint32_t through = 0;
    for (int shift : { 16, 8, 0 })
        through += Through(overBlack, overWhite, shift);
    std::uint32_t alpha = 255 - (through + 1) / 3;
    // Over black the item is already its colour times its alpha. A channel may come out
    // above the alpha where the item's own blending rounded otherwise than one alpha
    // would: kept as it is, the compositor's "over" (src + (1 - alpha) dst, saturated)
    // still gives what the item drew over black and over white, where a channel cut to
    // the alpha would darken it.
    std::uint32_t seen = alpha << 24;
    for (int shift : { 16, 8, 0 })
        seen |= Channel(overBlack, shift) << shift;
    return seen;
}
