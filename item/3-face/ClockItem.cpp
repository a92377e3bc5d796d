/*
 * Sets the clock up and keeps it running: initialisation loads settings, skin, names and font,
 * derives the item's height from them and starts a timer. Each timer message reaches Tick, which
 * compares a fresh time with ShownTime and repaints only when something on the face has changed.
 * ShownTime and DateText are what the painting reads, so both are updated before the window is
 * invalidated.
 */
#include "ClockItem.h"

#include "1-today/ClampedRect.h"
#include "1-today/GdiSelection.h"
#include "1-today/ScreenContext.h"
#include "1-today/ScreenScale.h"
#include "2-settings/ItemRegistration.h"
#include "DateText.h"
#include "FontSpec.h"
#include "platform/gdi.h"
#include "platform/time.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

constexpr UINT_PTR ClockTimer = 123;
constexpr UINT ClockPeriod = 1000;

// 0 when the query fails.
LONG ImageHeight(IImage* image)
{
    ImageInfo info {};
    image->GetImageInfo(&info);
    return static_cast<LONG>(info.Height);
}

} // namespace

ClockItem::ClockItem(HINSTANCE instance)
    : TodayItemBase(instance)
    , LineHeight(ScaleToDevice(10, ScreenAxis::Vertical))
    , TextHeight(ScaleToDevice(10, ScreenAxis::Vertical))
{
    GetLocalTime(&ShownTime);
    // At minute 0 this wraps to 65535, which no real minute equals, so the first tick still sees a
    // change.
    ShownTime.wMinute = static_cast<WORD>(ShownTime.wMinute - 1);
    ItemHeight = ScaleToDevice(32, ScreenAxis::Vertical);
}

void ClockItem::OnInit()
{
    // The settings come first: the zone, the skin path, the choice of names and the font are all
    // read from them. The skin follows, because its own offsets replace those just loaded.
    LoadSettings(TopOffset, BottomOffset, ItemKeyOf(ModuleInstance).c_str());
    Time = ClockTime::ForZone(Settings.TimeZone);
    LoadSkin(Images);
    FillNameTables();
    DateFont.reset(CreateFontFromSpec(Settings.Font.c_str()));

    const LONG imageHeight = Images.BackImage ? ImageHeight(Images.BackImage) : ScaleToDevice(32, ScreenAxis::Vertical);
    // Zero makes PaintDateLine draw nothing; it stays so without a date line.
    TextHeight = 0;
    if (HasDateLine())
        MeasureDateText();

    // With a background 80 high, text 30 high and offsets 2 and 3, a stacked date gives 80 + 30 +
    // 5 = 115, and one beside the clock max(80, 30) + 5 = 85.
    const std::int64_t offsets = static_cast<std::int64_t>(TopOffset) + BottomOffset;
    if (IsStacked(Settings.TextPos))
        ItemHeight = ClampToLong(static_cast<std::int64_t>(imageHeight) + TextHeight + offsets);
    else
        ItemHeight = ClampToLong(static_cast<std::int64_t>(std::max(imageHeight, TextHeight)) + offsets);

    SetTimer(ItemWindow, ClockTimer, ClockPeriod, nullptr);
}

// Composes the date text for now and measures it on the screen in the date font: one
// line is the height of a "2", and each line feed adds a line.
void ClockItem::MeasureDateText()
{
    const ScreenContext screen;
    const SYSTEMTIME now = Time.Now();
    ComposeDateText(now, DateText);
    {
        const RestoringSelection font(screen.Get(), DateFont.get());
        RECT measured {};
        DrawTextW(screen.Get(), TEXT("2"), 1, &measured, DT_CALCRECT);
        LineHeight = measured.bottom - measured.top;
    }
    // Lines are counted up to the first zero, where drawing the text stops.
    const std::basic_string_view<WCHAR> drawn(DateText.c_str());
    // Two line feeds make three lines, even when nothing follows the last one.
    const auto lines = 1 + std::count(drawn.begin(), drawn.end(), TEXT('\n'));
    TextHeight = ClampToLong(static_cast<std::int64_t>(LineHeight) * lines);
}

void ClockItem::OnEraseBackground(HDC) { }

BOOL ClockItem::OnOtherMessage(UINT message, WPARAM, LPARAM, LONG* result)
{
    if (message != WM_TIMER)
        return FALSE;
    Tick();
    *result = 1;
    return TRUE;
}

void ClockItem::Tick()
{
    const SYSTEMTIME now = Time.Now();
    const bool newMinute = now.wMinute != ShownTime.wMinute;
    if (!newMinute && !(ShowsSeconds() && now.wSecond != ShownTime.wSecond))
        return;
    ShownTime = now;
    // The seconds alone never recompose the date text.
    if (newMinute)
        ComposeDateText(ShownTime, DateText);
    Invalidate(TRUE);
}

bool ClockItem::ShowsSeconds() const
{
    // OffsetX3 is tested for being given, not for its value, so 0 is a valid place. PaintSeconds
    // relies on this test before it dereferences the offset.
    return Settings.ShowSeconds && Settings.OffsetX3 && Images.BackImage;
}

void ClockItem::Invalidate(BOOL erase)
{
    InvalidateRect(ItemWindow, nullptr, erase);
}
