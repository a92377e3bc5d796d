// The time a clock shows: the device's local time, or that of a time zone named by its
// IANA name.
#pragma once

#include "2-settings/ClockSettings.h"
#include "platform/time.h"

#include <optional>

class ClockTime {
public:
    // The device's local time.
    ClockTime() = default;

    // The zone's time when the registry holds the zone's rules, as the device keeps them:
    // HKEY_LOCAL_MACHINE "Time Zones\<name>", value "TZI". The device's local time for an
    // empty name or one the registry doesn't hold. NOTE: A desktop keeps its zones
    // elsewhere and under its own names, so the Win32 build finds none and shows the
    // desktop's local time.
    static ClockTime ForZone(const WideString& name);

    // Whether a zone's rules were found.
    bool HasZone() const { return Zone.has_value(); }

    // The time now: GetLocalTime, or the zone's time of GetSystemTime.
    SYSTEMTIME Now() const;

private:
    std::optional<TIME_ZONE_INFORMATION> Zone;
};
