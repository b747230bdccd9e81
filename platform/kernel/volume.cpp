// Volume information of the drives of the name space, from the host file
// system under each drive's root. Tests can make a drive answer as another
// kind of volume (a short-name volume, say) through an override.

#include "platform/kernel/volume.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/kernel/handles.h"
#include "platform/kernel/kinternal.h"
#include "platform/kernel/namespace.h"

namespace {

struct Override {
  bool set = false;
  std::string fsName;
  DWORD maxComponentLength = 0;
};

std::mutex g_overrideLock;

// Built on first use: tests may set overrides from static initialisers.
std::array<Override, 26>& Overrides() {
  static std::array<Override, 26> overrides;
  return overrides;
}

// Host file-system kinds by their magic number (see statfs(2)).
struct FsName {
  unsigned long magic;
  const char* name;
};
constexpr FsName kFileSystems[] = {
    {0xEF53, "EXT4"},           // ext2, ext3 and ext4 share one number
    {0x01021994, "TMPFS"},      //
    {0x58465342, "XFS"},        //
    {0x9123683E, "BTRFS"},      //
    {0x794C7630, "OVERLAY"},    //
    {0x6969, "NFS"},            //
    {0x4D44, "FAT"},            // msdos and vfat
    {0x5346544E, "NTFS"},       //
    {0x7366746E, "NTFS"},       // the in-kernel ntfs3 driver
};

const char* FsNameOf(unsigned long magic) {
  for (const FsName& fs : kFileSystems)
    if (fs.magic == magic) return fs.name;
  return "UNKNOWN";
}

bool CopyName(const std::string& s, char* buf, DWORD size) {
  if (!buf) return true;
  if (size <= s.size()) return false;
  std::memcpy(buf, s.c_str(), s.size() + 1);
  return true;
}

}  // namespace

BOOL GetVolumeInformation(const char* rootPath, char* volumeNameBuf, DWORD volumeNameSize,
                          DWORD* serialNumber, DWORD* maxComponentLength, DWORD* fileSystemFlags,
                          char* fileSystemNameBuf, DWORD fileSystemNameSize) {
  std::string root;
  if (rootPath) {
    root = rootPath;
    for (char& c : root)
      if (c == '/') c = '\\';
  } else {
    // No root: the root of the current directory's drive.
    if (!kstv::kernel::FullPathText("\\", root)) return FALSE;
  }
  if (root.size() >= 2 && root[0] == '\\' && root[1] == '\\') {
    SetLastError(ERROR_BAD_NETPATH);
    return FALSE;
  }
  // A drive root with its separator, as the Win32 family insists.
  if (root.size() != 3 || !std::isalpha(static_cast<unsigned char>(root[0])) || root[1] != ':' || root[2] != '\\') {
    SetLastError(ERROR_INVALID_NAME);
    return FALSE;
  }
  std::string host;
  if (!HostPathFromName(root.c_str(), host)) return FALSE;
  struct statfs fs;
  struct stat st;
  if (statfs(host.c_str(), &fs) != 0 || stat(host.c_str(), &st) != 0) {
    kstv::kernel::SetLastErrorForPath(errno, host);
    return FALSE;
  }
  std::string fsName = FsNameOf(static_cast<unsigned long>(fs.f_type));
  long nameMax = pathconf(host.c_str(), _PC_NAME_MAX);
  DWORD maxLen = nameMax > 0 ? static_cast<DWORD>(nameMax) : 255;
  {
    std::lock_guard<std::mutex> guard(g_overrideLock);
    const Override& o = Overrides()[std::toupper(static_cast<unsigned char>(root[0])) - 'A'];
    if (o.set) {
      fsName = o.fsName;
      maxLen = o.maxComponentLength;
    }
  }
  if (!CopyName("", volumeNameBuf, volumeNameSize) || !CopyName(fsName, fileSystemNameBuf, fileSystemNameSize)) {
    SetLastError(ERROR_BAD_LENGTH);
    return FALSE;
  }
  if (serialNumber) {
    const auto dev = static_cast<unsigned long long>(st.st_dev);
    *serialNumber = static_cast<DWORD>(dev ^ (dev >> 32));
  }
  if (maxComponentLength) *maxComponentLength = maxLen;
  // Names keep their case; searches ignore it (the name space does that).
  if (fileSystemFlags) *fileSystemFlags = FILE_CASE_PRESERVED_NAMES;
  return TRUE;
}

void KernelSetVolumeOverride(char driveLetter, const char* fsName, DWORD maxComponentLength) {
  if (!std::isalpha(static_cast<unsigned char>(driveLetter))) return;
  std::lock_guard<std::mutex> guard(g_overrideLock);
  Override& o = Overrides()[std::toupper(static_cast<unsigned char>(driveLetter)) - 'A'];
  o.set = fsName != nullptr;
  o.fsName = fsName ? fsName : "";
  o.maxComponentLength = maxComponentLength;
}

namespace kstv::kernel {

void ClearVolumeOverrides() {
  std::lock_guard<std::mutex> guard(g_overrideLock);
  for (Override& o : Overrides()) o = Override{};
}

}  // namespace kstv::kernel
