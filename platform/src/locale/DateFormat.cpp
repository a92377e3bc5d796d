// GetDateFormatW: a date picture read from left to right, one run of a letter at a time.
#include "LocaleText.h"
#include "platform/locale.h"

#include <algorithm>
#include <langinfo.h>
#include <string_view>

namespace {

using Picture = std::u16string_view;

// The length of the run of c at the start of text.
std::size_t RunLength(Picture text, char16_t c)
{
    std::size_t length = 0;
    while (length < text.size() && text[length] == c)
        ++length;
    return length;
}

// Whether the picture has d or dd outside quotes: then the month's name is that of a date.
bool HasDayNumber(Picture picture)
{
    bool quoted = false;
    for (std::size_t at = 0; at < picture.size();) {
        if (picture[at] == u'\'') {
            quoted = !quoted;
            ++at;
        } else if (!quoted && picture[at] == u'd') {
            std::size_t run = RunLength(picture.substr(at), u'd');
            if (run <= 2)
                return true;
            at += run;
        } else {
            ++at;
        }
    }
    return false;
}

std::u16string Digits(unsigned value, std::size_t width)
{
    std::u16string text;
    do {
        text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value != 0);
    if (text.size() < width)
        text.insert(text.begin(), width - text.size(), u'0');
    return text;
}

// The text of one run of a picture letter; nothing when the locale can't name it.
std::optional<std::u16string> Field(char16_t letter, std::size_t run, const SYSTEMTIME& time, bool ofDate)
{
    int month = time.wMonth - 1;
    switch (letter) {
    case u'd':
        if (run <= 2)
            return Digits(time.wDay, run);
        return Platform::LocaleText((run == 3 ? ABDAY_1 : DAY_1) + time.wDayOfWeek);
    case u'M':
        if (run <= 2)
            return Digits(time.wMonth, run);
        if (run == 3)
            return Platform::LocaleText(ofDate ? ABMON_1 + month : _NL_ABALTMON_1 + month);
        return Platform::LocaleText(ofDate ? MON_1 + month : ALTMON_1 + month);
    default: // y
        if (run <= 2)
            return Digits(time.wYear % 100, run);
        return Digits(time.wYear, 1);
    }
}

// The whole text, or nothing when a name can't be had.
std::optional<std::u16string> Format(Picture picture, const SYSTEMTIME& time)
{
    const bool ofDate = HasDayNumber(picture);
    std::u16string text;
    bool quoted = false;
    for (std::size_t at = 0; at < picture.size();) {
        char16_t c = picture[at];
        if (c == u'\'') {
            // '' is a quote, in quotes or out of them.
            if (at + 1 < picture.size() && picture[at + 1] == u'\'') {
                text += u'\'';
                at += 2;
            } else {
                quoted = !quoted;
                ++at;
            }
            continue;
        }
        if (quoted || (c != u'd' && c != u'M' && c != u'y')) {
            text += c;
            ++at;
            continue;
        }
        std::size_t run = RunLength(picture.substr(at), c);
        std::optional<std::u16string> field = Field(c, run, time, ofDate);
        if (!field)
            return std::nullopt;
        text += *field;
        at += run;
    }
    return text;
}

} // namespace

int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR buffer, int size)
{
    std::optional<std::u16string> text;
    if ((locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT) && flags == 0 && time && format
        && time->wMonth >= 1 && time->wMonth <= 12 && time->wDay >= 1 && time->wDay <= 31 && time->wDayOfWeek <= 6
        && size >= 0 && (size == 0 || buffer))
        text = Format(format, *time);
    if (!text) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Platform::CopyLocaleText(*text, buffer, size);
}
