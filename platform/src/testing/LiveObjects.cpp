// The counts of live windows, classes, GDI objects, contexts, images and libraries, by which
// tests find what a call leaked.
#include "gdi/DeviceContext.h"
#include "imaging/PngImage.h"
#include "module/LoadedLibrary.h"
#include "platform/testing.h"
#include "window/Window.h"

using namespace Platform;

namespace Testing {

LiveObjects CountLiveObjects()
{
    return {
        LiveWindowCount(),
        WindowClassCount(),
        GdiObjects().Count(),
        ContextCount(),
        LiveImageCount(),
        LoadedLibraryCount(),
    };
}

} // namespace Testing
