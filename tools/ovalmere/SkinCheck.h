// `ovalmere check` of the skin that the settings name: its folder, images and skin file.
#pragma once

#include "DeviceText.h"
#include "Finding.h"

#include "2-settings/ClockSettings.h"

// Checks the skin in settings.SkinPath as LoadSkin loads it and as the face places it.
// Findings about a missing file stand at skinAt, where the skin is chosen.
void CheckSkin(const ClockSettings& settings, const TextPosition& skinAt, CheckMode mode, FindingList& findings);
