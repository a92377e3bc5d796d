// The handle of a kernel object that is null on failure (an event), closed when its owner
// goes. Not for files: a file that failed to open is INVALID_HANDLE_VALUE.
#pragma once

#include "platform/types.h"

#include <memory>

struct KernelHandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};

using KernelHandle = std::unique_ptr<void, KernelHandleCloser>;
