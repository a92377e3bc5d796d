// COM: a desktop's own.
#pragma once

#include <objbase.h>
