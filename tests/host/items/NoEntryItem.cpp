// A library that loads but is no item: it has no export ItemEntryOrdinal.
#include "platform/module.h"

namespace {

int Other()
{
    return 7;
}

const LibraryExport Exports[] = { LIBRARY_EXPORT(7, Other) };

} // namespace

DECLARE_LIBRARY(nullptr, Exports, nullptr);
