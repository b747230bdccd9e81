// File-system queries, name checks against a path's volume, and file search
// along directory lists. Every question goes to the kernel's name space;
// answers are small integers and nothing is reported to the user here.
#include "common/fsquery.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/tokenizer.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/files.h"
#include "platform/kernel/find.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/volume.h"

namespace {

bool Empty(const char* s) { return !s || !*s; }

// Characters refused in a component, besides the control characters 1..31.
constexpr const char* kShortNameRefused = " \"[]<>:;/\\|*+=,?";
constexpr const char* kLongNameRefused = "\"?<>:/\\|*";

bool HasRefusedChar(const CString& comp, const char* refused) {
  for (int i = 0; i < comp.GetLength(); ++i) {
    unsigned char c = static_cast<unsigned char>(comp[i]);
    if ((c >= 1 && c <= 31) || std::strchr(refused, c)) return true;
  }
  return false;
}

// 0 when the component passes, else its code (-1: fails without a code).
int CheckShortName(const CString& comp) {
  if (HasRefusedChar(comp, kShortNameRefused)) return FILE_ERR_INVALID_CHAR;
  const int dot = comp.Find('.');
  if (dot < 0) return comp.GetLength() > 8 ? FILE_ERR_NAME_TOO_LONG : 0;
  if (dot == 0) return -1;
  if (dot > 8) return FILE_ERR_NAME_TOO_LONG;
  CString ext = comp.Mid(dot + 1);
  if (ext.GetLength() > 3) return FILE_ERR_EXT_TOO_LONG;
  if (ext.Find('.') >= 0) return FILE_ERR_PERIODS;
  return 0;
}

int CheckLongName(const CString& comp) {
  if (HasRefusedChar(comp, kLongNameRefused)) return FILE_ERR_INVALID_CHAR;
  if (comp.GetLength() >= 256) return FILE_ERR_COMPONENT_TOO_LONG;
  return 0;
}

int KindFromVolume(const CString& fsName, DWORD maxComponentLength) {
  if (fsName.CompareNoCase("FAT") == 0) return maxComponentLength <= 12 ? FS_KIND_FAT_SHORT : FS_KIND_FAT_LONG;
  if (fsName.CompareNoCase("NTFS") == 0) return FS_KIND_NTFS;
  if (fsName.CompareNoCase("HPFS") == 0) return FS_KIND_HPFS;
  if (fsName.CompareNoCase("FAT32") == 0) return FS_KIND_FAT32;
  if (fsName.CompareNoCase("NWCOMPA") == 0 || fsName.CompareNoCase("NWCompat") == 0) return FS_KIND_NWCOMPAT;
  return FS_KIND_FAT_LONG;
}

// Splits a semicolon-separated directory list; empty entries are skipped and
// a quoted entry may hold a ';'.
std::vector<CString> SplitDirList(const char* list) {
  std::vector<CString> dirs;
  if (Empty(list)) return dirs;
  CTokenizer tok(list, ";", 1, "\"");
  for (int i = 0; i < tok.GetCount(); ++i) {
    CString d = tok.GetTokenText(i);
    if (!d.IsEmpty()) dirs.push_back(d);
  }
  return dirs;
}

}  // namespace

// --- queries on one path ---------------------------------------------------

int PathStatMode(const char* path, unsigned mask) {
  if (Empty(path)) return -1;
  if (mask != PATH_MODE_FILE && mask != PATH_MODE_DIRECTORY) return -1;
  KStat st;
  if (kstat(path, &st) != 0) return -1;
  return (st.mode & K_S_IFMT) == mask ? 1 : 0;
}

int PathIsFile(const char* path) { return PathStatMode(path, PATH_MODE_FILE) == 1 ? 1 : 0; }

int PathIsDirectory(const char* path) { return PathStatMode(path, PATH_MODE_DIRECTORY) == 1 ? 1 : 0; }

int PathExists(const char* path) {
  if (Empty(path)) return 0;
  KStat st;
  return kstat(path, &st) == 0 ? 1 : 0;
}

int PathIsReadOnly(const char* path) {
  if (Empty(path)) return -1;
  DWORD attrs = GetFileAttributes(path);
  if (attrs == INVALID_FILE_ATTRIBUTES) return -1;
  return static_cast<int>(attrs & FILE_ATTRIBUTE_READONLY);
}

long PathGetFileSize(const char* path) {
  if (Empty(path)) return -1;
  KStat st;
  if (kstat(path, &st) != 0) return -1;
  return static_cast<long>(st.size);
}

long PathGetFileTime(const char* path, int which) {
  if (Empty(path) || which < 0 || which > 2) return 0;
  KStat st;
  if (kstat(path, &st) != 0) return 0;
  const std::int64_t times[3] = {st.atime, st.mtime, st.ctime};
  return static_cast<long>(times[which]);
}

int PathSetFileTime(const char* path, int which, long time) {
  if (Empty(path) || (which != 0 && which != 1)) return -1;
  KStat st;
  if (kstat(path, &st) != 0) return -1;  // the kept time cannot be read
  const std::int64_t t = time == 0 ? KernelTime() : time;
  const std::int64_t atime = which == 0 ? t : st.atime;
  const std::int64_t mtime = which == 1 ? t : st.mtime;
  return kutime(path, atime, mtime) == 0 ? 0 : -1;
}

int PathTouch(const char* path) {
  if (Empty(path)) return 1;
  if (!PathExists(path)) {
    // Appending creates the file without emptying one that appeared meanwhile.
    FILE* f = kfopen(path, "ab");
    if (f) std::fclose(f);
  }
  return PathIsFile(path) ? 0 : 1;
}

int PathDeleteFile(const char* path) {
  if (!PathIsFile(path)) return 1;
  return kremove(path) == 0 ? 0 : 1;
}

int PathMakeDir(const char* path) {
  if (Empty(path)) return 1;
  return kmkdir(path) == 0 ? 0 : 1;
}

int PathIsUnc(const char* text) {
  if (Empty(text)) return 0;
  // '/' reads as '\' everywhere in the suite.
  return (text[0] == '\\' || text[0] == '/') && (text[1] == '\\' || text[1] == '/') ? 1 : 0;
}

int PathHasDrive(const char* text) { return PathGetDrive(text).IsEmpty() ? 0 : 1; }

int PathIsRelative(const char* text) { return !PathIsUnc(text) && !PathHasDrive(text) ? 1 : 0; }

int PathHasDriveLetter(const char* path) {
  if (Empty(path) || PathIsUnc(path)) return -1;
  CString drive = PathGetDrive(path);
  if (drive.GetLength() != 2 || drive[1] != ':') return 0;
  const char c = drive[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? 1 : 0;
}

// --- volumes and names -----------------------------------------------------

int PathGetVolumeInfo(const char* path, DWORD* maxComponentLength, CString* fileSystemName) {
  if (Empty(path)) return -1;
  CString root = PathIsUnc(path) ? PathGetUncRoot(path) : PathGetDrive(path);
  root += "\\";
  DWORD maxLen = 0;
  char fsName[25] = "";  // the name is kept to 24 characters
  if (!GetVolumeInformation(root, nullptr, 0, nullptr, &maxLen, nullptr, fsName, sizeof fsName)) return -1;
  if (maxComponentLength) *maxComponentLength = maxLen;
  if (fileSystemName) *fileSystemName = fsName;
  return 1;
}

int PathSupportsLongNames(const char* path) {
  DWORD maxLen = 0;
  if (PathGetVolumeInfo(path, &maxLen, nullptr) != 1) return -1;
  return maxLen > 12 ? 1 : 0;
}

int CPathName::IsValidOnVolume(int* code) const {
  if (code) *code = 0;
  if (m_fullPath.IsEmpty()) return -1;
  if (m_fullPath.GetLength() > MAX_PATH) {
    if (code) *code = FILE_ERR_PATH_TOO_LONG;
    return 0;
  }
  DWORD maxLen = 0;
  CString fsName;
  if (PathGetVolumeInfo(m_fullPath, &maxLen, &fsName) != 1) return -1;
  return PathCheckNames(m_fullPath, KindFromVolume(fsName, maxLen), code) == 1 ? 1 : 0;
}

int CPathName::GetFileSystemType() const {
  if (m_fullPath.IsEmpty() || m_fullPath.GetLength() > MAX_PATH) return 0;
  DWORD maxLen = 0;
  CString fsName;
  if (PathGetVolumeInfo(m_fullPath, &maxLen, &fsName) != 1) return 0;
  // FAT of short names is one of the "other" kinds here: 0 means unknown.
  const int kind = KindFromVolume(fsName, maxLen);
  return kind == FS_KIND_FAT_SHORT ? FS_KIND_FAT_LONG : kind;
}

int PathIsInvalidOnVolume(const char* path) {
  CPathName p(path);
  return p.IsValidOnVolume(nullptr) == 0 ? 1 : 0;
}

int PathCheckNames(const char* path, int kind, int* code) {
  if (kind < FS_KIND_FAT_SHORT || kind > FS_KIND_NWCOMPAT) return -1;
  int n;
  if (PathIsUnc(path)) {
    n = 2;  // after server and share
  } else {
    if (PathHasDriveLetter(path) != 1) return 0;
    n = 1;  // after the drive
  }
  for (;; ++n) {
    CString comp = PathGetComponent(path, n);
    if (comp.IsEmpty()) return 1;
    const int result = kind == FS_KIND_FAT_SHORT ? CheckShortName(comp) : CheckLongName(comp);
    if (result != 0) {
      if (result > 0 && code) *code = result;
      return 0;
    }
  }
}

// --- access ----------------------------------------------------------------

int CheckFileAccess(const char* path, int mode) {
  if (Empty(path)) return 0;
  CPathName p(path);
  if (p.IsValidOnVolume(nullptr) != 1) return 0;
  KStat st;
  if (kstat(p, &st) != 0) return 0;
  // The suite treats an empty file as absent. A query leaves it in place:
  // deleting it here would destroy a file another program is about to fill.
  if ((st.mode & K_S_IFMT) == K_S_IFREG && st.size == 0) return 0;
  if (kaccess(p, mode & 6) != 0) return 0;
  if (mode & FILE_ACCESS_NOT_MANAGED) {
    CManagedFileTable* table = CManagedFileTable::Peek();
    if (table && table->FindOtherHandle(p, nullptr)) return 0;
  }
  return 1;
}

// --- search ----------------------------------------------------------------

int FindFileOnPath(const char* firstList, const char* secondList, const char* name,
                   const char* defaultExt, CPathName& out) {
  CString given(name);
  CPathName resolved(given);
  CString addedExt;
  if (!Empty(defaultExt) && PathGetExt(resolved).IsEmpty()) {
    PathChangeExt(resolved, defaultExt);
    if (defaultExt[0] != '.') addedExt = ".";
    addedExt += defaultExt;
  }
  if (!PathIsRelative(given)) {
    out = resolved;
    return PathIsFile(out);
  }
  CString lists;
  if (!Empty(firstList)) {
    lists = firstList;
    lists += ";";
  }
  lists += secondList;
  for (const CString& dir : SplitDirList(lists)) {
    CPathName candidate(static_cast<const char*>(dir + "\\" + given + addedExt));
    if (PathIsFile(candidate)) {
      out = candidate;
      return 1;
    }
  }
  out = CPathName(static_cast<const char*>(given + addedExt));
  return 0;
}

int FindFileInDirList(CPathName& out, const char* list, const char* fileName) {
  if (Empty(list) || Empty(fileName)) return 0;
  out = CPathName();
  for (const CString& dir : SplitDirList(list)) {
    CPathName candidate(static_cast<const char*>(dir + "\\" + fileName));
    if (PathIsFile(candidate)) {
      out = candidate;
      return 1;
    }
  }
  return 0;
}

int PathListDirectory(const char* dir, const char* pattern, CPathName** entries, int* count,
                      DWORD attrRequired, DWORD attrRefused) {
  if (entries) *entries = nullptr;
  if (count) *count = 0;
  if (Empty(dir) || Empty(pattern) || !entries || !count) return -1;
  CPathName dirPath(dir);
  if (!PathIsDirectory(dirPath)) return -1;
  CString search = dirPath.m_fullPath;
  if (search.IsEmpty() || search[search.GetLength() - 1] != '\\') search += "\\";
  search += pattern;

  WIN32_FIND_DATA data;
  HANDLE h = FindFirstFile(search, &data);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_BAD_NETPATH ? 0 : -1;
  }
  const DWORD refused = attrRefused & ~attrRequired;
  int capacity = 200;
  int kept = 0;
  CPathName* list = new CPathName[capacity];
  do {
    // The listing reports "." and ".." first for every directory but a root.
    if (std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0) continue;
    if ((data.dwFileAttributes & attrRequired) != attrRequired) continue;
    if (data.dwFileAttributes & refused) continue;
    if (kept == capacity) {
      CPathName* bigger = new CPathName[capacity + 100];
      for (int i = 0; i < kept; ++i) bigger[i] = list[i];
      delete[] list;
      list = bigger;
      capacity += 100;
    }
    list[kept++] = CPathName(static_cast<const char*>(dirPath.m_fullPath + "\\" + data.cFileName));
  } while (FindNextFile(h, &data));
  FindClose(h);
  if (kept == 0) {
    delete[] list;
    return 0;
  }
  *entries = list;
  *count = kept;
  return 1;
}
