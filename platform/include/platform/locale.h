// Locale information: the names of the days and months of the user's locale, and dates
// written by a picture in its language.
#pragma once

#include "platform/types.h"

#pragma GCC visibility push(default)

constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

// Items: full day names Monday (1) … Sunday (7), then abbreviated ones, then month names.
constexpr LCTYPE LOCALE_SDAYNAME1 = 42;
constexpr LCTYPE LOCALE_SDAYNAME2 = 43;
constexpr LCTYPE LOCALE_SDAYNAME3 = 44;
constexpr LCTYPE LOCALE_SDAYNAME4 = 45;
constexpr LCTYPE LOCALE_SDAYNAME5 = 46;
constexpr LCTYPE LOCALE_SDAYNAME6 = 47;
constexpr LCTYPE LOCALE_SDAYNAME7 = 48;
constexpr LCTYPE LOCALE_SABBREVDAYNAME1 = 49;
constexpr LCTYPE LOCALE_SABBREVDAYNAME7 = 55;
constexpr LCTYPE LOCALE_SMONTHNAME1 = 56;
constexpr LCTYPE LOCALE_SMONTHNAME2 = 57;
constexpr LCTYPE LOCALE_SMONTHNAME3 = 58;
constexpr LCTYPE LOCALE_SMONTHNAME4 = 59;
constexpr LCTYPE LOCALE_SMONTHNAME5 = 60;
constexpr LCTYPE LOCALE_SMONTHNAME6 = 61;
constexpr LCTYPE LOCALE_SMONTHNAME7 = 62;
constexpr LCTYPE LOCALE_SMONTHNAME8 = 63;
constexpr LCTYPE LOCALE_SMONTHNAME9 = 64;
constexpr LCTYPE LOCALE_SMONTHNAME10 = 65;
constexpr LCTYPE LOCALE_SMONTHNAME11 = 66;
constexpr LCTYPE LOCALE_SMONTHNAME12 = 67;
constexpr LCTYPE LOCALE_SABBREVMONTHNAME1 = 68;
constexpr LCTYPE LOCALE_SABBREVMONTHNAME12 = 79;

// Copies the item's text, terminated, into buffer and answers its length in characters
// with the zero. With a size of 0 it answers the length needed and writes nothing.
// The names come from the process's LC_TIME locale (LC_ALL, LC_TIME or LANG), the C
// locale's when it names one that isn't installed, as setlocale does. Answers 0, with
// GetLastError set, for an unknown locale or item (ERROR_INVALID_PARAMETER), a name that
// can't be converted,
// or a buffer too small for the text and its zero (ERROR_INSUFFICIENT_BUFFER).
int GetLocaleInfoW(LCID locale, LCTYPE item, LPWSTR buffer, int size);

// Writes the date of time by a picture of the device's: d the day, dd the day in two
// digits; ddd the weekday's short name, dddd its full name; M the month, MM in two digits,
// MMM its short name, MMMM its full name; y the year's last two digits without a leading
// zero, yy in two digits, yyy or more the whole year. Letters run on past these read as
// the longest (ddddd as dddd). Text in single quotes is written as it stands, '' is one
// quote (inside quotes too), a quote left open runs to the end; every other character is
// copied. The names are the LC_TIME locale's, as GetLocaleInfoW's; where the language has
// a form of the month's name for dates ("5 марта", not "март"), MMM and MMMM use it when the
// picture has d or dd, and the form that stands alone otherwise. The weekday is time's
// wDayOfWeek. Only LOCALE_USER_DEFAULT and LOCALE_SYSTEM_DEFAULT, and no flags, are known.
// Answers as GetLocaleInfoW does: the text's length with its zero (with a size of 0, the
// length needed); 0 with ERROR_INVALID_PARAMETER for a null time or picture, another
// locale or flags, a date whose month, day or weekday is out of range, or a name the
// locale can't give, or with ERROR_INSUFFICIENT_BUFFER.
int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR buffer, int size);

#pragma GCC visibility pop
