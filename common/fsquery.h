// Small questions to the file system before a file is opened or written, name
// checks against the volume a path lies on, and file search along
// semicolon-separated directory lists. Every answer is a small integer;
// nothing is shown to the user here.
#pragma once

#include "common/pathname.h"
#include "platform/framework/cstring.h"
#include "platform/kernel/wintypes.h"

// File-system kinds, from the volume's file-system name.
enum FileSystemKind : int {
  FS_KIND_FAT_SHORT = 0,  // "FAT" with a maximum component length of 12 or less: 8.3 names
  FS_KIND_FAT_LONG = 1,   // "FAT" with longer names, and any file system not listed
  FS_KIND_NTFS = 2,
  FS_KIND_HPFS = 3,
  FS_KIND_FAT32 = 4,
  FS_KIND_NWCOMPAT = 5,
};

// The mode bits PathStatMode accepts (the status mode's type bits).
constexpr unsigned PATH_MODE_FILE = 0x8000;
constexpr unsigned PATH_MODE_DIRECTORY = 0x4000;

// Flag for CheckFileAccess: also require that no managed file holds the path.
constexpr int FILE_ACCESS_NOT_MANAGED = 0x80;

// --- queries on one path (-1 for an empty path unless said otherwise) ---
// mask is PATH_MODE_FILE or PATH_MODE_DIRECTORY (else -1): 1 when the path's
// mode has the bit, 0 when not, -1 when the path cannot be examined.
int PathStatMode(const char* path, unsigned mask);
int PathIsFile(const char* path);        // 1 existing regular file, else 0
int PathIsDirectory(const char* path);   // 1 existing directory, else 0
int PathExists(const char* path);        // 1 when it can be examined, else 0
int PathIsReadOnly(const char* path);    // -1 missing; else the read-only bit (nonzero = read-only)
long PathGetFileSize(const char* path);  // bytes; -1 when empty or missing
// which: 0 access, 1 modification, 2 creation time; seconds since 1970; 0 for
// an empty or missing path or another which.
long PathGetFileTime(const char* path, int which);
// which 0 sets the access time, 1 the modification time (time 0 = now), the
// other time is kept. 0 on success, -1 on failure or for another which.
int PathSetFileTime(const char* path, int which, long time);
int PathTouch(const char* path);         // 0 when the path is (now) a file, else 1
int PathDeleteFile(const char* path);    // 0 when a regular file was deleted, else 1
int PathMakeDir(const char* path);       // 0 on success, 1 on failure
int PathIsUnc(const char* text);         // 1 when it begins with two backslashes
int PathHasDrive(const char* text);      // 1 when it has a drive part
int PathIsRelative(const char* text);    // 1 when neither UNC nor with a drive
int PathHasDriveLetter(const char* path);  // 1 letter + ':', 0 otherwise, -1 empty or UNC

// --- volumes and names ---
// Asks the volume of path (its UNC root or drive, then "\"). 1 on success,
// -1 otherwise; the outputs may be null.
int PathGetVolumeInfo(const char* path, DWORD* maxComponentLength, CString* fileSystemName);
// 1 when the volume allows components longer than 12, 0 when not, -1 when it
// cannot be asked.
int PathSupportsLongNames(const char* path);
// 1 exactly when CPathName::IsValidOnVolume answers 0 for the resolved path.
int PathIsInvalidOnVolume(const char* path);
// Checks every component of path (after the drive or the UNC root) for the
// file-system kind. 1 valid, 0 invalid (code in *code when one applies), -1
// for an unknown kind.
int PathCheckNames(const char* path, int kind, int* code);

// --- access ---
// mode: 0 exists, 2 write, 4 read, 6 both, plus FILE_ACCESS_NOT_MANAGED.
// 1 when the file may be used so, else 0. An empty file counts as absent.
int CheckFileAccess(const char* path, int mode);

// --- search ---
// Looks a name up along the directories of firstList and secondList (either
// may be null or empty); defaultExt is added when the name has none. 1 when
// found (out is the file); otherwise 0 and out is the name resolved.
int FindFileOnPath(const char* firstList, const char* secondList, const char* name,
                   const char* defaultExt, CPathName& out);
// The first directory of list holding fileName as a regular file: 1 and out
// set, else 0.
int FindFileInDirList(CPathName& out, const char* list, const char* fileName);
// Lists dir\pattern. Keeps entries that have every bit of attrRequired and
// none of attrRefused (outside attrRequired). 1 with entries (*entries is a
// new[] array of *count paths the caller delete[]s), 0 when nothing is kept,
// -1 on bad arguments, a dir that names no directory or another system error.
int PathListDirectory(const char* dir, const char* pattern, CPathName** entries, int* count,
                      DWORD attrRequired, DWORD attrRefused);
