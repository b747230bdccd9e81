// The desktop's window table and process table.
//
// Both live in one shared file (SharedTable) changed under its lock. A
// window handle names its slot: the low 12 bits are the slot index, the bits
// above a generation that grows each time the slot is reused, so a handle is
// found at once, and a freed handle comes back only after its slot has been
// reused some half a million times. Slots are taken round-robin below the
// table's high-water mark, which spreads reuse further; the mark rises only
// when every slot below it is in use and falls when the slots under it are
// freed, so every slot at or above it is free and a pass over the windows
// reads only as many slots as have been in use at once. Handles stay below
// 2^31 and at or above 0x10000, so they are never 0 nor HWND_BROADCAST
// (0xFFFF).
//
// Entries carry their process's start time, so a window of an ended process
// is recognised even after its pid has been given to another process; such
// entries are swept whenever they are met.

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <span>

#include "platform/desktop/desktop.h"
#include "platform/desktop/dinternal.h"
#include "platform/kernel/handles.h"

namespace {

constexpr int kIndexBits = 12;
constexpr std::uint32_t kWindowCapacity = 1u << kIndexBits;  // 4096
constexpr std::uint32_t kIndexMask = kWindowCapacity - 1;
constexpr std::uint32_t kFirstGeneration = 0x10;
constexpr std::uint32_t kLastGeneration = 0x7FFFF;  // handle < 2^31
constexpr std::uint32_t kProcessCapacity = 1024;
constexpr std::uint32_t kTableMagic = 0x3257544Bu;  // "KTW2"

struct WindowSlot {
  std::uint32_t hwnd;        // 0: free
  std::uint32_t generation;  // of the last handle given from this slot
  std::uint32_t pid;
  std::uint32_t parent;
  std::uint32_t style;
  std::uint32_t exStyle;
  std::uint64_t start;  // owner's start time
  std::uint64_t sequence;  // creation order
  char className[64];
  char title[256];
};

struct ProcessSlot {
  std::uint32_t pid;  // 0: free
  std::uint32_t idle;
  std::uint64_t start;
};

struct Table {
  std::uint32_t magic;
  std::uint32_t cursor;  // next slot to try
  std::uint32_t top;     // the high-water mark: slots from here on are free
  std::uint32_t padding;  // keeps nextSequence on 8 bytes
  std::uint64_t nextSequence;
  WindowSlot windows[kWindowCapacity];
  ProcessSlot processes[kProcessCapacity];
};

kstv::desktop::SharedTable g_table("windows.tbl", sizeof(Table), kTableMagic);

// --- processes --------------------------------------------------------------------

// State and start time from /proc/<pid>/stat; false when unreadable.
bool ReadProcStat(DWORD pid, char* state, std::uint64_t* start) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%u/stat", static_cast<unsigned>(pid));
  FILE* f = std::fopen(path, "re");
  if (!f) return false;
  char buf[1024];
  std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  buf[n] = '\0';
  // The command name in parentheses may hold spaces and ')': fields follow
  // the last ')'. After it: state (field 3) ... starttime (field 22).
  char* p = std::strrchr(buf, ')');
  if (!p) return false;
  ++p;
  int field = 2;
  char* save = nullptr;
  for (char* tok = strtok_r(p, " ", &save); tok; tok = strtok_r(nullptr, " ", &save)) {
    ++field;
    if (field == 3) *state = tok[0];
    if (field == 22) {
      *start = std::strtoull(tok, nullptr, 10);
      return true;
    }
  }
  return false;
}

std::uint64_t OwnStart() {
  static pid_t cachedPid = 0;
  static std::uint64_t cachedStart = 0;
  if (cachedPid != getpid()) {  // first call, or a forked child
    cachedPid = getpid();
    char state = 0;
    if (!ReadProcStat(static_cast<DWORD>(cachedPid), &state, &cachedStart)) cachedStart = 0;
  }
  return cachedStart;
}

// Processes found alive once, each held by a pidfd: a pidfd names that very
// process (never a later one with its pid) and becomes readable when it
// ends, so later checks take one poll instead of a read of /proc. Bounded;
// emptied when the desktop is reset.
class ProcessWatch {
 public:
  static constexpr std::size_t kMaxWatched = 64;

  // 1 alive, 0 ended, -1 not watched.
  int Check(DWORD pid, std::uint64_t recordedStart) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = fds_.find({pid, recordedStart});
    if (it == fds_.end()) return -1;
    if (!Ended(it->second)) return 1;
    close(it->second);
    fds_.erase(it);
    return 0;
  }
  // Keeps fd (a pidfd opened before the process was found alive) while the
  // process has not ended since; closes it otherwise.
  void Keep(DWORD pid, std::uint64_t recordedStart, int fd) {
    std::lock_guard<std::mutex> guard(lock_);
    if (Ended(fd) || fds_.size() >= kMaxWatched || !fds_.emplace(std::make_pair(pid, recordedStart), fd).second)
      close(fd);
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto& [key, fd] : fds_) close(fd);
    fds_.clear();
  }

 private:
  static bool Ended(int fd) {
    struct pollfd p = {fd, POLLIN, 0};
    return poll(&p, 1, 0) != 0;  // readable (ended) or an error
  }
  std::mutex lock_;
  std::map<std::pair<DWORD, std::uint64_t>, int> fds_;
};

ProcessWatch& Watch() {
  static ProcessWatch watch;
  return watch;
}

int OpenPidFd(DWORD pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));  // close-on-exec
#else
  (void)pid;
  return -1;
#endif
}

// recordedStart 0: no record to check the pid against.
bool Alive(DWORD pid, std::uint64_t recordedStart) {
  if (pid == 0) return false;
  if (pid == static_cast<DWORD>(getpid())) return recordedStart == 0 || recordedStart == OwnStart();
  if (pid > 0x7FFFFFFFu) return false;
  int watched = Watch().Check(pid, recordedStart);
  if (watched >= 0) return watched == 1;
  // Opened first: when the process is still running after the checks below,
  // they were made on it, and the pidfd names it.
  int fd = OpenPidFd(pid);
  bool alive = true;
  char state = 0;
  std::uint64_t start = 0;
  if (kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)
    alive = false;
  else if (!ReadProcStat(pid, &state, &start))
    alive = true;  // no /proc: the signal test decides
  else if (state == 'Z' || state == 'X')
    alive = false;  // ended, not yet reaped
  else
    alive = recordedStart == 0 || start == recordedStart;
  if (fd >= 0) {
    if (alive)
      Watch().Keep(pid, recordedStart, fd);
    else
      close(fd);
  }
  return alive;
}

// Remembers results within one pass over the table.
class AliveCache {
 public:
  bool operator()(DWORD pid, std::uint64_t start) {
    auto key = std::make_pair(pid, start);
    auto it = known_.find(key);
    if (it != known_.end()) return it->second;
    bool alive = Alive(pid, start);
    known_.emplace(key, alive);
    return alive;
  }

 private:
  std::map<std::pair<DWORD, std::uint64_t>, bool> known_;
};

// A window of this very process (not of an earlier one with its pid).
bool Mine(const WindowSlot& w) { return w.pid == static_cast<DWORD>(getpid()) && w.start == OwnStart(); }

void FreeWindow(WindowSlot& w) {
  w.hwnd = 0;
  w.pid = 0;
}

// The slots below the high-water mark: every window in use is among them.
// (The mark is kept within the table even if the shared file was damaged.)
std::span<WindowSlot> SlotsInUseRange(Table* t) {
  return std::span<WindowSlot>(t->windows, std::min(t->top, kWindowCapacity));
}

// Lowers the high-water mark past the free slots just under it.
void LowerTop(Table* t) {
  std::uint32_t top = std::min(t->top, kWindowCapacity);
  while (top > 0 && t->windows[top - 1].hwnd == 0) --top;
  t->top = top;
}

// The process slot of this process, made when asked (sweeping slots of
// ended processes when the table is full); null when there is none.
ProcessSlot* OwnProcess(Table* t, bool make) {
  DWORD self = static_cast<DWORD>(getpid());
  std::uint64_t start = OwnStart();
  ProcessSlot* free = nullptr;
  for (ProcessSlot& p : t->processes) {
    if (p.pid == self) {
      if (p.start == start) return &p;
      p.pid = 0;  // an earlier process with our pid
    }
    if (p.pid == 0 && !free) free = &p;
  }
  if (!make) return nullptr;
  if (!free) {
    AliveCache alive;
    for (ProcessSlot& p : t->processes) {
      if (!alive(p.pid, p.start)) {
        p.pid = 0;
        if (!free) free = &p;
      }
    }
  }
  if (!free) return nullptr;
  free->pid = self;
  free->start = start;
  free->idle = 0;
  return free;
}

void CopyText(char* dest, std::size_t capacity, const std::string& text) {
  std::size_t n = std::min(text.size(), capacity - 1);
  std::memcpy(dest, text.data(), n);
  dest[n] = '\0';
}

void FillInfo(const WindowSlot& w, DesktopWindowInfo* info) {
  info->hwnd = w.hwnd;
  info->pid = w.pid;
  info->parent = w.parent;
  info->style = w.style;
  info->exStyle = w.exStyle;
  info->className.assign(w.className, strnlen(w.className, sizeof w.className));
  info->title.assign(w.title, strnlen(w.title, sizeof w.title));
}

// The slot of a handle when it is in use, else null.
WindowSlot* SlotOf(Table* t, DWORD hwnd) {
  if (hwnd == 0) return nullptr;
  WindowSlot& w = t->windows[hwnd & kIndexMask];
  return w.hwnd == hwnd ? &w : nullptr;
}

// Forgets this process's windows and process slot (DesktopReset), so a
// test that moves on to another desktop leaves nothing behind.
void Reset() {
  if (auto* t = static_cast<Table*>(g_table.Lock())) {
    DWORD self = static_cast<DWORD>(getpid());
    for (WindowSlot& w : SlotsInUseRange(t))
      if (w.hwnd != 0 && w.pid == self) FreeWindow(w);
    LowerTop(t);
    if (ProcessSlot* p = OwnProcess(t, false)) p->pid = 0;
    g_table.Unlock();
  }
  g_table.Forget();
  Watch().Clear();
}

const bool g_resetAdded = (kstv::desktop::AddResetHook(&Reset), true);

}  // namespace

namespace kstv::desktop {

std::uint64_t ProcessStartTime(DWORD pid) {
  if (pid == 0 || pid > 0x7FFFFFFFu) return 0;
  if (pid == static_cast<DWORD>(getpid())) return OwnStart();
  char state = 0;
  std::uint64_t start = 0;
  if (!ReadProcStat(pid, &state, &start)) return 0;
  if (state == 'Z' || state == 'X') return 0;
  return start;
}

bool RegisterProcess() {
  auto* t = static_cast<Table*>(g_table.Lock());
  if (!t) return false;
  bool ok = OwnProcess(t, true) != nullptr;
  g_table.Unlock();
  return ok;
}

}  // namespace kstv::desktop

DWORD DesktopAddWindow(DesktopWindowInfo& info) {
  auto* t = static_cast<Table*>(g_table.Lock());
  if (!t) return 0;
  DWORD self = static_cast<DWORD>(getpid());
  std::uint64_t start = OwnStart();
  // The first free slot from the cursor on below the high-water mark
  // (slots of ended processes are freed on the way), else the slot at the
  // mark, which then rises.
  AliveCache alive;
  WindowSlot* slot = nullptr;
  std::uint32_t index = 0;
  const std::uint32_t top = static_cast<std::uint32_t>(SlotsInUseRange(t).size());
  for (std::uint32_t n = 0; n < top && !slot; ++n) {
    index = (t->cursor + n) % top;
    WindowSlot& w = t->windows[index];
    if (w.hwnd != 0 && !alive(w.pid, w.start)) FreeWindow(w);
    if (w.hwnd == 0) slot = &w;
  }
  if (!slot && top < kWindowCapacity) {
    index = top;
    slot = &t->windows[index];
  }
  if (!slot) {
    g_table.Unlock();
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  std::uint32_t generation = slot->generation + 1;
  if (generation < kFirstGeneration || generation > kLastGeneration) generation = kFirstGeneration;
  slot->generation = generation;
  slot->hwnd = (generation << kIndexBits) | index;
  t->top = std::max(top, index + 1);
  slot->pid = self;
  slot->start = start;
  slot->parent = info.parent;
  slot->style = info.style;
  slot->exStyle = info.exStyle;
  slot->sequence = t->nextSequence++;
  CopyText(slot->className, sizeof slot->className, info.className);
  CopyText(slot->title, sizeof slot->title, info.title);
  t->cursor = (index + 1) & kIndexMask;
  LowerTop(t);  // slots the search freed above the new one
  OwnProcess(t, true);  // so that others can check this pid against reuse
  info.hwnd = slot->hwnd;
  info.pid = self;
  g_table.Unlock();
  return info.hwnd;
}

bool DesktopUpdateWindow(const DesktopWindowInfo& info) {
  auto* t = static_cast<Table*>(g_table.Lock());
  if (!t) return false;
  WindowSlot* w = SlotOf(t, info.hwnd);
  bool ok = w && Mine(*w);
  if (ok) {
    CopyText(w->title, sizeof w->title, info.title);
    w->style = info.style;
    w->exStyle = info.exStyle;
    w->parent = info.parent;
  }
  g_table.Unlock();
  return ok;
}

void DesktopRemoveWindow(DWORD hwnd) {
  auto* t = static_cast<Table*>(g_table.Lock());
  if (!t) return;
  // Only the owner removes a window; others' ended windows are swept.
  WindowSlot* w = SlotOf(t, hwnd);
  if (w && (Mine(*w) || !Alive(w->pid, w->start))) {
    FreeWindow(*w);
    LowerTop(t);
  }
  g_table.Unlock();
}

bool DesktopGetWindow(DWORD hwnd, DesktopWindowInfo* info) {
  auto* t = static_cast<Table*>(g_table.Lock());
  if (!t) return false;
  WindowSlot* w = SlotOf(t, hwnd);
  if (w && !Alive(w->pid, w->start)) {
    FreeWindow(*w);
    LowerTop(t);
    w = nullptr;
  }
  if (w && info) FillInfo(*w, info);
  g_table.Unlock();
  return w != nullptr;
}

std::vector<DesktopWindowInfo> DesktopListWindows() {
  std::vector<std::pair<std::uint64_t, DesktopWindowInfo>> found;
  auto* t = static_cast<Table*>(g_table.Lock());
  if (!t) return {};
  AliveCache alive;
  for (WindowSlot& w : SlotsInUseRange(t)) {
    if (w.hwnd == 0) continue;
    if (!alive(w.pid, w.start)) {
      FreeWindow(w);
      continue;
    }
    DesktopWindowInfo info;
    FillInfo(w, &info);
    found.emplace_back(w.sequence, std::move(info));
  }
  LowerTop(t);
  g_table.Unlock();
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<DesktopWindowInfo> result;
  result.reserve(found.size());
  for (auto& f : found) result.push_back(std::move(f.second));
  return result;
}

void DesktopSetIdle(bool idle) {
  auto* t = static_cast<Table*>(g_table.Lock());
  if (!t) return;
  if (ProcessSlot* p = OwnProcess(t, idle)) p->idle = idle ? 1 : 0;
  g_table.Unlock();
}

bool DesktopIsIdle(DWORD pid) {
  auto* t = static_cast<Table*>(g_table.Lock());
  if (!t) return false;
  bool idle = false;
  for (ProcessSlot& p : t->processes) {
    if (p.pid != pid || pid == 0) continue;
    if (Alive(p.pid, p.start))
      idle = p.idle != 0;
    else
      p.pid = 0;
  }
  g_table.Unlock();
  return idle;
}

bool DesktopProcessAlive(DWORD pid) {
  if (pid == 0) return false;
  std::uint64_t recorded = 0;
  if (auto* t = static_cast<Table*>(g_table.Lock())) {
    for (const ProcessSlot& p : t->processes)
      if (p.pid == pid) recorded = p.start;
    g_table.Unlock();
  }
  return Alive(pid, recorded);
}
