// Handles and the per-thread last-error code.
#pragma once

#include "platform/kernel/wintypes.h"

DWORD GetLastError();
void SetLastError(DWORD code);

// Maps a C library errno value to the nearest last-error code.
DWORD ErrnoToLastError(int err);

// Closes any kernel handle of this layer (find handles included).
BOOL CloseHandle(HANDLE h);
