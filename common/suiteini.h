// Access to the suite's ini files. Settings live in the suite ini file
// "kstv.ini" (a bare name, so the private-profile services put it in the
// Windows directory); a "package.ini" beside the running program's executable
// overrides it key by key for reading and is never written. This is the one
// layer that touches the ini files: it picks the file, applies that
// precedence and merges the key and section lists of the two files.
//
// Lists of names use the private-profile list form: every name ends in a NUL
// and the whole list in one more NUL.
#pragma once

#include "common/pathname.h"
#include "platform/framework/cstring.h"
#include "platform/kernel/wintypes.h"

// "kstv.ini".
CString GetSuiteIniName();

// Full path of "package.ini" in the directory of the running program's
// executable, computed afresh at every call; empty when the executable's
// name cannot be had.
CPathName GetPackageIniPath();

// Reads from the ini files, the package ini file first. iniFile null means
// the suite ini file; a given iniFile replaces it for this call.
//   section and key given: the key's value, or defaultValue when neither file
//     has the key (ReadProfileKey);
//   key null: the key names of the section (ReadProfileSectionKeys);
//   section null: the names of all sections (ReadProfileSectionNames).
// dst receives at most len bytes, always NUL-terminated (lists end in a double
// NUL). Returns the number of characters stored, not counting the terminator.
int GetProfileValue(const char* section, const char* key, const char* defaultValue, char* dst, int len,
                    const char* iniFile);

int ReadProfileKey(const char* section, const char* key, const char* defaultValue, char* dst, int len,
                   const char* iniFile);
int ReadProfileSectionKeys(const char* section, char* dst, int len, const char* iniFile);
int ReadProfileSectionNames(char* dst, int len, const char* iniFile);

// Merges two name lists into dst (len bytes): names sorted by byte value,
// duplicates removed (letter case matters), the last name cut when the room
// runs out. Returns the bytes written before the final NUL.
int MergeProfileNameLists(const char* first, const char* second, char* dst, int len);

// Writes value under key in section of iniFile (the suite ini file when
// null). A null value deletes the key, a null key the whole section. Returns
// the private-profile write's result (nonzero on success). The package ini
// file is only ever read.
BOOL WriteProfileValue(const char* section, const char* key, const char* value, const char* iniFile);
