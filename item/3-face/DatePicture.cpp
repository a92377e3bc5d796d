#include "DatePicture.h"

#include "DateText.h"
#include "platform/locale.h"

#include <vector>

namespace {

// A name as quoted text of a picture, its quotes doubled.
WideString Quoted(const WideString& name)
{
    WideString quoted = TEXT("'");
    for (WCHAR c : name) {
        quoted += c;
        if (c == TEXT('\''))
            quoted += c;
    }
    return quoted + TEXT("'");
}

// The picture with each dddd and MMMM outside quotes given as the names of the tables.
WideString WithTableNames(const WideString& picture, const SYSTEMTIME& time)
{
    WideString result;
    bool quoted = false;
    for (std::size_t at = 0; at < picture.size();) {
        WCHAR c = picture[at];
        std::size_t run = 1;
        while (at + run < picture.size() && picture[at + run] == c)
            ++run;
        if (c == TEXT('\'')) {
            // Quotes in pairs are a written quote and change nothing.
            quoted = run % 2 == 1 ? !quoted : quoted;
        } else if (!quoted && run >= 4 && c == TEXT('d') && time.wDayOfWeek < 7) {
            result += Quoted(WeekdayNames[time.wDayOfWeek]);
            at += run;
            continue;
        } else if (!quoted && run >= 4 && c == TEXT('M') && time.wMonth >= 1 && time.wMonth <= 12) {
            result += Quoted(MonthNames[time.wMonth - 1]);
            at += run;
            continue;
        }
        result.append(picture, at, run);
        at += run;
    }
    return result;
}

} // namespace

WideString FormatDatePicture(const WideString& picture, const SYSTEMTIME& time)
{
    const WideString used = Settings.BuiltInNames ? WithTableNames(picture, time) : picture;
    const int length = GetDateFormatW(LOCALE_USER_DEFAULT, 0, &time, used.c_str(), nullptr, 0);
    std::vector<WCHAR> text(length > 0 ? length : 1);
    if (length == 0 || GetDateFormatW(LOCALE_USER_DEFAULT, 0, &time, used.c_str(), text.data(), length) == 0)
        return TEXT("??");
    WideString written(text.data());
    ReplaceAll(written, TEXT("\\n"), TEXT("\n"));
    return written;
}
