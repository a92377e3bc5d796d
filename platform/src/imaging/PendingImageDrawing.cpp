// FIXME: GDI brings the real DrawPixelImage; until it lands no image draws.
#include "../gdi/ImageDrawing.h"

BOOL DrawPixelImage(HDC, const RECT&, const PixelImage&)
{
    return FALSE;
}
