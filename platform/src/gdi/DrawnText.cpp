// The last text drawn in a font, replayed when the same text in the same style and clip
// lands on the same pixels.
#include "DrawnText.h"

namespace Platform {

bool DrawnText::Replay(const DrawTarget& target, const RECT& clip, const TextDrawing& drawing)
{
    // The intersection is the area to which Left narrowed the memo, which replays for no other
    // rectangle.
    if (!Same(drawing) || !SameRect(clip, Clip) || !Pixels.Replay(target, Intersect(Touched, Clip)))
        return false;
    target.Changed(Touched);
    return true;
}

void DrawnText::Found(const DrawTarget& target, const RECT& clip, const TextDrawing& drawing)
{
    Text.assign(drawing.Text);
    Style = drawing.Style;
    Clip = clip;
    Pixels.Found(target, clip);
}

void DrawnText::Left(const DrawTarget& target, const RECT& touched)
{
    Touched = touched;
    Pixels.Left(target, touched);
}

bool TextStyle::operator==(const TextStyle& other) const
{
    return Format == other.Format && SameRect(Area, other.Area) && TextColor == other.TextColor
        && BkColor == other.BkColor && BkMode == other.BkMode;
}

bool DrawnText::Same(const TextDrawing& drawing) const
{
    return drawing.Style == Style && drawing.Text == Text;
}

} // namespace Platform
