// A private copy of an item library's file, in memory, that the item's code is loaded
// from. On the device a loaded library can't be written; here the user's file may be
// copied onto or written over while the item runs, and the running code must not change
// under it.
#pragma once

#include "FileStamp.h"
#include "Result.h"

#include <memory>
#include <string>

class LibraryCopy {
public:
    // The copy of the library at the device path (resolved inside the device's root, as
    // LoadDeviceLibrary does). While a copy of the same file, unchanged, is still held, that
    // copy is answered, so that loading it again gives the library already loaded, as
    // loading the same file again does. Fails with a one-line reason: the file isn't
    // there, can't be read, changed while it was read, or ends before its last part (a
    // copy onto it that is not done).
    static Result<std::shared_ptr<LibraryCopy>> Of(const std::u16string& devicePath);

    ~LibraryCopy();
    LibraryCopy(const LibraryCopy&) = delete;
    LibraryCopy& operator=(const LibraryCopy&) = delete;

    // The host path that loads the copy (LoadLibraryW).
    std::u16string LoadPath() const;
    // The file's stamp as it was copied.
    const FileStamp& Source() const { return Stamp; }

private:
    LibraryCopy(int descriptor, const FileStamp& stamp)
        : Descriptor(descriptor)
        , Stamp(stamp)
    {
    }

    int Descriptor;
    FileStamp Stamp;
};
