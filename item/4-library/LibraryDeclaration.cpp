// The entry points and the resource as the platform's loader finds them.
#include "LibraryEntry.h"

namespace {

// Tells the platform that the item scales its own drawing to the screen.
const WORD HiResAware = 1;

const LibraryExport Exports[] = {
    LIBRARY_EXPORT(ItemEntryOrdinal, InitializeCustomItem),
};

const LibraryResource Resources[] = {
    LIBRARY_RESOURCE(TEXT("CEUX"), TEXT("HI_RES_AWARE"), HiResAware),
};

} // namespace

DECLARE_LIBRARY(DllMain, Exports, Resources);
