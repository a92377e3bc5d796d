// `ovalmere check` of a clock's time zone and date picture: a TimeZone that names no zone,
// and what a DateFormat prints today.
#pragma once

#include "CheckedFile.h"
#include "Finding.h"

#include "2-settings/ClockSettings.h"

// settings are those that the file gives, as the clock loads them.
void CheckTimeZone(const CheckedFile& file, const ClockSettings& settings, FindingList& findings);
void CheckDatePicture(const CheckedFile& file, const ClockSettings& settings, FindingList& findings);
