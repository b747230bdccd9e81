// Temporary files with names unique in their directory, adapted to volumes
// without long names, and reserved by creating the file exclusively at once.
// Backups of managed files are CManagedFile::CopyToBackup (managedfile.h),
// defined beside these.
#pragma once

#include <functional>
#include <memory>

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

// An output that replaces a file is written to a fresh temporary beside it
// and takes the file's place only once every byte reached the disk, so a
// write that fails (a full disk) leaves the old file as it was.
//
// Opens a managed file on a fresh temporary in target's folder (named from
// prefix as MakeTempFileName does, the default prefix when null): 0 with
// *out set, or FILE_ERR_TEMP_FILE (822) when target names a folder or a
// read-only file, or no temporary opens (*out is then null). A writer that
// tells a target it cannot replace only after writing (its own message for
// a refused rename) passes checkTarget false: a folder or a read-only file
// in target's place then refuses the commit.
int OpenReplacementFile(const char* target, const char* mode, std::unique_ptr<CManagedFile>* out,
                        const char* prefix = nullptr, bool checkTarget = true);
// Closes the file OpenReplacementFile opened (*file is null afterwards) and,
// when what was written all reached the disk, renames it over target with
// target's permissions: 0; the close's code (801) when a write failed;
// FILE_ERR_CANNOT_OPEN (805) when the rename failed. After a failure the
// temporary is gone and target as it was.
int CommitReplacementFile(std::unique_ptr<CManagedFile>* file, const char* target);
// Closes the file and deletes its temporary; target stays as it was.
void DiscardReplacementFile(std::unique_ptr<CManagedFile>* file);
// The same for a writer that opens the file itself (by name, with a stream
// of its own): OpenReplacementPath makes and reserves (empty, exclusively)
// the fresh temporary beside target, as OpenReplacementFile does, and sets
// *temp to its name: 0, or 822 with *temp empty. Once the writer closed it,
// CommitReplacementPath renames it over target with target's permissions:
// 0, or 805 when the rename failed (the temporary is then gone and target
// as it was). DiscardReplacementPath deletes it.
int OpenReplacementPath(const char* target, CPathName* temp, const char* prefix = nullptr,
                        bool checkTarget = true);
int CommitReplacementPath(const char* temp, const char* target);
void DiscardReplacementPath(const char* temp);
// The three above in one for a writer that fills the file through write:
// 0 once target holds what write wrote; refused when the temporary cannot
// be opened (822 above) or not renamed (805 above), so that each caller
// answers in its own code; write's own code when it fails (the temporary is
// then discarded); the close's code (801) when a write did not reach the
// disk. After a failure target is as it was and no temporary is left.
int WriteReplacementFile(const char* target, const char* mode, const char* prefix, int refused,
                         const std::function<int(CManagedFile*)>& write);
