// The date line written by a date picture of the device's (DateFormat), in place of the
// template.
#pragma once

#include "2-settings/ClockSettings.h"

// The picture written for the time through GetDateFormatW, a backslash-n a line feed as in
// a template; "??" when the device can't write it. With the built-in names in force,
// dddd and MMMM (outside quotes) are the built-in weekday and month names of the name
// tables, which have no short forms, so ddd and MMM stay the locale's.
WideString FormatDatePicture(const WideString& picture, const SYSTEMTIME& time);
