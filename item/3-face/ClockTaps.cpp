// The clock item's stylus handling: the frame of the zone under the stylus, and the
// command of the zone where it is lifted.
#include "ClockItem.h"

#include "TapZones.h"
#include "platform/shell.h"

#include <cstdint>

namespace {

// The whole text is one name for the shell: it is never split into a program and
// arguments. Whether anything started is not the item's concern.
void Launch(const WideString& command)
{
    SHELLEXECUTEINFO info {};
    info.cbSize = sizeof(SHELLEXECUTEINFO);
    info.nShow = SW_SHOW;
    info.lpFile = command.c_str();
    ShellExecuteEx(&info);
}

} // namespace

void ClockItem::OnTapDown(WPARAM, UINT x, UINT y, bool)
{
    if (!Settings.ShowTapZones)
        return;
    auto zone = FindTapZone(ItemWidth, ItemHeight, Settings.Row, Settings.Column, x, y);
    // NOTE: In no cell the frame goes, so that the frame never shows a cell whose command
    // the release would not launch.
    if (!zone) {
        if (Highlighted) {
            Highlighted = false;
            Invalidate(FALSE);
        }
        return;
    }
    HighlightRect = zone->Rect;
    Highlighted = true;
    Invalidate(FALSE);
}

void ClockItem::OnTapMove(WPARAM keys, UINT x, UINT y)
{
    if (!Settings.ShowTapZones)
        return;
    // NOTE: Both ends count as inside, and x is not looked at: left of the item the
    // highlight follows a very large x.
    if (static_cast<std::int64_t>(y) > ItemHeight) {
        Highlighted = false;
        Invalidate(FALSE);
        return;
    }
    OnTapDown(keys, x, y, false);
}

void ClockItem::OnTapUp(WPARAM, UINT x, UINT y)
{
    if (auto zone = FindTapZone(ItemWidth, ItemHeight, Settings.Row, Settings.Column, x, y)) {
        const WideString* command = TapCommandOf(*zone, Settings);
        if (command && !command->empty())
            Launch(*command);
    }
    if (Settings.ShowTapZones) {
        Highlighted = false;
        Invalidate(FALSE);
    }
}

LONG ClockItem::OnLostSelection()
{
    LONG answer = TodayItemBase::OnLostSelection();
    if (Highlighted) {
        Highlighted = false;
        Invalidate(FALSE);
    }
    return answer;
}
