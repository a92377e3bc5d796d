// The keys "Time Zones\<zone>" of HKEY_LOCAL_MACHINE, where the device keeps each zone's
// rules, served from the system's zone database.
#pragma once

#include "RegistryTree.h"

#include <memory>
#include <string_view>

namespace Platform {

// The zone's key when root and path (as JoinKeyPath gives it) name one of the database's
// zones: "TZI" (REG_BINARY) the rules as the device stores them (Bias, StandardBias,
// DaylightBias, StandardDate, DaylightDate), "Std" and "Dlt" (REG_SZ) the zone's names.
// Null for any other key.
std::unique_ptr<RegistryNode> ZoneKey(std::u16string_view rootName, std::u16string_view path);

} // namespace Platform
