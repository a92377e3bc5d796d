// `ovalmere check`: what the clock will make of the device's registry value, settings file
// and skin, one finding a line.
#pragma once

#include "DeviceText.h"

#include "2-settings/ClockSettings.h"

#include <ostream>

// Reads the files of the device root as the clock registered at itemKey does and prints
// the findings to out. Answers the exit status: 0 without an error, 1 with one.
int CheckDevice(std::ostream& out, CheckMode mode, const WideString& itemKey);
