// The library's global objects, defined in one place so that they are built in this order
// when the library loads and destroyed in the reverse order when it unloads.
#include "2-settings/ClockSettings.h"
#include "3-face/DateText.h"

ClockSettings Settings;
std::array<WideString, 7> WeekdayNames;
std::array<WideString, 12> MonthNames;
WideString InstallDir;
