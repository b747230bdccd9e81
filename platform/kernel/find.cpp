// Directory searches with wildcards.
//
// FindFirstFile reads the whole directory at once, keeps the matching
// entries in name order (letter case ignored, as the programs' volumes list
// them) and hands them out one by one; a search sees the directory as it was
// when it began. A pattern without wildcards names one entry and is answered
// by looking that name up.

#include "platform/kernel/find.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/handles.h"
#include "platform/kernel/kinternal.h"
#include "platform/kernel/namespace.h"

using namespace kstv::kernel;

namespace {

constexpr long long kUnixEpochIn1601Seconds = 11644473600LL;
constexpr long long kTicksPerSecond = 10000000LL;

FILETIME FileTimeFromTicks(long long ticks) {
  if (ticks < 0) ticks = 0;
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(static_cast<unsigned long long>(ticks) & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(static_cast<unsigned long long>(ticks) >> 32);
  return ft;
}

FILETIME FileTimeFromTimespec(const struct timespec& ts) {
  return FileTimeFromTicks((ts.tv_sec + kUnixEpochIn1601Seconds) * kTicksPerSecond + ts.tv_nsec / 100);
}

class FindSearch : public KernelObject {
 public:
  std::vector<WIN32_FIND_DATA> entries;
  std::size_t next = 0;
};

// Plain wildcard match: '*' any run, '?' one character, letter case ignored.
bool MatchPlain(const char* p, const char* n) {
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*n) {
    if (*p == '*') {
      star = p++;
      resume = n;
    } else if (*p == '?' || (*p && FoldCase(static_cast<unsigned char>(*p)) ==
                                       FoldCase(static_cast<unsigned char>(*n)))) {
      ++p;
      ++n;
    } else if (star) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == '\0';
}

bool FillEntry(const std::string& hostPath, const std::string& winName, WIN32_FIND_DATA& data) {
  if (winName.size() >= sizeof data.cFileName) return false;  // cannot be shown
  struct stat st, own;
  if (lstat(hostPath.c_str(), &own) != 0) return false;
  // A link reports what it points at (the link itself when that is gone),
  // marked as a reparse point.
  if (!S_ISLNK(own.st_mode) || stat(hostPath.c_str(), &st) != 0) st = own;
  std::memset(&data, 0, sizeof data);
  data.dwFileAttributes = AttributesFromStat(st, winName);
  if (S_ISLNK(own.st_mode))
    data.dwFileAttributes = (data.dwFileAttributes & ~FILE_ATTRIBUTE_NORMAL) | FILE_ATTRIBUTE_REPARSE_POINT;
  data.ftCreationTime = FileTimeFromTimespec(st.st_ctim);
  data.ftLastAccessTime = FileTimeFromTimespec(st.st_atim);
  data.ftLastWriteTime = FileTimeFromTimespec(st.st_mtim);
  const auto size = S_ISDIR(st.st_mode) ? 0ULL : static_cast<unsigned long long>(st.st_size);
  data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  std::memcpy(data.cFileName, winName.c_str(), winName.size() + 1);
  return true;
}

// A name without wildcards is looked up as path resolution finds it (the
// exact name, else its match ignoring case) rather than by listing the whole
// directory; the errors are the listing's: a folder that cannot be listed is
// a missing path, a missing entry a missing file.
HANDLE FindOneName(const std::string& hostDir, const std::string& name, WIN32_FIND_DATA* data) {
  // The exact name found shows that its folder exists; else the folder is
  // checked before it is searched.
  WIN32_FIND_DATA entry;
  const std::string exact = hostDir + HostNameFromWin(name);
  const bool found = FillEntry(exact, name, entry);
  struct stat st;
  if ((!found && (stat(hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) ||
      faccessat(AT_FDCWD, hostDir.c_str(), R_OK, AT_EACCESS) != 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::string match;
  if (!found &&
      (!MatchInDirectory(hostDir, name, match) || !FillEntry(hostDir + match, WinNameFromHost(match), entry))) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto search = std::make_unique<FindSearch>();
  search->entries.push_back(entry);
  search->next = 1;
  *data = entry;
  return AddHandle(std::move(search));
}

}  // namespace

bool FindPatternMatch(const char* pattern, const char* name) {
  if (!pattern || !name) return false;
  if (MatchPlain(pattern, name)) return true;
  // "x.*" also takes a name without any '.', as "*.*" takes every name.
  std::size_t len = std::strlen(pattern);
  if (len >= 2 && pattern[len - 2] == '.' && pattern[len - 1] == '*' && !std::strchr(name, '.')) {
    std::string stem(pattern, len - 2);
    return MatchPlain(stem.c_str(), name);
  }
  return false;
}

HANDLE FindFirstFile(const char* pattern, WIN32_FIND_DATA* data) {
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string full;
  if (!FullPathText(pattern, full)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::size_t cut = full.rfind('\\');
  std::string dir = full.substr(0, cut + 1);  // with its separator
  std::string spec = full.substr(cut + 1);
  if (spec.empty()) {  // "C:\dir\" names no entry
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::string hostDir;
  if (!HostPathFromName(dir.c_str(), hostDir)) {
    if (GetLastError() != ERROR_BAD_NETPATH) SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  if (hostDir.back() != '/') hostDir += '/';
  if (spec.find_first_of("*?") == std::string::npos) return FindOneName(hostDir, spec, data);
  DIR* d = opendir(hostDir.c_str());
  if (!d) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  struct Named {
    std::string win, host;
  };
  std::vector<Named> names;
  while (dirent* e = readdir(d)) {
    std::string host = e->d_name;
    if (host == "." || host == "..") continue;
    std::string win = WinNameFromHost(host);
    if (FindPatternMatch(spec.c_str(), win.c_str())) names.push_back({win, host});
  }
  closedir(d);
  std::sort(names.begin(), names.end(), [](const Named& a, const Named& b) {
    int c = CompareNoCase(a.win, b.win);
    return c != 0 ? c < 0 : a.host < b.host;
  });

  auto search = std::make_unique<FindSearch>();
  // Every folder but a drive root ("C:\") lists "." and ".." first.
  const bool driveRoot = (dir.size() == 3 && dir[1] == ':') || dir == "\\";
  if (!driveRoot) {
    for (const char* dots : {".", ".."}) {
      WIN32_FIND_DATA entry;
      if (FindPatternMatch(spec.c_str(), dots) && FillEntry(hostDir + dots, dots, entry))
        search->entries.push_back(entry);
    }
  }
  for (const Named& n : names) {
    WIN32_FIND_DATA entry;
    if (FillEntry(hostDir + n.host, n.win, entry)) search->entries.push_back(entry);
  }
  if (search->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *data = search->entries[0];
  search->next = 1;
  return AddHandle(std::move(search));
}

BOOL FindNextFile(HANDLE h, WIN32_FIND_DATA* data) {
  auto* search = dynamic_cast<FindSearch*>(HandleObject(h));
  if (!search || !data) {
    SetLastError(search ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (search->next >= search->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *data = search->entries[search->next++];
  return TRUE;
}

BOOL FindClose(HANDLE h) {
  if (!dynamic_cast<FindSearch*>(HandleObject(h))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return CloseHandle(h);
}

FILETIME FileTimeFromUnix(long long seconds) {
  return FileTimeFromTicks((seconds + kUnixEpochIn1601Seconds) * kTicksPerSecond);
}

long long UnixFromFileTime(const FILETIME& ft) {
  const long long ticks =
      static_cast<long long>((static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
  return ticks / kTicksPerSecond - kUnixEpochIn1601Seconds;
}
