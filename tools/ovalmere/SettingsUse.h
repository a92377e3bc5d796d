// `ovalmere check` of what the settings do together: the skin folder's name, the tap grid
// and its commands, the date line's font and names.
#pragma once

#include "CheckedFile.h"
#include "Finding.h"

#include "2-settings/ClockSettings.h"

// settings are those that the file gives, as the clock loads them.
void CheckSettingsUse(const CheckedFile& file, const ClockSettings& settings, FindingList& findings);
