// The device's types, records and handles: a desktop's own.
#pragma once

#include <windows.h>
