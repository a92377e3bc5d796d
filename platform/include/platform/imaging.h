// COM's start and object creation, and the imaging service: a factory that decodes PNG
// files into images that draw themselves into a device context.
#pragma once

#include "platform/com.h"
#include "platform/mobile.h"
