// The registry: a desktop's own.
#pragma once

#include <windows.h>
