/*
 * Makes the clock as the Today screen would, but without a window, and turns what the screen can't
 * show into warnings with pixel counts. CheckScreenFit lays out the face from the item's sizes and
 * the global Settings, and compares the back image with the item and the item with the screen. It
 * then passes the same item to the date line check, which measures every day of a year, and to the
 * tap grid check. All of this has to run between Imaging.Start and Imaging.End.
 */
#include "ScreenFit.h"
#include "Joined.h"

#include "1-today/GdiSelection.h"
#include "1-today/ImagingContext.h"
#include "1-today/ScreenContext.h"
#include "3-face/ClockItem.h"
#include "3-face/DateText.h"
#include "3-face/FaceLayout.h"
#include "WideQuoted.h"

#include "platform/device.h"
#include "platform/time.h"

#include <string>

namespace {

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month has to be 1 to 12, as it indexes the table less one. February 2012 gives 28 + 1 = 29.
WORD DaysIn(int year, int month)
{
    static constexpr WORD Days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return static_cast<WORD>(Days[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0));
}

// 0 for 1 January.
int DayOfYear(const SYSTEMTIME& time)
{
    // 5 March 2010 gives 4 + 31 + 28 = 63: the days before it in its own month, then the whole
    // months before.
    int day = time.wDay - 1;
    for (int month = 1; month < time.wMonth; ++month)
        day += DaysIn(time.wYear, month);
    return day;
}

std::string Pixels(long long count)
{
    return std::to_string(count) + (count == 1 ? " pixel" : " pixels");
}

const char* DatePlace(DatePosition position)
{
    switch (position) {
    case DatePosition::Left:
        return "left of the clock";
    case DatePosition::Right:
        return "right of the clock";
    case DatePosition::Below:
        return "below the clock";
    case DatePosition::Above:
        return "above the clock";
    }
    return "beside the clock";
}

// Where a finding about a key points: at its value, else at the file.
TextPosition KeyAt(const CheckedFile* file, const TextPosition& settingsAt, std::u16string_view key)
{
    // A missing file and a key that the file doesn't give both end at settingsAt, so callers may
    // pass a null file.
    const GivenKey* given = file ? file->Find(key) : nullptr;
    return given ? given->ValueAt : settingsAt;
}

struct MeasuredDate {
    WideString Text;
    long long Width = 0;
    long long Height = 0;
};

// The widest date line of the year the clock's time is in, day by day: the names change,
// so a line that fits today may be cut on another day.
MeasuredDate WidestDate(HDC screen, const RECT& room, UINT format)
{
    SYSTEMTIME now {};
    GetLocalTime(&now);
    MeasuredDate widest;
    // The weekday is counted back from today: on Friday, 5 March 2010, 5 + 420 - 63 = 362, and 362
    // % 7 = 5, so 1 January was a Friday too. The 420 is a multiple of 7 larger than any day of
    // the year, which keeps the sum from going negative. The loop then never resets the weekday at
    // a month's end.
    SYSTEMTIME day { now.wYear, 1, 0, 1, 12, 0, 0, 0 };
    // 1 January of the year is a weekday that the calendar gives; from there each day is the next.
    int weekday = (now.wDayOfWeek + 7 * 60 - static_cast<int>(DayOfYear(now))) % 7;
    for (WORD month = 1; month <= 12; ++month) {
        for (WORD date = 1; date <= DaysIn(now.wYear, month); ++date, weekday = (weekday + 1) % 7) {
            day.wMonth = month;
            day.wDay = date;
            day.wDayOfWeek = static_cast<WORD>(weekday);
            WideString text;
            ComposeDateText(day, text);
            // DT_CALCRECT draws nothing and writes the text's size into the rectangle, so each day
            // needs a fresh copy of room.
            RECT measured = room;
            DrawTextW(screen, text.c_str(), -1, &measured, format | DT_CALCRECT);
            long long width = static_cast<long long>(measured.right) - measured.left;
            // The empty Text lets the first day in whatever its width; a tie keeps the earlier
            // day. The height kept is that of the widest line, not the greatest of the year.
            if (width > widest.Width || widest.Text.empty())
                widest = { text, width, static_cast<long long>(measured.bottom) - measured.top };
        }
    }
    return widest;
}

void CheckDateLine(const ClockItem& item, const FaceLayout& layout, const CheckedFile* file,
    const TextPosition& settingsAt, FindingList& findings)
{
    if (item.TextHeight == 0 || !item.DateFont)
        return;
    const ScreenContext screen;
    if (!screen.Get())
        return;
    // The font has to be selected before WidestDate measures. Declared after screen, the selection
    // is also destroyed before it.
    const RestoringSelection font(screen.Get(), item.DateFont.get());
    const MeasuredDate widest = WidestDate(screen.Get(), layout.TextRect, layout.TextFormat);
    const long long room = static_cast<long long>(layout.TextRect.right) - layout.TextRect.left;
    const long long roomHigh = static_cast<long long>(layout.TextRect.bottom) - layout.TextRect.top;
    // Stays empty when the line fits. A line of 250 × 20 in a place of 240 × 16 lacks 10 pixels of
    // its width and 4 pixels of its height.
    std::string cut;
    if (widest.Width > room)
        cut = Pixels(widest.Width - room) + " of its width";
    if (widest.Height > roomHigh)
        AppendJoined(cut, " and ", Pixels(widest.Height - roomHigh) + " of its height");
    if (cut.empty())
        return;
    // Beside the clock it is the place that is too narrow; above or below, the text itself.
    const char16_t* cause = !IsStacked(Settings.TextPos) ? u"TextPos"
        : widest.Text.size() > LongestQuoted             ? u"Template"
                                                         : u"Font";
    findings.Warning(KeyAt(file, settingsAt, cause),
        "the date line " + Quoted(widest.Text) + ", the widest of the year, is " + std::to_string(widest.Width) + " × "
            + std::to_string(widest.Height) + " pixels in this font, and the clock has "
            + std::to_string(std::max(room, 0LL)) + " × " + std::to_string(std::max(roomHigh, 0LL)) + " for it "
            + DatePlace(Settings.TextPos) + " on a " + std::to_string(Device::Screen().Width) + "-pixel screen: " + cut
            + " are cut");
}

void CheckTapCells(
    const ClockItem& item, const CheckedFile* file, const TextPosition& settingsAt, FindingList& findings)
{
    // Without this return a side of 0 would be a division by zero below.
    if (Settings.Row == 0 || Settings.Column == 0)
        return;
    struct Side {
        const char16_t* Key;
        LONG Cells;
        LONG Length;
        const char* Measure;
    } sides[]
        = { { u"Row", Settings.Row, item.ItemHeight, "high" }, { u"Column", Settings.Column, item.ItemWidth, "wide" } };
    // Whole-number division tells whether a cell gets a pixel: 240 pixels over 480 columns is 0
    // and is reported, 240 over 240 is 1 and is not.
    for (const Side& side : sides) {
        // A negative count has a warning of its own.
        if (side.Cells < 0 || side.Length / side.Cells > 0)
            continue;
        findings.Warning(KeyAt(file, settingsAt, side.Key),
            WideToUtf8(side.Key) + "=" + std::to_string(side.Cells) + " makes cells less than a pixel " + side.Measure
                + " in a clock " + Pixels(side.Length) + " " + side.Measure
                + ": no cell can be tapped, so no TapN command ever starts");
    }
}

} // namespace

void CheckScreenFit(
    const CheckedFile* file, const TextPosition& settingsAt, const TextPosition& backAt, FindingList& findings)
{
    // The inner block ends the item's life, and that of the images it holds, before Imaging.End is
    // called.
    Imaging.Start();
    {
        // Made and initialised as the Today screen's entry does, without its window.
        ClockItem item(nullptr);
        item.OnInit();
        LONG backWidth = 0;
        if (item.Images.BackImage) {
            ImageInfo info {};
            item.Images.BackImage->GetImageInfo(&info);
            backWidth = static_cast<LONG>(info.Width);
        }
        const FaceLayout layout = LayOutFace({ item.ItemWidth, item.ItemHeight, item.TopOffset, item.BottomOffset,
            item.LineHeight, item.TextHeight, Settings.TextPos, backWidth, Settings.OffsetY });
        const Device::ScreenSettings screen = Device::Screen();
        // The width is judged against the item, the height below against the screen. A back image
        // of 320 pixels on an item 240 wide loses 80.
        if (backWidth > item.ItemWidth)
            findings.Warning(backAt,
                "back.png is " + Pixels(backWidth) + " wide and the screen " + std::to_string(screen.Width) + ": "
                    + Pixels(backWidth - item.ItemWidth) + " of the clock face are cut");
        if (item.ItemHeight > screen.Height)
            findings.Warning(KeyAt(file, settingsAt, u"Font"),
                "the clock is " + Pixels(item.ItemHeight) + " high and the screen " + std::to_string(screen.Height)
                    + ": its bottom " + Pixels(item.ItemHeight - screen.Height) + " are cut");
        CheckDateLine(item, layout, file, settingsAt, findings);
        CheckTapCells(item, file, settingsAt, findings);
    }
    Imaging.End();
}
