// UtlPath and the directory listing. The normalisation and resolution rules
// are the suite's common ones (common/pathname.h), so a path names the same
// file here as in the class-library programs.
#include "simulator/util/file_path.h"

#include <cstring>
#include <new>

#include "common/pathname.h"
#include "platform/kernel/files.h"
#include "platform/kernel/find.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wintypes.h"

namespace {

// Text-only normalisation: slashes, doubled separators, dot components.
UtlString NormalizeText(const char* text) {
  // Null text counts as empty. Slashes are unified first, so the two later steps meet one kind of
  // separator.
  CString s(text ? text : "");
  PathNormalizeSlashes(s);
  PathCollapseSeparators(s);
  PathRemoveDotSegments(s);
  return UtlString(s.c_str());
}

// The file's attributes with a trailing separator ignored;
// INVALID_FILE_ATTRIBUTES when missing.
DWORD AttributesOf(const UtlString& path) {
  UtlString p = path;
  // n is the length to keep: "C:\tmp\" goes from 7 to 6, while "C:\\" stops at 3 and stays a root.
  int n = p.GetLength();
  // Keep the separator of a drive root ("C:\") and of a bare "\".
  while (n > 1 && (p.GetAt(n - 1) == '\\' || p.GetAt(n - 1) == '/') && !(n == 3 && p.GetAt(1) == ':')) --n;
  p = p.Left(n);
  // An empty path is neither file nor directory, and the system is not asked.
  if (p.IsEmpty()) return INVALID_FILE_ATTRIBUTES;
  return GetFileAttributes(p);
}

}  // namespace

UtlPath::UtlPath(const char* name) : m_fullPath(PathResolveFull(name ? name : "").c_str()), m_givenName(name) {}

UtlPath::UtlPath(const char* name, const char* dir) : m_givenName(name) {
  // The join is text only, so a relative dir stays relative: "sub" and "a.cir" give "sub\a.cir".
  // Without a dir the name is resolved in full instead.
  if (dir && *dir)
    m_fullPath = NormalizeText((UtlString(dir) + "\\" + m_givenName).GetText());
  else
    m_fullPath = PathResolveFull(m_givenName).c_str();
}

UtlPath& UtlPath::operator=(const char* text) {
  const UtlString t(text);  // text may be one of our own fields
  m_fullPath = t;
  m_givenName = t;
  return *this;
}

void UtlPath::SetFullPath(const char* text) {
  const UtlString normal = NormalizeText(text);
  m_fullPath = normal.IsEmpty() ? UtlString() : UtlString(PathResolveFull(normal).c_str());
}

// An empty path is left unchanged. Otherwise both parts are rebuilt, so the given name becomes the
// bare file name.
UtlPath UtlPath::MoveToDir(const char* dir) {
  UtlPath oldDir;
  const CPathName old = PathGetDirPath(m_fullPath);
  oldDir.m_fullPath = old.m_fullPath.c_str();
  oldDir.m_givenName = old.m_givenName.c_str();
  if (m_fullPath.IsEmpty()) return oldDir;
  // Taken before the assignment below overwrites m_fullPath.
  const UtlString name = m_fullPath.GetFileName();
  *this = UtlPath(name, dir);
  return oldDir;
}

void UtlPath::AppendComponent(const char* component) {
  // The given name stays as it was.
  m_fullPath = NormalizeText((m_fullPath + "\\" + component).GetText());
}

bool UtlPath::IsDirectory() const {
  const DWORD a = AttributesOf(m_fullPath);
  // The invalid value has every bit set, so without the first test a missing path would pass as a
  // directory.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool UtlPath::IsFile() const {
  const DWORD a = AttributesOf(m_fullPath);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

int ListDirectory(const char* dir, const char* pattern, UtlPath** result, int* count, DWORD required,
                  DWORD excluded) {
  // Once past this check, every early return leaves the caller with a null list and a zero count.
  if (!result || !count) return -1;
  *result = nullptr;
  *count = 0;
  if (!dir || !pattern || !*pattern) return -1;

  const UtlString search = UtlString(dir) + "\\" + pattern;
  WIN32_FIND_DATA data;
  HANDLE h = FindFirstFile(search, &data);
  if (h == INVALID_HANDLE_VALUE) {
    // Read at once, before another system call can replace the code.
    const DWORD err = GetLastError();
    return (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND || err == ERROR_BAD_NETPATH) ? 0 : -1;
  }
  // Required bits never exclude.
  const DWORD refused = excluded & ~required;
  int capacity = 200;
  UtlPath* list = new (std::nothrow) UtlPath[capacity];
  if (!list) {
    FindClose(h);
    return -1;
  }
  int n = 0;
  // The first entry is already in data, hence the test at the end; continue still advances to the
  // next entry.
  do {
    if (!std::strcmp(data.cFileName, ".") || !std::strcmp(data.cFileName, "..")) continue;
    const DWORD a = data.dwFileAttributes;
    // With required 0x10 and excluded 0x12, refused is 0x02: directories are listed unless hidden.
    if ((a & required) != required || (a & refused)) continue;
    if (n == capacity) {
      UtlPath* bigger = new (std::nothrow) UtlPath[capacity + 100];
      if (!bigger) {
        delete[] list;
        FindClose(h);
        return -1;
      }
      // The old array is released only after its entries are copied, and n does not change.
      for (int i = 0; i < n; ++i) bigger[i] = list[i];
      delete[] list;
      list = bigger;
      capacity += 100;
    }
    list[n++] = UtlPath(data.cFileName, dir);
  } while (FindNextFile(h, &data));
  FindClose(h);
  if (n == 0) {
    // Nothing passed the filter, so the array is freed here and the caller has nothing to delete.
    delete[] list;
    return 0;
  }
  *result = list;
  *count = n;
  return n;
}
