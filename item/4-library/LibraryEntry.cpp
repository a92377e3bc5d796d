#include "LibraryEntry.h"

#include "1-today/ImagingContext.h"
#include "3-face/ClockItem.h"
#include "platform/shell.h"

#include <new>

namespace {

HINSTANCE Instance = nullptr;
// Set once the imaging service is started and the item made; cleared once both are gone.
bool Attached = false;
// Null before that, after it, and when it could not be allocated.
ClockItem* Item = nullptr;

// NOTE: The library entry runs under the system loader's lock, where a desktop forbids
// starting COM and calling user32 (the item's constructor asks the screen's metrics): a
// call that loads a library there can deadlock. So the entry only keeps the instance, and
// the first call of the initialisation entry, on the host's thread, starts the imaging
// service and makes the item, in that order, as the entry would have.
void AttachOnce()
{
    if (Attached)
        return;
    Attached = true;
    Imaging.Start();
    Item = new (std::nothrow) ClockItem(Instance);
}

// The item goes (its window, font and images), then the imaging service.
void Detach()
{
    if (!Attached)
        return;
    delete Item;
    Item = nullptr;
    Imaging.End();
    Attached = false;
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        Instance = instance;
    else if (reason == DLL_PROCESS_DETACH)
        Detach();
    return TRUE;
}

// A later call replaces the window of the earlier one.
extern "C" HWND InitializeCustomItem(TODAYLISTITEM*, HWND hostWindow)
{
    InitCommonControls();
    AttachOnce();
    if (!Item)
        return nullptr;
    Item->Create(hostWindow, WS_CHILD | WS_VISIBLE, TEXT("WexaTodayClass"));
    Item->Show(TRUE);
    return Item->ItemWindow;
}
