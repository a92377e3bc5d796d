/*
 * Finds a zone's rules in the registry once, when the clock is made, and applies them to the
 * universal time at each reading, with the device's local time as the answer whenever a step
 * fails.
 */
#include "ClockTime.h"

#include "2-settings/RegistryReader.h"

namespace {

constexpr const WCHAR* ZonesKey = TEXT("Time Zones\\");

// The registry's layout of a zone's rules: TIME_ZONE_INFORMATION without its names.
struct StoredRules {
    // The registry's bytes land directly on these fields, so their order and types must stay: 12
    // bytes of biases and 32 of dates, 44 in all.
    LONG Bias;
    LONG StandardBias;
    LONG DaylightBias;
    SYSTEMTIME StandardDate;
    SYSTEMTIME DaylightDate;
};

} // namespace

ClockTime ClockTime::ForZone(const WideString& name)
{
    ClockTime time;
    if (name.empty())
        return time;
    StoredRules stored {};
    RegistryValue value;
    value.Data = &stored;
    value.Size = sizeof stored;
    const WideString key = ZonesKey + name;
    if (!RegistryReader::Instance().ReadValue(HKEY_LOCAL_MACHINE, key.c_str(), TEXT("TZI"), value)
        || value.Size != sizeof stored)
        return time;
    TIME_ZONE_INFORMATION zone {};
    zone.Bias = stored.Bias;
    zone.StandardBias = stored.StandardBias;
    zone.DaylightBias = stored.DaylightBias;
    zone.StandardDate = stored.StandardDate;
    zone.DaylightDate = stored.DaylightDate;
    time.Zone = zone;
    return time;
}

SYSTEMTIME ClockTime::Now() const
{
    SYSTEMTIME now {};
    if (!Zone) {
        GetLocalTime(&now);
        return now;
    }
    SYSTEMTIME universal {};
    GetSystemTime(&universal);
    // A zone whose rules can't be applied falls back too, so the result is never left zeroed.
    if (!SystemTimeToTzSpecificLocalTime(&*Zone, &universal, &now))
        GetLocalTime(&now);
    return now;
}
