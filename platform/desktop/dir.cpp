// The desktop directory: where the shared objects of one user's programs
// live, and the reset that lets a test move the desktop elsewhere.
//
// The directory must be private: it holds the sockets other programs trust
// and the memory they share, so one that another user owns, or that others
// may enter, is refused rather than repaired. A symbolic link in its place is
// refused too (a link planted in /tmp would otherwise redirect everything).

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/desktop/dinternal.h"
#include "platform/kernel/handles.h"

namespace {

struct DirState {
  std::mutex lock;
  std::string dir;      // cached once it has been made safe
  std::string problem;  // why the last attempt failed; empty after a success
};

DirState& State() {
  static DirState state;
  return state;
}

std::vector<kstv::desktop::ResetHook>& Hooks() {
  static std::vector<kstv::desktop::ResetHook> hooks;
  return hooks;
}

std::mutex& HooksLock() {
  static std::mutex lock;
  return lock;
}

std::string StripTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The configured location as an absolute host path; empty when none.
std::string ChosenDir() {
  const char* configured = std::getenv("KSTV_DESKTOP");
  if (configured && *configured) {
    std::string path = configured;
    if (path[0] != '/') {
      // Relative: fixed against the current folder now, since tests change
      // folders while the cached directory must stay the same.
      char cwd[4096];
      if (!getcwd(cwd, sizeof cwd)) return {};
      path = std::string(cwd) + "/" + path;
    }
    return StripTrailingSlashes(path);
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return StripTrailingSlashes(runtime) + "/kestrava";
  return "/tmp/kestrava-" + std::to_string(static_cast<unsigned long>(geteuid()));
}

// Creates the missing parents of path (mode 0700); the last component is
// left to the caller.
void MakeParents(const std::string& path) {
  for (std::size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
    std::string part = path.substr(0, pos);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
  }
}

const char kProblemHead[] = "The desktop folder ";
const char kProblemRule[] = "; it must be 0700 and yours";

std::string Problem(const std::string& path, const std::string& reason, bool ruleToo) {
  return kProblemHead + path + " " + reason + (ruleToo ? kProblemRule : "");
}

// A failed system call: the last error from errno, the problem text.
bool SystemFailure(const std::string& path, const char* what, std::string* problem) {
  int err = errno;
  SetLastError(ErrnoToLastError(err));
  *problem = Problem(path, std::string(what) + ": " + std::strerror(err), false);
  return false;
}

// Makes the directory (when missing) and checks it is ours alone. False with
// the last error set and *problem saying why.
bool MakeSafeDir(const std::string& path, std::string* problem) {
  bool created = mkdir(path.c_str(), 0700) == 0;
  if (!created && errno == ENOENT) {
    MakeParents(path);
    created = mkdir(path.c_str(), 0700) == 0;
  }
  if (!created && errno != EEXIST) return SystemFailure(path, "cannot be made", problem);
  // A directory we made ourselves may have lost bits to the umask.
  if (created && chmod(path.c_str(), 0700) != 0) return SystemFailure(path, "cannot be made private", problem);
  struct stat st{};
  if (lstat(path.c_str(), &st) != 0) return SystemFailure(path, "cannot be read", problem);
  std::string reason;
  if (!S_ISDIR(st.st_mode)) {
    reason = S_ISLNK(st.st_mode) ? "is a symbolic link" : "is not a folder";
  } else if (st.st_uid != geteuid()) {
    reason = "belongs to user " + std::to_string(static_cast<unsigned long>(st.st_uid));
  } else if ((st.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%o", static_cast<unsigned>(st.st_mode & 0777));
    reason = std::string("is open to other users (mode ") + mode + ")";
  }
  if (!reason.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    *problem = Problem(path, reason, true);
    return false;
  }
  return true;
}

bool IsKept(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

std::uint64_t Fnv1a(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Fills s.dir when the chosen directory is (or is made) safe; false with the
// last error set. Caller holds s.lock.
bool PrepareDir(DirState& s) {
  if (!s.dir.empty()) return true;
  std::string path = ChosenDir();
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    s.problem = "The desktop folder cannot be found: the current folder cannot be read";
    return false;
  }
  if (!MakeSafeDir(path, &s.problem)) return false;  // not cached: the next call checks again
  s.dir = path;
  s.problem.clear();
  return true;
}

}  // namespace

const std::string& DesktopDir() {
  static const std::string empty;
  DirState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return PrepareDir(s) ? s.dir : empty;
}

std::string DesktopDirProblem() {
  DirState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.problem;
}

void DesktopReset() {
  std::vector<kstv::desktop::ResetHook> hooks;
  {
    std::lock_guard<std::mutex> guard(HooksLock());
    hooks = Hooks();
  }
  for (kstv::desktop::ResetHook hook : hooks) hook();
  DirState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.dir.clear();
  s.problem.clear();
}

std::string DesktopObjectPath(const char* name) {
  std::string leaf = kstv::desktop::ObjectLeaf('n', name ? name : "");
  return leaf.empty() ? std::string() : kstv::desktop::DesktopFile(leaf);
}

namespace kstv::desktop {

void AddResetHook(ResetHook hook) {
  std::lock_guard<std::mutex> guard(HooksLock());
  Hooks().push_back(hook);
}

std::string DesktopFile(const std::string& leaf) {
  const std::string& dir = DesktopDir();
  if (dir.empty()) return {};
  return dir + "/" + leaf;
}

std::string ObjectLeaf(char kind, const std::string& name) {
  std::string bare = name;
  // Session prefixes: this desktop is one session, so both name the same.
  for (const char* prefix : {"Global\\", "Local\\"}) {
    std::size_t n = std::strlen(prefix);
    if (bare.size() > n && bare.compare(0, n, prefix) == 0) {
      bare.erase(0, n);
      break;
    }
  }
  if (bare.empty()) return {};
  // Every byte outside [A-Za-z0-9_-] is written as %XX, so the leaf holds no
  // '/', no '.', and (lacking '.') cannot collide with a ".lock" or ".tbl"
  // file. Names are case-sensitive, as the host's file names are.
  static const char hex[] = "0123456789ABCDEF";
  std::string escaped;
  for (unsigned char c : bare) {
    if (IsKept(c)) {
      escaped += static_cast<char>(c);
    } else {
      escaped += '%';
      escaped += hex[c >> 4];
      escaped += hex[c & 15];
    }
  }
  // Host file names are at most 255 bytes: a long name keeps a readable head
  // and a hash of the whole name.
  constexpr std::size_t kMaxEscaped = 160;
  if (escaped.size() > kMaxEscaped) {
    std::uint64_t h = Fnv1a(bare);
    std::string tail = "~";
    for (int shift = 60; shift >= 0; shift -= 4) tail += hex[(h >> shift) & 15];
    escaped = escaped.substr(0, 100) + tail;
  }
  return std::string(1, kind) + "_" + escaped;
}

// --- named object files ----------------------------------------------------------

namespace {

int OpenNoFollow(const std::string& path, int flags) {
  int fd;
  do {
    fd = open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int FlockRetry(int fd, int op) {
  int rc;
  do {
    rc = flock(fd, op);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

// Closes the creation lock whatever way the caller leaves.
struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

int OpenNamedFile(const std::string& leaf, bool create, std::uint64_t freshSize, bool* existed,
                  const std::function<bool(int fd)>& initFresh) {
  *existed = false;
  std::string path = DesktopFile(leaf);
  if (path.empty()) return -1;
  // Whoever creates, opens or re-initialises this object holds its creation
  // lock, so the test "does anyone hold it?" and the re-initialisation that
  // follows cannot interleave with another process doing the same.
  FdCloser creation{OpenNoFollow(path + ".lock", O_RDWR | O_CREAT)};
  if (creation.fd < 0 || FlockRetry(creation.fd, LOCK_EX) != 0) {
    SetLastError(ErrnoToLastError(errno));
    return -1;
  }
  int fd = OpenNoFollow(path, O_RDWR | (create ? O_CREAT : 0));
  if (fd < 0) {
    SetLastError(ErrnoToLastError(errno));
    return -1;
  }
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return -1;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    // Nobody holds it: whatever the file holds is left over from holders that
    // are gone, so the object does not exist any more.
    if (!create) {
      close(fd);
      SetLastError(ERROR_FILE_NOT_FOUND);
      return -1;
    }
    int err = 0;
    if (ftruncate(fd, 0) != 0) err = errno;
    // Space is reserved now, so that touching the memory later cannot fail.
    if (!err) err = posix_fallocate(fd, 0, static_cast<off_t>(freshSize));
    if (err) {
      close(fd);
      SetLastError(ErrnoToLastError(err));
      return -1;
    }
    if (initFresh && !initFresh(fd)) {
      DWORD code = GetLastError();
      close(fd);
      SetLastError(code ? code : ERROR_GEN_FAILURE);
      return -1;
    }
    // Not atomic, but every other process that could look in between holds
    // the creation lock first.
    if (FlockRetry(fd, LOCK_SH) != 0) {
      close(fd);
      SetLastError(ErrnoToLastError(errno));
      return -1;
    }
    return fd;
  }
  if (errno != EWOULDBLOCK) {
    close(fd);
    SetLastError(ErrnoToLastError(errno));
    return -1;
  }
  // Held by others, all with shared locks (an exclusive one is only taken
  // under the creation lock, which is ours): this does not block.
  if (FlockRetry(fd, LOCK_SH) != 0) {
    close(fd);
    SetLastError(ErrnoToLastError(errno));
    return -1;
  }
  *existed = true;
  return fd;
}

// --- shared tables -------------------------------------------------------------

SharedTable::SharedTable(const char* leaf, std::size_t bytes, std::uint32_t magic)
    : leaf_(leaf), bytes_(bytes), magic_(magic) {}

void* SharedTable::Lock() {
  mutex_.lock();
  if (fd_ >= 0 && pid_ != getpid()) {
    // A forked child shares the parent's open file and with it the parent's
    // lock: it needs an open file of its own. The parent's copy is only
    // closed here, never unlocked. The mapping is shared and stays.
    close(fd_);
    fd_ = -1;
  }
  if (fd_ < 0 && !Open()) {
    mutex_.unlock();
    return nullptr;
  }
  if (FlockRetry(fd_, LOCK_EX) != 0) {
    SetLastError(ErrnoToLastError(errno));
    mutex_.unlock();
    return nullptr;
  }
  return base_;
}

void SharedTable::Unlock() {
  FlockRetry(fd_, LOCK_UN);
  mutex_.unlock();
}

void SharedTable::Forget() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (base_) munmap(base_, bytes_);
  base_ = nullptr;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool SharedTable::Open() {
  std::string path = DesktopFile(leaf_);
  if (path.empty()) return false;
  int fd = OpenNoFollow(path, O_RDWR | O_CREAT);
  if (fd < 0) {
    SetLastError(ErrnoToLastError(errno));
    return false;
  }
  pid_ = getpid();
  if (base_) {  // inherited mapping of the same file
    fd_ = fd;
    return true;
  }
  auto fail = [&](int err) {
    close(fd);
    SetLastError(ErrnoToLastError(err));
    return false;
  };
  if (FlockRetry(fd, LOCK_EX) != 0) return fail(errno);
  struct stat st{};
  if (fstat(fd, &st) != 0) return fail(errno);
  if (!S_ISREG(st.st_mode)) return fail(EACCES);
  bool fresh = static_cast<std::uint64_t>(st.st_size) != bytes_;
  if (!fresh) {
    std::uint32_t head = 0;
    fresh = pread(fd, &head, sizeof head, 0) != static_cast<ssize_t>(sizeof head) || head != magic_;
  }
  if (fresh) {
    // New, or left by another layout: start it empty.
    if (ftruncate(fd, 0) != 0) return fail(errno);
    int err = posix_fallocate(fd, 0, static_cast<off_t>(bytes_));
    if (err) return fail(err);
    if (pwrite(fd, &magic_, sizeof magic_, 0) != static_cast<ssize_t>(sizeof magic_)) return fail(errno);
  }
  void* base = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (base == MAP_FAILED) return fail(errno);
  FlockRetry(fd, LOCK_UN);
  base_ = base;
  fd_ = fd;
  return true;
}

}  // namespace kstv::desktop
