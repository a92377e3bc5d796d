// Which clock `ovalmere check` and `show` look at when the registry lists several items.
#pragma once

#include "Result.h"

#include "2-settings/ClockSettings.h"

#include <optional>
#include <string>

// The registration of the item --item names, which the registry must list. Without
// --item: the item named Ovalmere, else the only item listed, else (none listed) the
// Ovalmere key all the same, whose absence the check reports. Fails, in one line, for a
// name the registry doesn't list and for several items none of which is Ovalmere.
Result<WideString> ChosenItemKey(const std::optional<std::string>& name);
