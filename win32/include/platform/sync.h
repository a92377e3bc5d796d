// Events and waits: a desktop's own.
#pragma once

#include <windows.h>
