// The date line's font, made from its one-line description ("Tahoma,12,BC").
#pragma once

#include "platform/gdi.h"

// Builds the font that spec describes: a face name, a size in pixels at 96 dots per inch
// and style letters, separated by the first two commas ("B" bold, "I" italic, "C"
// ClearType; a flags part resets the weight to normal and the quality to the default
// first). What the text leaves out stays as the system font has it. A face name longer
// than a font description holds keeps its first 31 characters. Returns the font, which
// the caller deletes, or null when GDI refuses it.
HFONT CreateFontFromSpec(const WCHAR* spec);
