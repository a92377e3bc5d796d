// The process's one imaging factory, from library attach to detach, and loading images with it.
#pragma once

#include "ComPtr.h"
#include "platform/imaging.h"

class ImagingContext {
public:
    // Enters COM and makes the factory; when that fails Factory stays null and every load
    // answers null.
    void Start();

    // The image of the file at a device path, with its one reference; null when there is
    // no factory or the file can't be loaded.
    ComPtr<IImage> LoadImage(const WCHAR* path) const;

    // Releases the factory and leaves COM. Images loaded before live on.
    void End();

    ComPtr<IImagingFactory> Factory;
};

// Started by the library's attach handler and ended by its detach handler.
extern constinit ImagingContext Imaging;
