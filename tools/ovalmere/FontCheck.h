// `ovalmere check` of the date line's font: is its face on this machine?
#pragma once

#include "Finding.h"

#include "2-settings/ClockSettings.h"

// Builds the font from its Font= text as the clock does, and warns, naming the face
// that stands in for it, when GDI has to take another face than the one named.
void CheckFont(const WideString& spec, const TextPosition& at, FindingList& findings);
