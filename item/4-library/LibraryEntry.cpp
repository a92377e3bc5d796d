// The plug-in's entry points: the library entry, which makes and ends the one clock item,
// and the item initialisation entry (ordinal 240), which gives the Today screen its window.
#include "1-today/ImagingContext.h"
#include "3-face/ClockItem.h"
#include "platform/module.h"
#include "platform/shell.h"
#include "platform/today.h"

#include <new>

namespace {

constexpr WORD InitializeItemOrdinal = 240;

// Null before attach, after detach, and when it could not be allocated.
ClockItem* Item = nullptr;

BOOL LibraryMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        Imaging.Start();
        Item = new (std::nothrow) ClockItem(instance);
        break;
    case DLL_PROCESS_DETACH:
        delete Item;
        Item = nullptr;
        Imaging.End();
        break;
    default:
        break;
    }
    return TRUE;
}

// The record is not read. A later call replaces the window of the earlier one.
HWND InitializeCustomItem(TODAYLISTITEM*, HWND hostWindow)
{
    InitCommonControls();
    if (!Item)
        return nullptr;
    Item->Create(hostWindow, WS_CHILD | WS_VISIBLE, TEXT("WexaTodayClass"));
    Item->Show(TRUE);
    return Item->ItemWindow;
}

// Tells the platform that the item scales its own drawing to the screen.
const WORD HiResAware = 1;

const LibraryExport Exports[] = {
    LIBRARY_EXPORT(InitializeItemOrdinal, InitializeCustomItem),
};

const LibraryResource Resources[] = {
    LIBRARY_RESOURCE(TEXT("CEUX"), TEXT("HI_RES_AWARE"), HiResAware),
};

} // namespace

DECLARE_LIBRARY(LibraryMain, Exports, Resources);
