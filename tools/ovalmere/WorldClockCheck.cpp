/*
 * Tells the writer of a settings file what the clock makes of two of its keys. Both checks say
 * nothing when the file lacks the key or the loaded value is empty; otherwise they judge the
 * loaded value and place the finding where the file gives it. A zone the clock can't find gets a
 * warning, with the nearest known name if there is one, and a date picture gets a note with what
 * it prints today.
 */
#include "WorldClockCheck.h"

#include "NearestKey.h"
#include "WideQuoted.h"

#include "3-face/ClockTime.h"
#include "3-face/DatePicture.h"
#include "3-face/DateText.h"

#include "platform/device.h"
#include "platform/wide.h"

#include <cstdio>

namespace {

// "Saturday, 20 March 2010 14:07", in English whatever the clock's language.
std::string DayShown(const SYSTEMTIME& time)
{
    static const char* const days[] = { "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday" };
    static const char* const months[] = { "January", "February", "March", "April", "May", "June", "July", "August",
        "September", "October", "November", "December" };
    char text[64];
    // The remainders keep both indexes inside the tables: March is 3 and (3 + 11) % 12 = 2, while
    // a month of 0 would read December.
    std::snprintf(text, sizeof text, "%s, %d %s %d %02d:%02d", days[time.wDayOfWeek % 7], time.wDay,
        months[(time.wMonth + 11) % 12], time.wYear, time.wHour, time.wMinute);
    return text;
}

} // namespace

void CheckTimeZone(const CheckedFile& file, const ClockSettings& settings, FindingList& findings)
{
    const GivenKey* key = file.Find(u"TimeZone");
    if (!key || settings.TimeZone.empty() || ClockTime::ForZone(settings.TimeZone).HasZone())
        return;
    std::vector<std::u16string> zones;
    for (const std::string& zone : Device::TimeZoneNames())
        zones.push_back(Utf8ToWide(zone));
    std::optional<std::u16string> nearest = NearestName(settings.TimeZone, zones);
    findings.Warning(key->ValueAt,
        "TimeZone " + Quoted(settings.TimeZone)
            + " is no time zone of the system's zone database (/usr/share/zoneinfo), so the clock shows the "
              "device's own time"
            + (nearest ? "; did you mean " + Quoted(*nearest) + "?"
                       : std::string(" (names are like \"Europe/Berlin\")")));
}

void CheckDatePicture(const CheckedFile& file, const ClockSettings& settings, FindingList& findings)
{
    const GivenKey* key = file.Find(u"DateFormat");
    if (!key || settings.DateFormat.empty())
        return;
    FillNameTables();
    // Taken once, so that the printed picture and the day shown behind it are of the same moment
    // even around midnight.
    const SYSTEMTIME now = ClockTime::ForZone(settings.TimeZone).Now();
    findings.Note(key->ValueAt,
        "DateFormat prints " + Quoted(FormatDatePicture(settings.DateFormat, now)) + " today (" + DayShown(now)
            + "); it replaces the Template");
}
