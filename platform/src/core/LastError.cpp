/*
 * Keeps the last error code separately for each thread, starting at ERROR_SUCCESS.
 */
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
