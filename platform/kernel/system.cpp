// System identity. The layer presents itself as Windows NT 4.0 (build 1381)
// so that the programs take their NT code paths (named mutexes, long file
// names) and never a Win32s or Windows 95 branch.
#include "platform/kernel/system.h"

#include "platform/kernel/handles.h"

namespace {
constexpr DWORD kMajor = 4;
constexpr DWORD kMinor = 0;
constexpr DWORD kBuild = 1381;
}  // namespace

DWORD GetVersion() {
  // Low byte major, next byte minor, high word the build; top bit clear = NT.
  return kMajor | (kMinor << 8) | (kBuild << 16);
}

BOOL GetVersionEx(OSVERSIONINFO* info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The caller states the size of its structure; a wrong size means a caller
  // built against another layout, which must not be written into.
  if (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  info->dwMajorVersion = kMajor;
  info->dwMinorVersion = kMinor;
  info->dwBuildNumber = kBuild;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  info->szCSDVersion[0] = '\0';
  return TRUE;
}
