// Temporary files with names unique in their directory, adapted to volumes
// without long names, and reserved by creating the file exclusively at once.
// Backups of managed files are CManagedFile::CopyToBackup (managedfile.h),
// defined beside these.
#pragma once

#include "common/pathname.h"

class CManagedFile;

// The system's temporary directory, or ".\" (the current directory) when it
// gives none or it is no directory; resolved.
void GetTempDir(CPathName& out);

// Makes and creates (empty, exclusively) a fresh temporary file. prefix,
// dir, explicitName and ext may be null. With an explicit name the candidates
// are name.000, name.001 ... (decimal, else hexadecimal); otherwise prefix
// and a counter from the clock. 0 with out set, -1 when no name could be made
// (out is then empty).
int MakeTempFileName(CPathName& out, const char* prefix, const char* dir, const char* explicitName,
                     const char* ext, bool decimal);

// Opens a new managed file on a fresh temporary name: 0 with *out set, or
// FILE_ERR_TEMP_FILE (822) when the mode is empty, out is null, no name could
// be made or the file cannot be opened (*out is then null).
int OpenTempFile(const char* mode, CManagedFile** out, const char* dir, const char* explicitName,
                 const char* prefix, const char* ext);
