// The one table that names every kernel object, and CloseHandle, which lets go of any kind.
#include "KernelObject.h"

using namespace Platform;

namespace Platform {

KernelObjectTable& KernelHandles()
{
    static KernelObjectTable table(static_cast<std::uint8_t>(HandleKind::Kernel));
    return table;
}

HANDLE AddKernelHandle(std::shared_ptr<KernelObject> object)
{
    return reinterpret_cast<HANDLE>(KernelHandles().Add(std::move(object)));
}
} // namespace Platform

BOOL CloseHandle(HANDLE handle)
{
    if (!KernelHandles().Remove(reinterpret_cast<std::uintptr_t>(handle))) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
