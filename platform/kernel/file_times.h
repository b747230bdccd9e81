// Existing files and directories opened as handles, and file times.
//
// CreateFile here opens what exists (OPEN_EXISTING); streams that create
// files are kfopen's work (files.h). A handle keeps the opened object itself,
// so its times and its resolved path are those of the object even when its
// name changes meanwhile. Times are FILETIME values: 100-nanosecond ticks
// since 1601-01-01 UTC.
#pragma once

#include "platform/kernel/wintypes.h"

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;
constexpr DWORD OPEN_EXISTING = 3;
// Lets CreateFile open a directory too.
constexpr DWORD FILE_FLAG_BACKUP_SEMANTICS = 0x02000000u;

// Opens an existing file (or, with FILE_FLAG_BACKUP_SEMANTICS, a directory).
// GENERIC_WRITE on a read-only file fails with ERROR_ACCESS_DENIED, for root
// as well; a directory is never opened for writing its contents, only for
// its times. Sharing modes are accepted and not enforced. Any disposition but
// OPEN_EXISTING fails with ERROR_INVALID_PARAMETER. INVALID_HANDLE_VALUE on
// failure, with the last error set.
HANDLE CreateFile(const char* path, DWORD access, DWORD shareMode, void* securityAttributes,
                  DWORD disposition, DWORD flags, HANDLE templateFile);

// Sets the times that are given (null leaves one as it is). The host keeps
// no creation time, so a creation time is accepted and not stored. The
// handle must have been opened with GENERIC_WRITE.
BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess,
                 const FILETIME* lastWrite);

// The full Windows-form path of the opened object with every symbolic link
// resolved. Returns the length copied (without the NUL), the size needed
// (with the NUL) when size is too small, 0 on failure. flags must be 0.
DWORD GetFinalPathNameByHandle(HANDLE file, char* buffer, DWORD size, DWORD flags);

// UTC to the local time zone (its offset at that moment, summer time
// included).
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
// Calendar fields of a file time; FALSE for a time past the year 30827.
BOOL FileTimeToSystemTime(const FILETIME* time, SYSTEMTIME* calendar);
