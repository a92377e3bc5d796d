// The Today screen's records and messages, which a desktop lacks.
#pragma once

#include <windows.h>

#include "platform/mobile.h"
