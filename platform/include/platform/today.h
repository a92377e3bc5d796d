// The Today screen's side of its items: the record it keeps per item, the messages it
// sends to an item's window and the one an item sends it (declared with the rest of what
// a desktop lacks).
#pragma once

#include "platform/mobile.h"
