// The date line: the month and weekday name tables and the composition of the template.
#pragma once

#include "2-settings/ClockSettings.h"

#include <array>

// Sunday first, indexed like wDayOfWeek; filled by FillNameTables.
extern std::array<WideString, 7> WeekdayNames;
// January first, indexed by wMonth - 1; filled by FillNameTables.
extern std::array<WideString, 12> MonthNames;

// Fills both tables from the built-in Russian names when the settings say so, else from
// the user's locale, with "??" for each name the locale can't give.
void FillNameTables();

// Whether the settings give a date line: a date picture or a template.
bool HasDateLine();

// The date text of a local time: the DateFormat picture's (DatePicture.h) when there is
// one. Otherwise turns the Template setting and the time into the date text: "dd" the day, "mm" the
// month name, "ww" the weekday name, "yy" the year and a backslash-n a line feed, replaced
// in that order over the whole text.
void ComposeDateText(const SYSTEMTIME& time, WideString& text);

// Replaces every occurrence of token, left to right, and repeats over the result while a
// pass finds one; a replacement that contains the token gets a single pass.
void ReplaceAll(WideString& text, const WideString& token, const WideString& replacement);

// The decimal text of a number.
WideString NumberToText(LONG value);
