// One kernel object's handle (an event, a file), closed with its owner.
#pragma once

#include <windows.h>

class KernelHandle {
public:
    // Takes the handle, which may be null; CloseHandle when it goes.
    explicit KernelHandle(HANDLE handle)
        : Handle(handle)
    {
    }
    ~KernelHandle();
    KernelHandle(const KernelHandle&) = delete;
    KernelHandle& operator=(const KernelHandle&) = delete;

    HANDLE Get() const { return Handle; }

private:
    HANDLE Handle;
};
