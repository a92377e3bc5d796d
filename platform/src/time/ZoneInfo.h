// The rules of the system's time zones, read from its zone database (/usr/share/zoneinfo,
// or where TZDIR points, as the C library looks).
#pragma once

#include "platform/time.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// Every zone and link that the database's tzdata.zi lists ("Europe/Berlin"), read once;
// empty when there is none.
const std::vector<std::string>& ZoneNames();

// The zone's rules as they stand now, from the rule that its TZif file gives for the
// times beyond its table. The name is one of ZoneNames, matched without regard to case;
// none for another name, a file that can't be read, or a rule the device's yearly form
// can't hold. The names are the zone's abbreviations ("CET", "CEST").
std::optional<TIME_ZONE_INFORMATION> ZoneRules(std::u16string_view name);

} // namespace Platform
