// Waiting and sleeping.
#pragma once

#include "platform/kernel/wintypes.h"

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000u;
constexpr DWORD WAIT_ABANDONED = 0x00000080u;
constexpr DWORD WAIT_TIMEOUT = 0x00000102u;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

// Waits for a waitable handle (mutex, process); WAIT_FAILED with
// ERROR_INVALID_HANDLE for anything else.
DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds);

// Sleeps on the real clock; with a fixed clock (clock.h) it advances the
// fixed clock instead and returns at once, so tests never wait.
void Sleep(DWORD milliseconds);
