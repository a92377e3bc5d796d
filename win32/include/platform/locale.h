// Locale information: a desktop's own.
#pragma once

#include <windows.h>
