// Rectangle and FillRect: filled boxes, and pen outlines with corners as round as GDI's.
#include "DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace Platform;

namespace {

// Pens wider than this cover more than any surface.
constexpr int PenWidthLimit = 1 << 15;

void FillBoxes(const DrawTarget& target, std::vector<pixman_box32_t> boxes, COLORREF color)
{
    for (auto& box : boxes) {
        box.x1 = Limit(box.x1, CoordinateLimit) + target.Origin.x;
        box.x2 = Limit(box.x2, CoordinateLimit) + target.Origin.x;
        box.y1 = Limit(box.y1, CoordinateLimit) + target.Origin.y;
        box.y2 = Limit(box.y2, CoordinateLimit) + target.Origin.y;
    }
    PixmanImage image = target.Image();
    if (!image || boxes.empty())
        return;
    pixman_color_t pixmanColor = PixmanColor(color);
    pixman_image_fill_boxes(PIXMAN_OP_SRC, image.get(), &pixmanColor, static_cast<int>(boxes.size()), boxes.data());
    RECT bounds = { boxes[0].x1, boxes[0].y1, boxes[0].x2, boxes[0].y2 };
    for (const auto& box : boxes)
        bounds = RECT { std::min(bounds.left, box.x1), std::min(bounds.top, box.y1), std::max(bounds.right, box.x2),
            std::max(bounds.bottom, box.y2) };
    target.Changed(bounds);
}

// The pixels of a round pen w wide set down on the pixel (x, y): w / 2 of them before it
// and the rest from it on, so a pen 2 wide covers x - 1 and x. A pixel is covered when its
// centre lies inside the tip's circle by more than an eighth of a pixel, so that a pen 3
// or 4 wide, like GDI's, leaves out the corner pixels of its square.
void AddPenDot(std::vector<pixman_box32_t>& boxes, int x, int y, int width)
{
    int before = width / 2;
    double centreX = x - before + (width - 1) / 2.0;
    double centreY = y - before + (width - 1) / 2.0;
    double radius = width / 2.0 - 1.0 / 8;
    for (int row = 0; row < width; ++row) {
        int py = y - before + row;
        double dy = py - centreY;
        if (std::abs(dy) >= radius)
            continue;
        double reach = std::sqrt(radius * radius - dy * dy);
        int first = static_cast<int>(std::ceil(centreX - reach));
        int last = static_cast<int>(std::floor(centreX + reach));
        if (first <= last)
            boxes.push_back(pixman_box32_t { first, py, last + 1, py + 1 });
    }
}

// The outline of the lines x = left, x = right, y = top, y = bottom (all inclusive).
std::vector<pixman_box32_t> Outline(int left, int top, int right, int bottom, int width)
{
    int before = width / 2;
    std::vector<pixman_box32_t> boxes {
        { left, top - before, right + 1, top - before + width },
        { left, bottom - before, right + 1, bottom - before + width },
        { left - before, top, left - before + width, bottom + 1 },
        { right - before, top, right - before + width, bottom + 1 },
    };
    for (auto [x, y] : { std::pair { left, top }, { right, top }, { left, bottom }, { right, bottom } })
        AddPenDot(boxes, x, y, width);
    return boxes;
}

} // namespace

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom)
{
    DeviceContext* context = FindContext(handle);
    if (!context)
        return FALSE;
    left = Limit(left, CoordinateLimit);
    top = Limit(top, CoordinateLimit);
    right = Limit(right, CoordinateLimit);
    bottom = Limit(bottom, CoordinateLimit);
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (left == right || top == bottom)
        return TRUE;
    DrawTarget target = context->Target();
    auto* brush = GetIf<BrushObject>(context->Brush.Object);
    if (!brush->Hollow && right - left > 1 && bottom - top > 1)
        FillBoxes(target, { { left, top, right - 1, bottom - 1 } }, brush->Color);
    auto* pen = GetIf<PenObject>(context->Pen.Object);
    if (pen->Style != PS_NULL)
        FillBoxes(target, Outline(left, top, right - 1, bottom - 1, Limit(pen->Width, PenWidthLimit)), pen->Color);
    return TRUE;
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle)
{
    DeviceContext* context = FindContext(handle);
    GdiObjectRef brushObject = FindGdiObject(brushHandle);
    auto* brush = GetIf<BrushObject>(brushObject);
    if (!context)
        return 0;
    if (!brush) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!brush->Hollow && !IsEmpty(*rect))
        FillBoxes(context->Target(), { { rect->left, rect->top, rect->right, rect->bottom } }, brush->Color);
    return 1;
}
