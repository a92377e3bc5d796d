// An open file of the device, as a kernel object.
#pragma once

#include "core/KernelObject.h"

namespace Platform {

class FileObject : public KernelObject {
public:
    static constexpr KernelKind ObjectKind = KernelKind::File;

    FileObject(int descriptor, bool readable, bool writable)
        : KernelObject(ObjectKind)
        , Descriptor(descriptor)
        , Readable(readable)
        , Writable(writable)
    {
    }
    ~FileObject() override;
    FileObject(const FileObject&) = delete;
    FileObject& operator=(const FileObject&) = delete;

    const int Descriptor;
    const bool Readable;
    const bool Writable;
};

} // namespace Platform
