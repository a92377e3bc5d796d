// COM is a desktop's own; the imaging service's interfaces are not.
#pragma once

#include <objbase.h>

#include "platform/mobile.h"
