// The screen that a dots-per-inch test process runs on, from OVALMERE_TEST_DPI.
#pragma once

// The vertical dots per inch the process's screen has (96 when the variable is unset), or
// 0 for "fail", where GetDC fails from the start so that every cache holds -1. The
// horizontal dots per inch is always 72, so that a mix-up of the axes shows.
int TestDpi();
constexpr int TestDpiX = 72;
