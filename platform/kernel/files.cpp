// Files and directories by Windows-form names.
//
// Every call maps its names through the name space first. Read-only is the
// owner's missing write permission and is enforced here for every user,
// root included, because the programs rely on the Windows meaning of the
// attribute: a read-only file is neither rewritten nor deleted.

#include "platform/kernel/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel/handles.h"
#include "platform/kernel/kinternal.h"
#include "platform/kernel/namespace.h"

using namespace kstv::kernel;

namespace kstv::kernel {

DWORD AttributesFromStat(const struct stat& st, const std::string& name) {
  DWORD a = 0;
  if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
  if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") a |= FILE_ATTRIBUTE_HIDDEN;
  if (S_ISREG(st.st_mode)) a |= FILE_ATTRIBUTE_ARCHIVE;
  return a == 0 ? FILE_ATTRIBUTE_NORMAL : a;
}

}  // namespace kstv::kernel

namespace {

bool IsReadOnly(const struct stat& st) { return !(st.st_mode & S_IWUSR); }

std::string LastHostComponent(std::string host) {
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  std::size_t slash = host.rfind('/');
  return slash == std::string::npos ? host : host.substr(slash + 1);
}

std::string HostParent(std::string host) {
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  std::size_t slash = host.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host.substr(0, slash);
}

// Fails a run-time library call: errno and the last error both tell why.
int FailErrno(int err) {
  SetLastError(ErrnoToLastError(err));
  errno = err;
  return -1;
}

// Host path for a run-time library call; errno set when there is none.
bool HostForCrt(const char* path, std::string& host) {
  if (!path) {
    FailErrno(EINVAL);
    return false;
  }
  if (!HostPathFromName(path, host)) {
    errno = ErrnoFromLastError(GetLastError());
    return false;
  }
  return true;
}

// rename that refuses to replace an existing target.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // The file system cannot do it atomically; the check below is the best left.
  struct stat st;
  if (lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  return rename(from.c_str(), to.c_str());
}

// When both names of a rename lead to the same host file (they differ only
// in letter case, or not at all), the new spelling is taken from the target
// name as given. Returns the host target to use.
std::string CaseRenameTarget(const char* to, const std::string& hostTo) {
  std::string full;
  if (!FullPathText(to, full) || full.back() == '\\') return hostTo;
  std::string last = full.substr(full.rfind('\\') + 1);
  return HostParent(hostTo) + "/" + HostNameFromWin(last);
}

bool WriteAll(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// Copies host file 'from' to 'to' through a temporary file in the target's
// folder, so that a failed copy leaves the target as it was. The copy gets
// the source's permissions (the read-only attribute travels) and times.
bool CopyHostFile(const std::string& from, const std::string& to, bool failIfExists) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    SetLastErrorForPath(errno, from);
    return false;
  }
  struct stat src;
  if (fstat(in, &src) != 0 || !S_ISREG(src.st_mode)) {
    close(in);
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  struct stat dst;
  if (stat(to.c_str(), &dst) == 0) {
    if (failIfExists || S_ISDIR(dst.st_mode) || IsReadOnly(dst)) {
      close(in);
      SetLastError(failIfExists ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
      return false;
    }
  }
  std::string temp = HostParent(to) + "/.kstv-copy-XXXXXX";
  int out = mkostemp(temp.data(), O_CLOEXEC);
  if (out < 0) {
    SetLastErrorForPath(errno, to);
    close(in);
    return false;
  }
  char block[65536];
  int err = 0;
  for (;;) {
    ssize_t r = read(in, block, sizeof block);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      err = errno;
      break;
    }
    if (r == 0) break;
    if (!WriteAll(out, block, static_cast<std::size_t>(r))) {
      err = errno;
      break;
    }
  }
  close(in);
  if (err == 0) {
    const struct timespec times[2] = {src.st_atim, src.st_mtim};
    futimens(out, times);
    if (fchmod(out, src.st_mode & 07777) != 0) err = errno;
  }
  if (close(out) != 0 && err == 0) err = errno;
  if (err == 0) {
    int rc = failIfExists ? RenameNoReplace(temp, to) : rename(temp.c_str(), to.c_str());
    if (rc != 0) err = errno;
  }
  if (err != 0) {
    unlink(temp.c_str());
    SetLastError(err == EEXIST ? ERROR_FILE_EXISTS : ErrnoToLastError(err));
    return false;
  }
  return true;
}

}  // namespace

// --- Win32-shaped calls --------------------------------------------------------

BOOL CreateDirectory(const char* path, void* /*securityAttributes*/) {
  std::string host;
  if (!HostPathFromName(path, host)) return FALSE;
  if (mkdir(host.c_str(), 0777) != 0) {
    SetLastErrorForPath(errno, host);
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectory(const char* path) {
  std::string host;
  if (!HostPathFromName(path, host)) return FALSE;
  if (rmdir(host.c_str()) != 0) {
    int err = errno;
    if (err == ENOTDIR)
      SetLastError(ERROR_DIRECTORY);
    else
      SetLastErrorForPath(err == EEXIST ? ENOTEMPTY : err, host);
    return FALSE;
  }
  return TRUE;
}

BOOL DeleteFile(const char* path) {
  std::string host;
  if (!HostPathFromName(path, host)) return FALSE;
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) {
    SetLastErrorForPath(errno, host);
    return FALSE;
  }
  if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && IsReadOnly(st))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (unlink(host.c_str()) != 0) {
    SetLastErrorForPath(errno, host);
    return FALSE;
  }
  return TRUE;
}

BOOL MoveFile(const char* from, const char* to) {
  std::string hostFrom, hostTo;
  if (!HostPathFromName(from, hostFrom) || !HostPathFromName(to, hostTo)) return FALSE;
  struct stat st;
  if (lstat(hostFrom.c_str(), &st) != 0) {
    SetLastErrorForPath(errno, hostFrom);
    return FALSE;
  }
  if (hostFrom == hostTo) {
    std::string target = CaseRenameTarget(to, hostTo);
    if (target != hostFrom && rename(hostFrom.c_str(), target.c_str()) != 0) {
      SetLastErrorForPath(errno, target);
      return FALSE;
    }
    return TRUE;
  }
  if (RenameNoReplace(hostFrom, hostTo) == 0) return TRUE;
  int err = errno;
  if (err == EXDEV && S_ISREG(st.st_mode)) {
    // Another volume: copy, then delete the original (a directory cannot move).
    if (!CopyHostFile(hostFrom, hostTo, true)) return FALSE;
    if (unlink(hostFrom.c_str()) != 0) {
      int e = errno;
      unlink(hostTo.c_str());
      SetLastErrorForPath(e, hostFrom);
      return FALSE;
    }
    return TRUE;
  }
  SetLastErrorForPath(err, hostTo);
  return FALSE;
}

BOOL CopyFile(const char* from, const char* to, BOOL failIfExists) {
  std::string hostFrom, hostTo;
  if (!HostPathFromName(from, hostFrom) || !HostPathFromName(to, hostTo)) return FALSE;
  return CopyHostFile(hostFrom, hostTo, failIfExists != FALSE) ? TRUE : FALSE;
}

DWORD GetFileAttributes(const char* path) {
  std::string host;
  struct stat st;
  if (!HostPathAndEntry(path, host, &st)) return INVALID_FILE_ATTRIBUTES;
  // A link is asked again for what it points at.
  if ((st.st_mode == 0 || S_ISLNK(st.st_mode)) && stat(host.c_str(), &st) != 0) {
    SetLastErrorForPath(errno, host);
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesFromStat(st, LastHostComponent(host));
}

BOOL SetFileAttributes(const char* path, DWORD attributes) {
  std::string host;
  if (!HostPathFromName(path, host)) return FALSE;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    SetLastErrorForPath(errno, host);
    return FALSE;
  }
  mode_t mode = st.st_mode & 07777;
  mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~mode_t{0222}) : (mode | S_IWUSR);
  if (chmod(host.c_str(), mode) != 0) {
    SetLastErrorForPath(errno, host);
    return FALSE;
  }
  return TRUE;
}

UINT GetTempFileName(const char* path, const char* prefix, UINT unique, char* tempFileName) {
  if (!path || !tempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string dir = *path ? path : ".";
  if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
  std::string pre = prefix ? std::string(prefix).substr(0, 3) : std::string();
  // Room for the prefix, four digits and ".TMP" within MAX_PATH.
  if (dir.size() + pre.size() + 8 >= static_cast<std::size_t>(MAX_PATH)) {
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return 0;
  }
  auto nameFor = [&](UINT u) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", u & 0xFFFFu);
    return dir + pre + hex + ".TMP";
  };
  if (unique != 0) {
    std::string name = nameFor(unique);
    std::memcpy(tempFileName, name.c_str(), name.size() + 1);
    return unique;
  }
  std::string hostDir;
  struct stat st;
  if (!HostPathFromName(dir.c_str(), hostDir) || stat(hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return 0;
  }
  // Start somewhere different in each process and moment, then count up
  // through the 65535 numbers until an exclusive create succeeds.
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  UINT start = static_cast<UINT>((now.tv_nsec / 1000) ^ (getpid() * 7919)) % 0xFFFFu;
  for (UINT k = 0; k < 0xFFFFu; ++k) {
    UINT u = (start + k) % 0xFFFFu + 1;
    std::string name = nameFor(u);
    std::string host;
    if (!HostPathFromName(name.c_str(), host)) return 0;
    int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      std::memcpy(tempFileName, name.c_str(), name.size() + 1);
      return u;
    }
    if (errno != EEXIST) {
      SetLastErrorForPath(errno, host);
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

// --- run-time library calls ----------------------------------------------------

int kstat(const char* path, KStat* out) {
  std::string host;
  if (!out) return FailErrno(EINVAL);
  if (!HostForCrt(path, host)) return -1;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return FailErrno(errno);
  KStat k;
  if (S_ISDIR(st.st_mode)) k.mode |= K_S_IFDIR;
  if (S_ISREG(st.st_mode)) k.mode |= K_S_IFREG;
  if (st.st_mode & S_IRUSR) k.mode |= K_S_IREAD;
  if (st.st_mode & S_IWUSR) k.mode |= K_S_IWRITE;
  if (S_ISDIR(st.st_mode) || (st.st_mode & S_IXUSR)) k.mode |= K_S_IEXEC;
  k.size = st.st_size;
  k.atime = st.st_atim.tv_sec;
  k.mtime = st.st_mtim.tv_sec;
  k.ctime = st.st_ctim.tv_sec;
  *out = k;
  return 0;
}

int kaccess(const char* path, int mode) {
  if (mode != 0 && mode != 2 && mode != 4 && mode != 6) return FailErrno(EINVAL);
  std::string host;
  if (!HostForCrt(path, host)) return -1;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return FailErrno(errno);
  if ((mode & 2) && IsReadOnly(st)) return FailErrno(EACCES);
  int how = F_OK;
  if (mode & 2) how |= W_OK;
  if (mode & 4) how |= R_OK;
  if (access(host.c_str(), how) != 0) return FailErrno(errno);
  return 0;
}

int kutime(const char* path, std::int64_t atime, std::int64_t mtime) {
  std::string host;
  if (!HostForCrt(path, host)) return -1;
  struct timespec times[2];
  times[0].tv_sec = static_cast<time_t>(atime);
  times[0].tv_nsec = 0;
  times[1].tv_sec = static_cast<time_t>(mtime);
  times[1].tv_nsec = 0;
  if (utimensat(AT_FDCWD, host.c_str(), times, 0) != 0) return FailErrno(errno);
  return 0;
}

namespace {

// Empties a regular file opened for writing. A file that is already empty
// only gets the change times a truncation would give it. On ext4 every
// truncation marks the file to be written out at its close, and truncating
// it again later waits until that write has reached the disk: a file that
// is emptied once to check it and again to write it, as a program's
// listing is on every run, would otherwise wait on the disk at each close
// and each rewrite. A set-id file is still truncated, which clears the bits.
int EmptyForWriting(int fd, const struct stat& st) {
  if (st.st_size != 0 || (st.st_mode & (S_ISUID | S_ISGID)) != 0) return ftruncate(fd, 0);
  // Stamping the time alone is refused to a writer that does not own the
  // file; the truncation is not.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
  return futimens(fd, times) == 0 ? 0 : ftruncate(fd, 0);
}

}  // namespace

FILE* kfopen(const char* path, const char* mode) {
  if (!mode) {
    FailErrno(EINVAL);
    return nullptr;
  }
  char kind = mode[0];
  if (kind != 'r' && kind != 'w' && kind != 'a') {
    FailErrno(EINVAL);
    return nullptr;
  }
  bool plus = false, exclusive = false;
  for (const char* p = mode + 1; *p; ++p) {
    if (*p == '+')
      plus = true;
    else if (*p == 'x')
      exclusive = true;
    else if (*p != 'b' && *p != 't') {
      FailErrno(EINVAL);
      return nullptr;
    }
  }
  if (exclusive && kind != 'w') {
    FailErrno(EINVAL);
    return nullptr;
  }
  std::string host;
  if (!HostForCrt(path, host)) return nullptr;

  const bool writing = kind != 'r' || plus;
  int flags = O_CLOEXEC | (plus ? O_RDWR : (kind == 'r' ? O_RDONLY : O_WRONLY));
  if (kind != 'r') flags |= O_CREAT;
  if (kind == 'a') flags |= O_APPEND;
  if (exclusive) flags |= O_EXCL | O_NOFOLLOW;
  // Truncation waits until the file is known not to be read-only.
  int fd = open(host.c_str(), flags, exclusive ? 0600 : 0666);
  if (fd < 0) {
    FailErrno(errno == EISDIR ? EACCES : errno);
    return nullptr;
  }
  struct stat st;
  int err = 0;
  if (fstat(fd, &st) != 0)
    err = errno;
  else if (S_ISDIR(st.st_mode))
    err = EACCES;  // a folder is no stream
  else if (writing && !exclusive && IsReadOnly(st))
    err = EACCES;
  else if (kind == 'w' && !exclusive && S_ISREG(st.st_mode) && EmptyForWriting(fd, st) != 0)
    err = errno;
  if (err != 0) {
    close(fd);
    FailErrno(err);
    return nullptr;
  }
  const char* fmode = kind == 'r' ? (plus ? "r+" : "r") : kind == 'w' ? (plus ? "w+" : "w") : (plus ? "a+" : "a");
  FILE* f = fdopen(fd, fmode);
  if (!f) {
    err = errno;
    close(fd);
    FailErrno(err);
  }
  return f;
}

int kremove(const char* path) {
  std::string host;
  if (!HostForCrt(path, host)) return -1;
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return FailErrno(errno);
  if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && IsReadOnly(st))) return FailErrno(EACCES);
  if (unlink(host.c_str()) != 0) return FailErrno(errno);
  return 0;
}

int kreplacemode(const char* temp, const char* target) {
  std::string hostTemp, hostTarget;
  if (!HostForCrt(temp, hostTemp) || !HostForCrt(target, hostTarget)) return -1;
  mode_t mode;
  struct stat st;
  if (stat(hostTarget.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);  // the only way to read it; put straight back
    umask(mask);
    mode = 0666 & ~mask;
  }
  if (chmod(hostTemp.c_str(), mode) != 0) return FailErrno(errno);
  return 0;
}

int krename(const char* from, const char* to) {
  std::string hostFrom, hostTo;
  if (!HostForCrt(from, hostFrom) || !HostForCrt(to, hostTo)) return -1;
  struct stat st;
  if (lstat(hostFrom.c_str(), &st) != 0) return FailErrno(errno);
  if (hostFrom == hostTo) hostTo = CaseRenameTarget(to, hostTo);
  if (hostTo == hostFrom) return 0;
  // Replacing a read-only file would destroy what the attribute protects.
  struct stat target;
  if (lstat(hostTo.c_str(), &target) == 0 && S_ISREG(target.st_mode) && IsReadOnly(target))
    return FailErrno(EACCES);
  if (rename(hostFrom.c_str(), hostTo.c_str()) != 0) return FailErrno(errno);
  return 0;
}

int kmkdir(const char* path) {
  std::string host;
  if (!HostForCrt(path, host)) return -1;
  if (mkdir(host.c_str(), 0777) != 0) return FailErrno(errno);
  return 0;
}

int krmdir(const char* path) {
  std::string host;
  if (!HostForCrt(path, host)) return -1;
  if (rmdir(host.c_str()) != 0) return FailErrno(errno);
  return 0;
}
