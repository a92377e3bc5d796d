// Windows and messages: a desktop's own.
#pragma once

#include <windows.h>
