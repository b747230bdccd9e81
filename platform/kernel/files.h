// Files and directories by Windows-form (or host) path names.
//
// Two families: the Win32-shaped calls, and the run-time library calls the
// suite's code uses for streams and status (k-prefixed so that they never
// clash with the C library's own). Every name goes through the name space
// of namespace.h; nothing in the suite opens a host path by itself.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/kernel/wintypes.h"

// --- Win32-shaped file and directory calls -------------------------------
BOOL CreateDirectory(const char* path, void* securityAttributes);
BOOL RemoveDirectory(const char* path);
BOOL DeleteFile(const char* path);
BOOL MoveFile(const char* from, const char* to);            // fails when 'to' exists
BOOL CopyFile(const char* from, const char* to, BOOL failIfExists);

// FILE_ATTRIBUTE_* bits; INVALID_FILE_ATTRIBUTES when the path is missing.
// Read-only means the owner has no write permission (so it holds for root
// too); hidden means the name begins with '.'.
DWORD GetFileAttributes(const char* path);
// Only FILE_ATTRIBUTE_READONLY has an effect: it clears or restores write
// permission.
BOOL SetFileAttributes(const char* path, DWORD attributes);

// Win32 semantics: a unique name "<path>\<prefix up to 3 chars><hex>.TMP";
// with unique 0 the file is created (exclusively); otherwise only the name is
// formed. Returns the number used, 0 on failure.
UINT GetTempFileName(const char* path, const char* prefix, UINT unique, char* tempFileName);

// --- run-time library calls ------------------------------------------------
// Status of a path, as the run-time library's stat reports it.
constexpr unsigned K_S_IFMT = 0xF000;
constexpr unsigned K_S_IFDIR = 0x4000;
constexpr unsigned K_S_IFREG = 0x8000;
constexpr unsigned K_S_IREAD = 0x0100;
constexpr unsigned K_S_IWRITE = 0x0080;
constexpr unsigned K_S_IEXEC = 0x0040;

struct KStat {
  unsigned mode = 0;        // K_S_* bits
  std::int64_t size = 0;    // bytes
  std::int64_t atime = 0;   // seconds since 1970 (UTC)
  std::int64_t mtime = 0;
  std::int64_t ctime = 0;   // change time: the nearest the host has to creation
};

// 0 on success, -1 with errno set.
int kstat(const char* path, KStat* st);

// Access test: mode 0 exists, 2 write, 4 read, 6 read and write. A file whose
// read-only attribute is set refuses write even to root. 0 when allowed, -1
// with errno set.
int kaccess(const char* path, int mode);

// Sets the access and modification times (seconds since 1970). 0 or -1.
int kutime(const char* path, std::int64_t atime, std::int64_t mtime);

// Stream open with the run-time library's mode letters: r w a + b t.
// 't' and 'b' are accepted (no text translation happens here; readers accept
// CRLF and LF). 'x' creates exclusively: fails when the name exists, never
// follows a symbolic link, and gives the new file mode 0600. Writing modes
// fail with EACCES on a read-only file. Null with errno set on failure.
FILE* kfopen(const char* path, const char* mode);

int kremove(const char* path);                 // a file; 0 or -1
int krename(const char* from, const char* to); // replaces 'to'; 0 or -1
// Before a finished temporary is renamed over 'target': gives it the mode
// 'target' has, or the mode a newly created file gets (0666 less the umask)
// when there is no target yet, so a save by replacement keeps permissions.
int kreplacemode(const char* temp, const char* target);  // 0 or -1
int kmkdir(const char* path);                  // 0 or -1
int krmdir(const char* path);                  // 0 or -1
