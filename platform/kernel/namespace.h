// The suite's path name space on a Linux host.
//
// Programs see Windows-form paths: a drive letter and a colon ("C:\dir\f.sch"),
// or a UNC root ("\\server\share\..."), with backslash separators; '/' in any
// input is read as '\'. Drive letters map to host directories through a drive
// table: section [Drives] of kstv.ini in the Windows directory, one key per
// letter ("D=/mnt/data"); C: maps to "/" unless the table says otherwise.
// A host path given where a Windows path is expected ("/home/x/a.sch") reads
// as a rooted path on the current drive, which with the default table is the
// same file.
//
// Opening an existing file tries the exact host name first and then a
// case-insensitive match per path component, as the programs compare names
// without regard to letter case.
#pragma once

#include <string>

#include "platform/kernel/wintypes.h"

// Full path of a name, in Windows form: relative names against the current
// directory, drive-relative and rooted names against their drive, "." and
// ".." segments removed. Returns the length copied (without the NUL), or the
// size needed (with the NUL) when bufLen is too small, 0 on failure.
// *filePart (when given) points at the last component inside buf.
DWORD GetFullPathName(const char* name, DWORD bufLen, char* buf, char** filePart);

// Current directory in Windows form, without a trailing separator unless it
// is a drive root ("C:\"). Same return convention as GetFullPathName.
DWORD GetCurrentDirectory(DWORD bufLen, char* buf);
BOOL SetCurrentDirectory(const char* path);

// The Windows directory: $KSTV_WINDIR, default ~/.config/kestrava (created
// when missing). Windows form, no trailing separator.
UINT GetWindowsDirectory(char* buf, UINT size);

// Temporary directory: $TMPDIR, default /tmp. Windows form with a trailing
// separator.
DWORD GetTempPath(DWORD bufLen, char* buf);

// Full path of the running program (hModule must be null).
DWORD GetModuleFileName(HMODULE hModule, char* buf, DWORD size);

// These volumes keep no separate short names: the short form of an existing
// path is its full long form; 0 (ERROR_FILE_NOT_FOUND) when it does not exist.
DWORD GetShortPathName(const char* longPath, char* buf, DWORD size);
// For the same reason an existing path is its own long form: copied as given
// (relative stays relative). 0 (ERROR_FILE_NOT_FOUND) when it does not exist;
// same return convention as GetFullPathName.
DWORD GetLongPathName(const char* shortPath, char* buf, DWORD size);

// The title shown for a file: its name with extension. Returns 0 on success,
// the size needed when buf is too small, -1 for an invalid name.
short GetFileTitle(const char* file, char* buf, unsigned short size);

// Host (Linux) path for a Windows-form or host path, resolved through the
// drive table and the case-insensitive component match. Returns false, with
// the last error set, when the path cannot live on this host (an unknown
// drive, a UNC path).
bool HostPathFromName(const char* name, std::string& hostPath);

// Windows-form full path for an absolute host path (the drive with the
// longest matching host root is used).
std::string NameFromHostPath(const std::string& hostPath);

// A command-line word that starts with '/' and holds a further separator
// ('/' or '\\', as in "/home/me/a.dat") is a rooted path of this host, not a
// switch: the programs that take '/' switches read such a word as a file.
bool IsRootedPathWord(const char* word);

// Forget cached state (the drive table, volume overrides, the module file
// name override): tests change the environment.
void KernelResetNameSpace();

// Tests only: make GetModuleFileName answer this Windows-form or host path
// (a test program cannot place files beside its own executable safely, as
// tests run in parallel). Null restores the real answer.
void KernelSetModuleFileName(const char* path);
