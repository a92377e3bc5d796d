#include "KernelHandle.h"

KernelHandle::~KernelHandle()
{
    if (Handle)
        CloseHandle(Handle);
}
