// `ovalmere check` of the clock laid out on the screen as the Today screen lays it out:
// what of the face, the date line and the tap grid the screen can't show.
#pragma once

#include "CheckedFile.h"
#include "Finding.h"

// Makes the clock as the Today screen makes it, on device.h's Screen, and says what is
// cut and by how many pixels. file is the settings file, or null when there is none;
// settingsAt and backAt are where a finding about the settings or back.png points.
void CheckScreenFit(
    const CheckedFile* file, const TextPosition& settingsAt, const TextPosition& backAt, FindingList& findings);
