// The plug-in's two entry points, the same for every build of it: the library entry and
// the item initialisation entry. How each build exports them lies beside this file:
// LibraryDeclaration.cpp for the platform's loader, Ovalmere.def and Ovalmere.rc for Win32.
#pragma once

#include "platform/module.h"
#include "platform/today.h"

// Called by the system's loader when the library is loaded and freed. Always TRUE.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

// Export ItemEntryOrdinal: the item's window, made anew as a child of hostWindow at each call,
// or null when there is no item. The record is not read.
extern "C" HWND InitializeCustomItem(TODAYLISTITEM* item, HWND hostWindow);
