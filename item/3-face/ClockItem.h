// The clock item: the skinnable digital clock that the library puts on the Today screen.
#pragma once

#include "1-today/TodayItemBase.h"
#include "2-settings/ClockSettings.h"
#include "2-settings/Skin.h"
#include "ClockTime.h"
#include "FaceLayout.h"
#include "platform/owners.h"

class ClockItem : public TodayItemBase {
public:
    // Without a window yet; the face shows the local time with its minute one less, so
    // that the first tick finds a new minute.
    explicit ClockItem(HINSTANCE instance);

    // Loads the settings and the skin, fills the name tables, makes the font, works out
    // the item's height and starts the one-second timer.
    void OnInit() override;
    void OnPaint(HDC context) override;
    // The painting covers every pixel, the host's background included.
    void OnEraseBackground(HDC context) override;
    void OnTapUp(WPARAM keys, UINT x, UINT y) override;
    void OnTapDown(WPARAM keys, UINT x, UINT y, bool hold) override;
    void OnTapMove(WPARAM keys, UINT x, UINT y) override;
    LONG OnLostSelection() override;
    // Every WM_TIMER ticks and is answered 1.
    BOOL OnOtherMessage(UINT message, WPARAM wParam, LPARAM lParam, LONG* result) override;

    // Reads the time (the device's or the zone's); when its minute changed, shows it, composes the date text
    // again and repaints. While the seconds are shown, each new second shows and repaints.
    void Tick();

    // Whether the face shows the seconds: ShowSeconds, on a skin with a place for them and
    // a background to stand on.
    bool ShowsSeconds() const;

    LONG LineHeight;
    LONG TextHeight;
    LONG TopOffset = 0;
    LONG BottomOffset = 0;
    SYSTEMTIME ShownTime;
    ClockTime Time; // where the time comes from: the device's clock, or a zone's
    bool Highlighted = false;
    RECT HighlightRect {};
    // Members go in the reverse of the order they were declared: the item gives up its
    // date font first, then its images, then its date text, before the window goes.
    WideString DateText;
    ImageSet Images;
    GdiObject DateFont;

private:
    void MeasureDateText();
    void Invalidate(BOOL erase);

    // The layers of a paint, each drawn into the canvas over the one before; info is the
    // paint's one image record, which every size query writes over.
    void PaintHostBackground(HDC canvas) const;
    void PaintClock(HDC canvas, const FaceLayout& layout, LONG backWidth, ImageInfo& info) const;
    void PaintSeconds(HDC canvas, const FaceLayout& layout, ImageInfo& info) const;
    void PaintDateLine(HDC canvas, const FaceLayout& layout) const;
    void PaintTapFrame(HDC canvas) const;
};
