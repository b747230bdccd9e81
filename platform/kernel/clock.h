// Time for the suite: tick count, local and system time, and seconds since
// 1970, all behind one clock that tests can fix.
//
// The clock is fixed by KernelSetFakeTime, or for a whole process by the
// environment variable KSTV_FAKE_TIME (seconds since 1970, read at the first
// call). A fixed clock only moves through KernelAdvanceFakeTime.
#pragma once

#include <cstdint>

#include "platform/kernel/wintypes.h"

DWORD GetTickCount();                 // milliseconds, wraps at 2^32
void GetLocalTime(SYSTEMTIME* st);
void GetSystemTime(SYSTEMTIME* st);   // UTC
std::int64_t KernelTime();            // seconds since 1970 (UTC), as time() gives it

void KernelSetFakeTime(std::int64_t secondsSince1970);
void KernelAdvanceFakeTime(std::int64_t milliseconds);
void KernelClearFakeTime();
// True while the clock is fixed (by KernelSetFakeTime or KSTV_FAKE_TIME).
bool KernelFakeTimeActive();
