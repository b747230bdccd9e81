// System identity: the layer reports Windows NT 4.0, so no code path for the
// older 16-bit or Windows 95 family hosts is ever taken.
#pragma once

#include "platform/kernel/wintypes.h"

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFO {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  char szCSDVersion[128];
};

// Low byte major version, next byte minor, bits 16-30 the build, top bit
// clear (NT family).
DWORD GetVersion();
BOOL GetVersionEx(OSVERSIONINFO* info);
