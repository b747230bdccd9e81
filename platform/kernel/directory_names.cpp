// The case-insensitive match of one name in a host directory.
//
// A name that does not exist under its exact host spelling (a file about to
// be created, or one named in another letter case) costs a listing of its
// whole directory. Programs that create many files in one folder would list
// it again for every file, so the names of a listed directory are kept, by
// their folded form, while the directory is watched for changes (inotify):
// every create, delete and rename in it, by this process or any other, comes
// in as an event before the call that made it returns, and is applied to the
// kept names before they are asked. Directories on file systems where other
// machines may change them unseen are listed every time, and so is every
// directory when no watch can be set. A lost event (queue overflow), a
// directory that goes away, or a fork drops what was kept.

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/kernel/kinternal.h"

namespace kstv::kernel {

namespace {

// At most this many directories are kept (and watched) at once.
constexpr std::size_t kMaxKeptDirectories = 32;
// Larger directories are listed every time rather than held in memory.
constexpr std::size_t kMaxKeptNames = 100000;
constexpr std::uint32_t kWatchedChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_UNMOUNT | IN_ONLYDIR;

std::string Folded(const std::string& winName) {
  std::string key = winName;
  for (char& c : key) c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
  return key;
}

// File systems whose every change passes through this machine's kernel,
// and so reaches a watch.
bool ChangesAreSeenHere(const std::string& dir) {
  struct statfs fs;
  if (statfs(dir.c_str(), &fs) != 0) return false;
  switch (static_cast<std::uint64_t>(fs.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x01021994:  // tmpfs
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0xF2F52010:  // f2fs
    case 0x794C7630:  // overlay
      return true;
    default:
      return false;
  }
}

struct KeptDirectory {
  int watch = -1;
  // Host names by the folded form of their code page 1252 name.
  std::unordered_map<std::string, std::set<std::string>> names;
  std::uint64_t lastUse = 0;
};

using DirectoryId = std::pair<dev_t, ino_t>;

class DirectoryNames {
 public:
  bool match(const std::string& dir, const std::string& want, std::string& found) {
    std::lock_guard<std::mutex> guard(lock_);
    startWatching();
    applyChanges();
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    const DirectoryId id{st.st_dev, st.st_ino};
    auto kept = kept_.find(id);
    if (kept == kept_.end()) return listAndMaybeKeep(dir, id, want, found);
    kept->second.lastUse = ++clock_;
    const auto hit = kept->second.names.find(Folded(want));
    if (hit == kept->second.names.end() || hit->second.empty()) return false;
    found = *hit->second.begin();
    return true;
  }

 private:
  // The watch descriptor belongs to the process that made it: a child of
  // fork shares its queue and must neither read nor change it. The child's
  // copy is left alone (the child may have reused its number by now); it
  // closes on exec.
  void startWatching() {
    const pid_t self = getpid();
    if (owner_ == self) return;
    kept_.clear();
    byWatch_.clear();
    owner_ = self;
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  }

  void forget(std::map<DirectoryId, KeptDirectory>::iterator it, bool removeWatch) {
    if (removeWatch && fd_ >= 0) inotify_rm_watch(fd_, it->second.watch);
    byWatch_.erase(it->second.watch);
    kept_.erase(it);
  }

  void forgetAll() {
    while (!kept_.empty()) forget(kept_.begin(), true);
  }

  void applyChanges() {
    if (fd_ < 0) return;
    alignas(struct inotify_event) char buf[16384];
    for (;;) {
      const ssize_t n = read(fd_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // nothing more queued
      if (n <= 0) {
        // The watch can no longer be read: nothing kept can be trusted, and
        // from now on every folder is listed when asked.
        kept_.clear();
        byWatch_.clear();
        fd_ = -1;
        return;
      }
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const struct inotify_event*>(buf + at);
        at += static_cast<ssize_t>(sizeof(struct inotify_event) + e->len);
        apply(*e);
      }
    }
  }

  void apply(const struct inotify_event& e) {
    if (e.mask & IN_Q_OVERFLOW) {
      forgetAll();  // changes were lost
      return;
    }
    const auto owner = byWatch_.find(e.wd);
    if (owner == byWatch_.end()) return;
    const auto kept = kept_.find(owner->second);
    if (kept == kept_.end()) return;
    if (e.mask & (IN_IGNORED | IN_DELETE_SELF | IN_UNMOUNT)) {
      forget(kept, (e.mask & IN_IGNORED) == 0);
      return;
    }
    if (e.len == 0) return;
    const std::string name(e.name);  // NUL-padded
    auto& names = kept->second.names;
    const std::string key = Folded(WinNameFromHost(name));
    if (e.mask & (IN_CREATE | IN_MOVED_TO)) {
      names[key].insert(name);
    } else if (e.mask & (IN_DELETE | IN_MOVED_FROM)) {
      auto it = names.find(key);
      if (it != names.end()) {
        it->second.erase(name);
        if (it->second.empty()) names.erase(it);
      }
    }
  }

  bool listAndMaybeKeep(const std::string& dir, const DirectoryId& id, const std::string& want,
                        std::string& found) {
    // The watch comes first, so no change after the listing began is missed;
    // a change the listing saw already is applied again without harm.
    int watch = -1;
    if (fd_ >= 0 && ChangesAreSeenHere(dir)) watch = inotify_add_watch(fd_, dir.c_str(), kWatchedChanges);
    if (watch >= 0 && byWatch_.count(watch)) watch = -1;  // another path to a kept directory
    DIR* d = opendir(dir.c_str());
    if (!d) {
      if (watch >= 0) inotify_rm_watch(fd_, watch);
      return false;
    }
    KeptDirectory listing;
    const std::string wantKey = Folded(want);
    bool any = false;
    while (dirent* e = readdir(d)) {
      const char* name = e->d_name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      if (watch >= 0) {
        listing.names[Folded(WinNameFromHost(name))].insert(name);
        continue;
      }
      // Unkept: only this name is of interest. A host name is never shorter
      // than its code page 1252 form, and plain ASCII is its own form.
      const std::size_t len = std::strlen(name);
      if (len < want.size()) continue;
      bool ascii = true;
      for (std::size_t i = 0; i < len && ascii; ++i) ascii = static_cast<unsigned char>(name[i]) < 0x80;
      if (ascii ? !(len == want.size() && EqualNoCase(name, want)) : !EqualNoCase(WinNameFromHost(name), want))
        continue;
      if (!any || found > name) found = name;
      any = true;
    }
    if (watch < 0) {
      closedir(d);
      return any;
    }
    const auto hit = listing.names.find(wantKey);
    any = hit != listing.names.end();
    if (any) found = *hit->second.begin();
    // Kept only when the listing is of the directory that was asked and
    // watched, and not too large.
    struct stat listed;
    const bool keep = fstat(dirfd(d), &listed) == 0 && DirectoryId{listed.st_dev, listed.st_ino} == id &&
                      listing.names.size() <= kMaxKeptNames;
    closedir(d);
    if (!keep) {
      inotify_rm_watch(fd_, watch);
      return any;
    }
    if (kept_.size() >= kMaxKeptDirectories) {
      auto oldest = kept_.begin();
      for (auto it = kept_.begin(); it != kept_.end(); ++it)
        if (it->second.lastUse < oldest->second.lastUse) oldest = it;
      forget(oldest, true);
    }
    listing.watch = watch;
    listing.lastUse = ++clock_;
    byWatch_[watch] = id;
    kept_[id] = std::move(listing);
    return any;
  }

  std::mutex lock_;
  int fd_ = -1;
  pid_t owner_ = 0;
  std::uint64_t clock_ = 0;
  std::map<DirectoryId, KeptDirectory> kept_;
  std::unordered_map<int, DirectoryId> byWatch_;
};

DirectoryNames& Names() {
  static DirectoryNames* names = new DirectoryNames;  // lives until exit, for every thread
  return *names;
}

}  // namespace

bool MatchInDirectory(const std::string& dir, const std::string& want, std::string& found) {
  return Names().match(dir, want, found);
}

}  // namespace kstv::kernel
