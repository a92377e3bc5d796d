// Libraries and their entry: a desktop's own.
#pragma once

#include <windows.h>
