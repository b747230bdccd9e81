// Directory searches with wildcards, as FindFirstFile/FindNextFile give them.
//
// The pattern's last component may hold '*' and '?' and matches without
// regard to letter case; "*.*" and "*" match every name. "." and ".." are
// reported first, like the Win32 family does, for every directory but a
// drive root. A symbolic link is reported as what it points at, with
// FILE_ATTRIBUTE_REPARSE_POINT added (a dangling link as itself).
#pragma once

#include "platform/kernel/wintypes.h"

struct WIN32_FIND_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  char cFileName[MAX_PATH];
  char cAlternateFileName[14];
};

// INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND (nothing matched) or
// ERROR_PATH_NOT_FOUND (no such directory). A pattern without wildcards
// names one entry, found as a path resolves: the exact name, else the first
// name (by bytes) equal to it ignoring case.
HANDLE FindFirstFile(const char* pattern, WIN32_FIND_DATA* data);
// FALSE with ERROR_NO_MORE_FILES at the end.
BOOL FindNextFile(HANDLE h, WIN32_FIND_DATA* data);
BOOL FindClose(HANDLE h);

// The wildcard rule used above: '*' any run, '?' one character, letter case
// ignored; a name without '.' also matches a pattern ending in ".*".
bool FindPatternMatch(const char* pattern, const char* name);

// Seconds since 1970 <-> FILETIME.
FILETIME FileTimeFromUnix(long long seconds);
long long UnixFromFileTime(const FILETIME& ft);
