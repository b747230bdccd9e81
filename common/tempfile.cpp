// Temporary files and backups of managed files.
//
// A temporary name is reserved by creating its file exclusively (never
// follows a link, fails when the name exists), so two programs picking names
// in one directory at the same moment cannot end up with the same file.
// A backup is written under a fresh temporary name in the backup directory
// and renamed over the previous backup only once the copy is complete, so a
// failed backup never costs the last good one.
#include "common/tempfile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/files.h"
#include "platform/kernel/namespace.h"

namespace {

constexpr const char* kLongPrefix = "Kestrava";
constexpr const char* kShortPrefix = "kstv";
constexpr const char* kLongExt = ".Temporary File";
constexpr const char* kShortExt = ".tmp";

constexpr std::uint32_t kLongNumberedLimit = 268435455;
constexpr std::uint32_t kShortDecimalLimit = 1000;  // .000 to .999
constexpr std::uint32_t kShortHexLimit = 4095;      // .000 to .ffe

constexpr std::size_t kCopyBlock = 2048;

bool Empty(const char* s) { return !s || !*s; }

// Result of trying to reserve one candidate name.
enum class Reserve { kCreated, kExists, kFailed };

Reserve TryReserve(const CString& candidate, CPathName& out) {
  CString path = PathResolveFull(candidate);
  FILE* f = kfopen(path, "wx");
  if (f) {
    std::fclose(f);
    out = CPathName(static_cast<const char*>(path));
    return Reserve::kCreated;
  }
  return errno == EEXIST ? Reserve::kExists : Reserve::kFailed;
}

// base.000, base.001 ...: the first name that can be created exclusively.
bool MakeNumberedName(CPathName& out, const CString& base, bool decimal, std::uint32_t limit) {
  for (std::uint32_t i = 0; i < limit; ++i) {
    CString candidate;
    candidate.Format(decimal ? "%s.%.3u" : "%s.%.3x", base.c_str(), i);
    switch (TryReserve(candidate, out)) {
      case Reserve::kCreated: return true;
      case Reserve::kExists: continue;
      case Reserve::kFailed: return false;  // missing or unwritable directory
    }
  }
  return false;
}

bool MakeTimeStampedName(CPathName& out, const CString& dir, const CString& prefix, const CString& ext,
                         bool longNames) {
  if (longNames) {
    for (std::int64_t counter = KernelTime(); counter < INT32_MAX; ++counter) {
      CString candidate;
      candidate.Format("%s\\%s - %x%s", dir.c_str(), prefix.c_str(), static_cast<unsigned>(counter),
                       ext.c_str());
      switch (TryReserve(candidate, out)) {
        case Reserve::kCreated: return true;
        case Reserve::kExists: continue;
        case Reserve::kFailed: return false;
      }
    }
    return false;
  }
  CString pre = prefix.Left(5);
  const std::uint32_t start = static_cast<std::uint32_t>(KernelTime());
  while (!pre.IsEmpty()) {
    const int digits = 8 - pre.GetLength();
    // Consecutive counters run through every value of their last `digits`
    // hexadecimal digits within 16^digits tries, so that many tries stand
    // for a whole pass over the 32-bit counter, after which the counter is
    // back where it started.
    const std::uint64_t tries = std::uint64_t{1} << (4 * digits);
    std::uint32_t counter = start;
    for (std::uint64_t t = 0; t < tries; ++t, ++counter) {
      CString hex;
      hex.Format("%x", counter);
      CString candidate;
      candidate.Format("%s\\%s%s%s", dir.c_str(), pre.c_str(), hex.Right(digits).c_str(), ext.c_str());
      switch (TryReserve(candidate, out)) {
        case Reserve::kCreated: return true;
        case Reserve::kExists: continue;
        case Reserve::kFailed: return false;
      }
    }
    pre = pre.Left(pre.GetLength() - 1);
  }
  return false;
}

// The extension of a temporary name from the caller's text.
CString FormatExt(const char* ext, bool longNames) {
  CString result;
  if (longNames) {
    result.Format(ext[0] == '.' ? "%s" : ".%s", ext);
  } else {
    result.Format(".%.3s", ext[0] == '.' ? ext + 1 : ext);
  }
  return result;
}

// A backup directory is usable when it is a writable directory or can be
// made.
bool UsableBackupDir(const CPathName& dir) {
  if (dir.IsEmpty()) return false;
  if (PathIsDirectory(dir)) return PathIsReadOnly(dir) == 0;
  return PathMakeDir(dir) == 0;
}

int WriteFailureCode(int err) {
  if (err == EACCES) return FILE_ERR_BACKUP_DENIED;
  if (err == EBADF) return FILE_ERR_BACKUP_BAD_FILE;
  return FILE_ERR_BACKUP_WRITE;
}

}  // namespace

void GetTempDir(CPathName& out) {
  char buf[MAX_PATH + 1];
  DWORD n = GetTempPath(sizeof buf, buf);
  const char* dir = ".\\";
  if (n > 0 && n <= static_cast<DWORD>(MAX_PATH) && PathIsDirectory(buf)) dir = buf;
  out = CPathName(dir);
}

int MakeTempFileName(CPathName& out, const char* prefix, const char* dir, const char* explicitName,
                     const char* ext, bool decimal) {
  out = CPathName();
  CPathName dirPath;
  if (dir) {
    dirPath = CPathName(dir);
    if (!PathIsDirectory(dirPath)) return -1;
  } else {
    GetTempDir(dirPath);
  }
  CString dirText = dirPath.m_fullPath;
  // A root keeps its separator in the full path; the name patterns add one.
  if (dirText.GetLength() > 0 && dirText[dirText.GetLength() - 1] == '\\') dirText = dirText.Left(dirText.GetLength() - 1);
  const bool longNames = PathSupportsLongNames(dirPath) == 1;

  bool made;
  if (!Empty(explicitName)) {
    CString base;
    base.Format(longNames ? "%s\\%s" : "%s\\%.8s", dirText.c_str(), explicitName);
    const std::uint32_t limit = longNames ? kLongNumberedLimit : decimal ? kShortDecimalLimit : kShortHexLimit;
    made = MakeNumberedName(out, base, decimal, limit);
  } else {
    CString pre = !Empty(prefix) ? CString(prefix) : CString(longNames ? kLongPrefix : kShortPrefix);
    CString extText = !Empty(ext) ? FormatExt(ext, longNames) : CString(longNames ? kLongExt : kShortExt);
    made = MakeTimeStampedName(out, dirText, pre, extText, longNames);
  }
  if (!made) {
    out = CPathName();
    return -1;
  }
  return 0;
}

int OpenTempFile(const char* mode, CManagedFile** out, const char* dir, const char* explicitName,
                 const char* prefix, const char* ext) {
  if (out) *out = nullptr;
  if (Empty(mode) || !out) return FILE_ERR_TEMP_FILE;
  CPathName path;
  if (MakeTempFileName(path, prefix, dir, explicitName, ext, true) != 0) return FILE_ERR_TEMP_FILE;
  int code = 0;
  CManagedFile* file = new CManagedFile(path, mode, &code);
  if (code != 0 || file->m_state != MF_STATE_OPEN) {
    delete file;
    PathDeleteFile(path);  // the reserved name is of no use now
    return FILE_ERR_TEMP_FILE;
  }
  *out = file;
  return 0;
}

namespace {

// The folder a replacement of target is made in (*folder): false when
// target cannot be replaced by a file written beside it.
bool ReplacementFolder(const char* target, bool checkTarget, CString* folder) {
  if (Empty(target)) return false;
  // A folder or a read-only file would refuse the rename only once
  // everything was written: it is refused here, as opening it for writing
  // would be.
  if (checkTarget && (PathIsDirectory(target) || PathIsReadOnly(target) > 0)) return false;
  // The folder of the full path: a bare name is in the current folder.
  const CPathName full(target);
  *folder = PathGetDriveDir(full.GetFullPath());
  return true;
}

}  // namespace

int OpenReplacementFile(const char* target, const char* mode, std::unique_ptr<CManagedFile>* out,
                        const char* prefix, bool checkTarget) {
  if (out == nullptr) return FILE_ERR_TEMP_FILE;
  out->reset();
  CString folder;
  if (!ReplacementFolder(target, checkTarget, &folder)) return FILE_ERR_TEMP_FILE;
  CManagedFile* opened = nullptr;
  const int rc = OpenTempFile(mode, &opened, folder, nullptr, prefix, nullptr);
  if (rc != 0) return rc;
  out->reset(opened);
  return 0;
}

int OpenReplacementPath(const char* target, CPathName* temp, const char* prefix, bool checkTarget) {
  if (temp == nullptr) return FILE_ERR_TEMP_FILE;
  *temp = CPathName();
  CString folder;
  if (!ReplacementFolder(target, checkTarget, &folder)) return FILE_ERR_TEMP_FILE;
  if (MakeTempFileName(*temp, prefix, folder, nullptr, nullptr, true) != 0) return FILE_ERR_TEMP_FILE;
  return 0;
}

int CommitReplacementPath(const char* temp, const char* target) {
  if (Empty(temp) || Empty(target)) return FILE_ERR_CANNOT_OPEN;
  kreplacemode(temp, target);
  if (krename(temp, target) != 0) {
    // The temporary took a read-only target's mode (the reason the rename
    // was refused): it is made writable again so that it can go.
    SetFileAttributes(temp, FILE_ATTRIBUTE_NORMAL);
    kremove(temp);
    return FILE_ERR_CANNOT_OPEN;
  }
  return 0;
}

void DiscardReplacementPath(const char* temp) {
  if (!Empty(temp)) kremove(temp);
}

int CommitReplacementFile(std::unique_ptr<CManagedFile>* file, const char* target) {
  if (file == nullptr || *file == nullptr) return FILE_ERR_BACKUP_BAD_FILE;
  const int closed = (*file)->Close();
  const CString temp = (*file)->m_path.GetFullPath();
  file->reset();
  if (closed != 0) {
    kremove(temp);
    return closed;
  }
  return CommitReplacementPath(temp, target);
}

void DiscardReplacementFile(std::unique_ptr<CManagedFile>* file) {
  if (file == nullptr || *file == nullptr) return;
  (*file)->Close();
  const CString temp = (*file)->m_path.GetFullPath();
  file->reset();
  kremove(temp);
}

int WriteReplacementFile(const char* target, const char* mode, const char* prefix, int refused,
                         const std::function<int(CManagedFile*)>& write) {
  std::unique_ptr<CManagedFile> file;
  if (OpenReplacementFile(target, mode, &file, prefix) != 0) return refused;
  if (const int rc = write(file.get()); rc != 0) {
    DiscardReplacementFile(&file);
    return rc;
  }
  const int rc = CommitReplacementFile(&file, target);
  return rc == FILE_ERR_CANNOT_OPEN ? refused : rc;
}

int CManagedFile::CopyToBackup(const char* backupDir) {
  if (m_state == MF_STATE_FAILED) return 1;

  CPathName dir;
  if (!Empty(backupDir)) dir = CPathName(backupDir);
  if (!UsableBackupDir(dir)) {
    char cwd[MAX_PATH + 1];
    DWORD n = GetCurrentDirectory(sizeof cwd, cwd);
    if (n == 0 || n > static_cast<DWORD>(MAX_PATH)) return 1;
    dir = CPathName(static_cast<const char*>(CString(cwd) + "/BACKUP"));
    if (!UsableBackupDir(dir)) return 1;
  }
  CPathName backup = m_path;
  PathMoveToDir(backup, dir);

  // The copy needs two streams beyond the table's own.
  if (m_state == MF_STATE_OPEN) Suspend();
  CManagedFileTable* table = CManagedFileTable::Get();
  while (table->GetOpenCount() > 3 && table->SuspendLeastRecent() == 0) {
  }

  FILE* src = kfopen(m_path, "r+b");
  if (!src) return FILE_ERR_CANNOT_OPEN;
  KStat st;
  if (kstat(m_path, &st) != 0) {
    std::fclose(src);
    return FILE_ERR_CANNOT_OPEN;
  }

  // The copy goes to a fresh name beside the backup and replaces the old
  // backup only when it is complete.
  CPathName temp;
  if (MakeTempFileName(temp, nullptr, dir, nullptr, nullptr, false) != 0) {
    std::fclose(src);
    return FILE_ERR_CANNOT_OPEN;
  }
  FILE* dst = kfopen(temp, "w+b");
  if (!dst) {
    std::fclose(src);
    kremove(temp);
    return FILE_ERR_CANNOT_OPEN;
  }

  int code = 0;
  char block[kCopyBlock];
  for (;;) {
    const std::size_t got = std::fread(block, 1, sizeof block, src);
    if (got == 0) {
      // A read error would make an incomplete copy look complete.
      if (std::ferror(src)) code = FILE_ERR_CANNOT_OPEN;
      break;
    }
    errno = 0;
    const std::size_t put = std::fwrite(block, 1, got, dst);
    if (put == 0) {
      code = WriteFailureCode(errno);
      break;
    }
    if (put < got) {
      code = FILE_ERR_DISK_FULL;
      break;
    }
  }
  std::fclose(src);
  // Buffered bytes reach the disk only here; a refusal now is a failed copy.
  errno = 0;
  if (std::fclose(dst) != 0 && code == 0)
    code = (errno == ENOSPC || errno == EDQUOT) ? FILE_ERR_DISK_FULL : WriteFailureCode(errno);

  if (code == 0) kutime(temp, st.atime, st.mtime);
  if (code == 0 && krename(temp, backup) != 0) code = FILE_ERR_CANNOT_OPEN;
  if (code != 0) {
    kremove(temp);
    return code;
  }
  table->EnsureOpen(this, 0);  // back at the saved position; not reported
  return 0;
}
