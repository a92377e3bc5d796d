#include "DrawnText.h"

namespace Platform {

bool DrawnText::Replay(const DrawTarget& target, const RECT& clip, const TextDrawing& drawing)
{
    if (!Same(drawing) || !SameRect(clip, Clip) || !Pixels.Replay(target, Intersect(Touched, Clip)))
        return false;
    target.Changed(Touched);
    return true;
}

void DrawnText::Found(const DrawTarget& target, const RECT& clip, const TextDrawing& drawing)
{
    Text.assign(drawing.Text);
    Format = drawing.Format;
    Area = drawing.Area;
    TextColor = drawing.TextColor;
    BkColor = drawing.BkColor;
    BkMode = drawing.BkMode;
    Clip = clip;
    Pixels.Found(target, clip);
}

void DrawnText::Left(const DrawTarget& target, const RECT& touched)
{
    Touched = touched;
    Pixels.Left(target, touched);
}

bool DrawnText::Same(const TextDrawing& drawing) const
{
    return drawing.Format == Format && SameRect(drawing.Area, Area) && drawing.TextColor == TextColor
        && drawing.BkColor == BkColor && drawing.BkMode == BkMode && drawing.Text == Text;
}

} // namespace Platform
