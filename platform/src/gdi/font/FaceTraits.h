// What GetTextMetricsW tells of a face besides its measures: its family and pitch, and
// its character set.
#pragma once

#include "FreeType.h"
#include "platform/gdi.h"

namespace Platform {

// The family (FF_SWISS, FF_ROMAN ...) from the face's classification, with TMPF_VECTOR and
// TMPF_TRUETYPE, and TMPF_FIXED_PITCH set for a face of variable pitch.
BYTE PitchAndFamilyOf(FT_Face face);

// The character set asked for when the face covers it; otherwise the first the face covers,
// Western first; ANSI_CHARSET for a face that tells none. Never DEFAULT_CHARSET.
BYTE CharSetOf(FT_Face face, BYTE requested);

} // namespace Platform
