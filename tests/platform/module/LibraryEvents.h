// What the test library tells the test that loads it: each step of its life, in order.
#pragma once

#include "platform/types.h"

// Defined by the test program; the library finds it there when it is loaded. The library
// entry answers what this answers for DLL_PROCESS_ATTACH.
extern "C" BOOL RecordLibraryEvent(const char* event, HINSTANCE instance);
