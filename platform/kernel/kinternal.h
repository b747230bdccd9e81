// Plumbing shared by the kernel's own sources (handles, name space, files,
// searches, volumes). Nothing outside platform/kernel includes this header.
#pragma once

#include <memory>
#include <string>

#include "platform/kernel/kobject.h"
#include "platform/kernel/wintypes.h"

struct stat;

namespace kstv::kernel {

// --- names ------------------------------------------------------------------
// Programs hold names as code page 1252 bytes; host names are UTF-8.
std::string HostNameFromWin(const std::string& cp1252);
// Host bytes that are not valid UTF-8 pass through unchanged; characters code
// page 1252 cannot show become '?'.
std::string WinNameFromHost(const std::string& utf8);
// The code page 1252 byte of a code point; -1 when the code page has none.
int Cp1252FromCodePoint(char32_t cp);
// Letter case as the programs ignore it (code page 1252 letters).
unsigned char FoldCase(unsigned char c);
bool EqualNoCase(const std::string& a, const std::string& b);
int CompareNoCase(const std::string& a, const std::string& b);

// Full Windows-form path text (see GetFullPathName); false with the last
// error set.
bool FullPathText(const char* name, std::string& full);

// HostPathFromName that also hands out the host entry's own status (lstat)
// when resolving the name met it on the way; st_mode 0 when it did not.
bool HostPathAndEntry(const char* name, std::string& hostPath, struct stat* entry);

// The host entry of one Windows-form name in a host directory, as path
// resolution finds it: the exact host name when it exists, else the first
// entry (by bytes) equal to it ignoring case. False when there is none;
// hostPath is then the name as given, joined to the directory.
bool ResolveNameInDirectory(const std::string& hostDir, const std::string& winName, std::string& hostPath);
// The first entry (by bytes) of a host directory whose code page 1252 name
// equals want ignoring case; false when none does or the directory cannot be
// listed. The names of a listed directory are kept while a watch reports
// its changes.
bool MatchInDirectory(const std::string& dir, const std::string& want, std::string& found);

// --- errors -----------------------------------------------------------------
// Sets the last error for a failed host call on hostPath: a missing name
// whose parent directory is missing too reads as ERROR_PATH_NOT_FOUND, as the
// Win32 family reports it.
void SetLastErrorForPath(int err, const std::string& hostPath);
// The errno value for a last-error code (for the run-time library calls).
int ErrnoFromLastError(DWORD code);

// --- attributes -------------------------------------------------------------
// FILE_ATTRIBUTE_* bits of a host status; name is the last path component
// (a leading '.' hides it).
DWORD AttributesFromStat(const struct stat& st, const std::string& name);

// --- volumes ----------------------------------------------------------------
void ClearVolumeOverrides();

}  // namespace kstv::kernel
