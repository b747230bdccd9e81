// The suite ini file and the package ini file beside the executable: reads
// with the package file taking precedence key by key, merged name lists, and
// writes that only ever go to the suite ini file (or the file the caller
// names). Nothing is cached, so what another program writes is seen at once.
#include "common/suiteini.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/namespace.h"
#include "platform/kernel/profile.h"

namespace {

const char kSuiteIniName[] = "kstv.ini";
const char kPackageIniName[] = "package.ini";

// Passed as the default to every package-file lookup: getting it back means
// the package file lacks the key (or the section). A real value equal to it
// cannot be told apart and counts as absent.
const char kMissingSentinel[] = "+++___~~~!!!@@@###$$$%%%^^^&&&";
// Its length with the terminator: the least room a package lookup needs for
// the sentinel to come back whole.
constexpr int kSentinelRoom = sizeof(kMissingSentinel);
static_assert(kSentinelRoom == 31);

constexpr int kModuleNameRoom = 256;
constexpr int kKeyListRoom = 5120;
constexpr int kSectionListRoom = 1024;

const char* SuiteOr(const char* iniFile) { return iniFile ? iniFile : kSuiteIniName; }

// Drive and directory of the executable followed by "package.ini", not yet
// resolved. False when the module name cannot be had whole: a cut name would
// point at some other directory, so there is then no package file.
bool PackageIniName(CString& name) {
  char module[kModuleNameRoom];
  DWORD n = GetModuleFileName(nullptr, module, sizeof module);
  if (n == 0 || n >= sizeof module) return false;
  module[n] = '\0';
  const char* back = std::strrchr(module, '\\');
  const char* fwd = std::strrchr(module, '/');
  const char* sep = std::max(back, fwd);
  std::size_t keep = 0;
  if (sep)
    keep = static_cast<std::size_t>(sep - module) + 1;
  else if (module[0] && module[1] == ':')
    keep = 2;
  name = CString(module, static_cast<int>(keep)) + kPackageIniName;
  return true;
}

bool PackageIniFile(CString& path) {
  CString name;
  if (!PackageIniName(name)) return false;
  path = CPathName(name).m_fullPath;
  return true;
}

// Reads a name list (section names when section is null) from one file into
// buf, as an empty list when the file or section does not exist.
void ReadNameList(const char* section, const char* file, std::vector<char>& buf) {
  GetPrivateProfileString(section, nullptr, kMissingSentinel, buf.data(), static_cast<DWORD>(buf.size()), file);
  // Whatever came back, the list ends inside the buffer.
  buf[buf.size() - 1] = '\0';
  buf[buf.size() - 2] = '\0';
  if (std::strcmp(buf.data(), kMissingSentinel) == 0) {
    buf[0] = '\0';
    buf[1] = '\0';
  }
}

// Both files' lists of one kind, merged into dst.
int ReadMergedList(const char* section, int room, char* dst, int len, const char* iniFile) {
  if (!dst || len <= 0) return 0;
  std::vector<char> package(static_cast<std::size_t>(room));
  std::vector<char> suite(static_cast<std::size_t>(room));
  CString packageFile;
  if (PackageIniFile(packageFile))
    ReadNameList(section, packageFile, package);
  ReadNameList(section, SuiteOr(iniFile), suite);
  return MergeProfileNameLists(package.data(), suite.data(), dst, len);
}

}  // namespace

CString GetSuiteIniName() { return CString(kSuiteIniName); }

CPathName GetPackageIniPath() {
  CString name;
  if (!PackageIniName(name)) return CPathName();
  return CPathName(name);
}

int GetProfileValue(const char* section, const char* key, const char* defaultValue, char* dst, int len,
                    const char* iniFile) {
  if (!section) return ReadProfileSectionNames(dst, len, iniFile);
  if (!key) return ReadProfileSectionKeys(section, dst, len, iniFile);
  return ReadProfileKey(section, key, defaultValue, dst, len, iniFile);
}

int ReadProfileKey(const char* section, const char* key, const char* defaultValue, char* dst, int len,
                   const char* iniFile) {
  if (!dst || len <= 0) return 0;
  CString packageFile;
  if (PackageIniFile(packageFile)) {
    std::vector<char> scratch(static_cast<std::size_t>(std::max(len, kSentinelRoom)));
    GetPrivateProfileString(section, key, kMissingSentinel, scratch.data(), static_cast<DWORD>(scratch.size()),
                            packageFile);
    scratch.back() = '\0';
    if (std::strcmp(scratch.data(), kMissingSentinel) != 0) {
      // The package file has the key, possibly with an empty value: the suite
      // file is not asked. The count is what reached dst, which is less than
      // the package read's count when len is below the scratch room.
      std::size_t n = std::min(std::strlen(scratch.data()), static_cast<std::size_t>(len - 1));
      std::memcpy(dst, scratch.data(), n);
      dst[n] = '\0';
      return static_cast<int>(n);
    }
  }
  return static_cast<int>(
      GetPrivateProfileString(section, key, defaultValue, dst, static_cast<DWORD>(len), SuiteOr(iniFile)));
}

int ReadProfileSectionKeys(const char* section, char* dst, int len, const char* iniFile) {
  return ReadMergedList(section, kKeyListRoom, dst, len, iniFile);
}

int ReadProfileSectionNames(char* dst, int len, const char* iniFile) {
  return ReadMergedList(nullptr, kSectionListRoom, dst, len, iniFile);
}

int MergeProfileNameLists(const char* first, const char* second, char* dst, int len) {
  if (!dst || len <= 0) return 0;
  std::vector<std::string> names;
  for (const char* list : {first, second}) {
    if (!list) continue;
    for (const char* p = list; *p; p += std::strlen(p) + 1) names.emplace_back(p);
  }
  // std::string compares its chars as unsigned bytes, so this is byte order
  // with letter case significant.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());

  int room = len;
  int written = 0;
  for (const std::string& name : names) {
    int n = static_cast<int>(name.size());
    if (n + 2 <= room) {
      std::memcpy(dst + written, name.data(), static_cast<std::size_t>(n) + 1);
      written += n + 1;
      room -= n + 1;
    } else {
      if (room >= 2) {
        // The cut name and the list's final NUL fill the room exactly.
        std::memcpy(dst + written, name.data(), static_cast<std::size_t>(room - 2));
        dst[written + room - 2] = '\0';
        written += room - 1;
      }
      break;
    }
  }
  dst[written] = '\0';
  // An empty list is a pair of NULs.
  if (written == 0 && len >= 2) dst[1] = '\0';
  return written;
}

BOOL WriteProfileValue(const char* section, const char* key, const char* value, const char* iniFile) {
  return WritePrivateProfileString(section, key, value, SuiteOr(iniFile));
}
