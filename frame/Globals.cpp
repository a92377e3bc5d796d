// The library's global objects, defined in one place so that they are built in this order
// when the library loads and destroyed in the reverse order when it unloads.
#include "face/DateText.h"
#include "settings/ClockSettings.h"

ClockSettings Settings;
std::array<WideString, 7> WeekdayNames;
std::array<WideString, 12> MonthNames;
WideString InstallDir;
