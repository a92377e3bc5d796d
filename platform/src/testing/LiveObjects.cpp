#include "../gdi/DeviceContext.h"
#include "../imaging/PngImage.h"
#include "../module/LoadedLibrary.h"
#include "../window/Window.h"
#include "platform/testing.h"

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
