// A whole copy onto a bitmap whose pixels hold what it copies but for a few areas (see
// PixelsHistory), put off until the bitmap is next reached otherwise than by an image's
// draw. A paint copies its background onto a reused canvas, then draws its panel and its
// digits over it: where the canvas held the result of each of those draws before, but for
// fewer and fewer areas, they wait too, and are made at last on those areas only.
#pragma once

#include "DeviceContext.h"
#include "ImageDrawing.h"

#include <cstdint>

namespace Platform {

// Puts off copying the areas (the destination's coordinates) from source onto destination,
// source's point being destination's shifted by shift; once copied, the destination's
// pixels are named name. A copy still waiting is made first: one waits at a time.
void DeferCopy(const GdiObjectRef& destination, const GdiObjectRef& source, POINT shift, const PixelAreas& areas,
    std::uint64_t name);

// The name of the pixels the copy waiting for bitmap will leave, with the draws put off
// after it; 0 when none waits.
std::uint64_t DeferredCopyName(const BitmapObject& bitmap);

// Puts off a draw of the image on target's pixels, named name once drawn, after the copy
// waiting for them when it will leave what the draw found, and when the pixels held the
// draw's result before but for a few areas. Names the target's pixels and returns true;
// false, changing nothing, otherwise.
bool DeferDrawing(
    const DrawTarget& target, DrawableImage& image, const DrawnPart& part, const RECT& drawn, std::uint64_t name);

// Before bitmap's pixels are reached: makes the copy waiting for them, and the one waiting
// to read them when they are to be written.
void SettleDeferredCopy(const BitmapObject& bitmap, bool writing);
// Before the image goes: makes a copy that is to draw it.
void SettleDeferredCopy(const DrawableImage& image);

} // namespace Platform
