// Starting programs and common controls are a desktop's own; gesture recognition is not.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include "platform/mobile.h"
