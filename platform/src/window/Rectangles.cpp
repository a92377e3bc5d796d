// The public rectangle calls, on the platform's own rectangle arithmetic.
#include "core/Rect.h"
#include "platform/window.h"

using namespace Platform;

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = { left, top, right, bottom };
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect)
{
    // A null pointer counts as an empty rectangle.
    return !rect || IsEmpty(*rect);
}

BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b)
{
    if (!dest || !a || !b)
        return FALSE;
    *dest = Intersect(*a, *b);
    // The answer tells whether the two overlap, so FALSE need not mean a null argument: spans 0 to
    // 10 and 10 to 20 share no point, because right is exclusive.
    return !IsEmpty(*dest);
}

BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b)
{
    if (!dest || !a || !b)
        return FALSE;
    *dest = Bounding(*a, *b);
    // FALSE here means that both were empty.
    return !IsEmpty(*dest);
}

BOOL OffsetRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    *rect = Offset(*rect, dx, dy);
    return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT point)
{
    // A null rectangle contains no point.
    return rect && Contains(*rect, point);
}
