// A library that needs a name nothing loaded has, as an item built for a newer platform
// would: the dynamic loader refuses it.
#include "platform/module.h"

extern "C" int NoSuchPlatformCall();

namespace {

int Other()
{
    return NoSuchPlatformCall();
}

const LibraryExport Exports[] = { LIBRARY_EXPORT(7, Other) };

} // namespace

DECLARE_LIBRARY(nullptr, Exports, nullptr);
