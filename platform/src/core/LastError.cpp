// GetLastError and SetLastError: each thread keeps its own code, as its last call left it.
#include "platform/types.h"

namespace {
thread_local DWORD LastError = ERROR_SUCCESS;
}

DWORD GetLastError()
{
    return LastError;
}

void SetLastError(DWORD error)
{
    LastError = error;
}
