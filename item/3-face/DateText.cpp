/*
 * Turns a time into the date line, either through a date picture or by replacing the tokens of the
 * template. The month and weekday names come from shared tables, which FillNameTables must fill
 * after the settings are loaded and before any text is composed. Changing the choice of names
 * later has no effect on the template until the tables are filled again.
 */
#include "DateText.h"

#include "DatePicture.h"

#include "platform/locale.h"
#include "platform/wide.h"

namespace {

const WCHAR* const BuiltInWeekdayNames[7] = {
    TEXT("воскресенье"),
    TEXT("понедельник"),
    TEXT("вторник"),
    TEXT("среда"),
    TEXT("четверг"),
    TEXT("пятница"),
    TEXT("суббота"),
};

// In the genitive case, as a date says them.
const WCHAR* const BuiltInMonthNames[12] = {
    TEXT("января"),
    TEXT("февраля"),
    TEXT("марта"),
    TEXT("апреля"),
    TEXT("мая"),
    TEXT("июня"),
    TEXT("июля"),
    TEXT("августа"),
    TEXT("сентября"),
    TEXT("октября"),
    TEXT("ноября"),
    TEXT("декабря"),
};

// Sunday first, like the table.
constexpr LCTYPE WeekdayItems[7] = {
    LOCALE_SDAYNAME7,
    LOCALE_SDAYNAME1,
    LOCALE_SDAYNAME2,
    LOCALE_SDAYNAME3,
    LOCALE_SDAYNAME4,
    LOCALE_SDAYNAME5,
    LOCALE_SDAYNAME6,
};

constexpr int LocaleNameLength = 200;
constexpr const WCHAR* UnknownName = TEXT("??");

WideString LocaleName(LCTYPE item)
{
    WCHAR name[LocaleNameLength] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, item, name, LocaleNameLength) == 0)
        return UnknownName;
    return name;
}

// A name by an index that comes from a SYSTEMTIME, which need not be in range.
template <std::size_t Count> WideString NameAt(const std::array<WideString, Count>& names, unsigned index)
{
    return index < Count ? names[index] : UnknownName;
}

} // namespace

void FillNameTables()
{
    for (int i = 0; i < 7; ++i)
        WeekdayNames[i] = Settings.BuiltInNames ? BuiltInWeekdayNames[i] : LocaleName(WeekdayItems[i]);
    // The locale's month constants run consecutively from January, so adding j is enough; its day
    // names start on Monday and need the WeekdayItems table.
    for (int j = 0; j < 12; ++j)
        MonthNames[j] = Settings.BuiltInNames ? BuiltInMonthNames[j] : LocaleName(LOCALE_SMONTHNAME1 + j);
}

WideString NumberToText(LONG value)
{
    // A LONG takes at most 11 characters, sign included, and the terminating zero.
    WCHAR text[1025];
    wsprintfW(text, TEXT("%d"), value);
    return text;
}

void ReplaceAll(WideString& text, const WideString& token, const WideString& replacement)
{
    // An empty token would match everywhere, forever.
    if (token.empty())
        return;
    // Replacing "a" by "aa" would find new matches in every pass and never end, hence the single
    // pass. Otherwise passes repeat: "ab" by "b" turns "aab" into "ab", then into "b".
    bool singlePass = replacement.find(token) != WideString::npos;
    // Equal token and replacement would change nothing, so the loop isn't entered.
    while (token != replacement) {
        WideString result;
        std::size_t resume = 0;
        std::size_t found;
        bool any = false;
        while ((found = text.find(token, resume)) != WideString::npos) {
            result.append(text, resume, found - resume);
            result += replacement;
            resume = found + token.size();
            any = true;
        }
        if (!any)
            return;
        result.append(text, resume, WideString::npos);
        text = std::move(result);
        if (singlePass)
            return;
    }
}

bool HasDateLine()
{
    return !Settings.DateFormat.empty() || !Settings.Template.empty();
}

void ComposeDateText(const SYSTEMTIME& time, WideString& text)
{
    if (!Settings.DateFormat.empty()) {
        text = FormatDatePicture(Settings.DateFormat, time);
        return;
    }
    // With the built-in names, "ww, dd mm yy" for day 5, month 3, weekday 2 of 2024 becomes
    // "вторник, 5 марта 2024". Later replacements also scan the names already inserted, so the
    // order of these calls can affect the text.
    text = Settings.Template;
    ReplaceAll(text, TEXT("dd"), NumberToText(time.wDay));
    ReplaceAll(text, TEXT("mm"), NameAt(MonthNames, time.wMonth - 1u));
    ReplaceAll(text, TEXT("ww"), NameAt(WeekdayNames, time.wDayOfWeek));
    ReplaceAll(text, TEXT("yy"), NumberToText(time.wYear));
    ReplaceAll(text, TEXT("\\n"), TEXT("\n"));
}
