// Local time: a desktop's own.
#pragma once

#include <windows.h>
