// A library as an item would be: a global object, a library entry, an export by ordinal
// and resources, declared with module.h.
#include "LibraryEvents.h"
#include "platform/module.h"

#include <string>

namespace {

struct Global {
    Global() { RecordLibraryEvent("global built", nullptr); }
    ~Global() { RecordLibraryEvent("global destroyed", nullptr); }
    std::string Text = "a global object with a destructor";
};
Global TheGlobal;

BOOL Entry(HINSTANCE instance, DWORD reason, LPVOID)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        return RecordLibraryEvent("attach", instance);
    case DLL_PROCESS_DETACH:
        RecordLibraryEvent("detach", instance);
        return TRUE;
    default:
        return TRUE;
    }
}

int Twice(int value)
{
    return 2 * value;
}

int Thrice(int value)
{
    return 3 * value;
}

const WORD HiResAware = 1;
const char Blob[] = "blob";

const LibraryExport Exports[] = {
    LIBRARY_EXPORT(240, Twice),
    LIBRARY_EXPORT(7, Thrice),
};

const LibraryResource Resources[] = {
    LIBRARY_RESOURCE(TEXT("CEUX"), TEXT("HI_RES_AWARE"), HiResAware),
    LIBRARY_RESOURCE(MAKEINTRESOURCE(10), MAKEINTRESOURCE(3), Blob),
};

} // namespace

DECLARE_LIBRARY(Entry, Exports, Resources);
