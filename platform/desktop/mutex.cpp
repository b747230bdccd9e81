// Mutexes: robust, process-shared, recursive host mutexes.
//
// A named mutex lives in a small file of the desktop directory, held like a
// named block of shared memory (OpenNamedFile), so it exists while some
// process holds it. The host mutex reports a dead owner (EOWNERDEAD); the
// next owner makes it consistent and hears WAIT_ABANDONED.
//
// One process keeps one mapping per mutex name, shared by all its handles:
// ownership belongs to the thread, not to a handle. While this process owns
// a mutex its mapping stays even when every handle is closed, because the
// host threads the owned robust mutexes on a list through their own memory,
// which must stay mapped until they are released or the thread ends.

#include <pthread.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platform/desktop/desktop.h"
#include "platform/desktop/dinternal.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/sync.h"

namespace {

constexpr DWORD ERROR_NOT_OWNER = 288;
constexpr std::uint32_t kMutexMagic = 0x584D544Bu;  // "KTMX"

struct MutexBlock {
  std::uint32_t magic;
  std::uint32_t reserved;
  pthread_mutex_t mutex;
};

struct MutexShared {
  int fd = -1;  // -1 for a private mutex
  MutexBlock* block = nullptr;
  // Ownership count of this process; counts of a parent (before a fork)
  // are not this process's.
  int held = 0;
  pid_t heldBy = 0;
  int& Held() {
    if (heldBy != getpid()) {
      heldBy = getpid();
      held = 0;
    }
    return held;
  }
  ~MutexShared() {
    if (block) munmap(block, sizeof(MutexBlock));
    if (fd >= 0) close(fd);
  }
};

struct Registry {
  std::mutex lock;
  std::map<std::string, std::weak_ptr<MutexShared>> byLeaf;  // named mutexes open here
  std::set<std::shared_ptr<MutexShared>> owned;               // kept mapped while owned
};

Registry& Reg() {
  static Registry registry;
  return registry;
}

void Reset() {
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  r.byLeaf.clear();  // open handles keep their own mutex
}

const bool g_resetAdded = (kstv::desktop::AddResetHook(&Reset), true);

bool InitMutex(pthread_mutex_t* m) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  int err = pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
  if (!err) err = pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
  if (!err) err = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  if (!err) err = pthread_mutex_init(m, &attr);
  pthread_mutexattr_destroy(&attr);
  if (err) SetLastError(ErrnoToLastError(err));
  return err == 0;
}

MutexBlock* MapBlock(int fd) {
  void* p = mmap(nullptr, sizeof(MutexBlock), PROT_READ | PROT_WRITE, fd >= 0 ? MAP_SHARED : MAP_SHARED | MAP_ANONYMOUS,
                 fd, 0);
  if (p == MAP_FAILED) {
    SetLastError(ErrnoToLastError(errno));
    return nullptr;
  }
  return static_cast<MutexBlock*>(p);
}

// Records a successful wait (caller holds the mutex now).
void NoteAcquired(const std::shared_ptr<MutexShared>& s) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  if (s->Held()++ == 0) r.owned.insert(s);
}

void NoteReleased(const std::shared_ptr<MutexShared>& s) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  if (s->Held() > 0 && --s->Held() == 0) r.owned.erase(s);
}

DWORD LockResult(const std::shared_ptr<MutexShared>& s, int rc) {
  pthread_mutex_t* m = &s->block->mutex;
  switch (rc) {
    case 0:
      NoteAcquired(s);
      return WAIT_OBJECT_0;
    case EOWNERDEAD:
      // The owner ended holding it: it is ours now, and usable again.
      pthread_mutex_consistent(m);
      NoteAcquired(s);
      return WAIT_ABANDONED;
    case EBUSY:
    case ETIMEDOUT:
      return WAIT_TIMEOUT;
    default:
      SetLastError(ErrnoToLastError(rc));
      return WAIT_FAILED;
  }
}

class MutexObject : public kstv::kernel::WaitableObject {
 public:
  explicit MutexObject(std::shared_ptr<MutexShared> shared) : shared_(std::move(shared)) {}

  DWORD Wait(DWORD milliseconds) override {
    pthread_mutex_t* m = &shared_->block->mutex;
    int rc;
    if (milliseconds == INFINITE) {
      rc = pthread_mutex_lock(m);
    } else if (milliseconds == 0) {
      rc = pthread_mutex_trylock(m);
    } else {
      // Waits run on the real monotonic clock, whatever the suite's clock
      // says: a fixed clock would never let a time-out pass.
      timespec deadline{};
      clock_gettime(CLOCK_MONOTONIC, &deadline);
      deadline.tv_sec += milliseconds / 1000;
      deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
      if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
      }
      rc = pthread_mutex_clocklock(m, CLOCK_MONOTONIC, &deadline);
    }
    return LockResult(shared_, rc);
  }

  bool Release() {
    int rc = pthread_mutex_unlock(&shared_->block->mutex);
    if (rc != 0) {
      SetLastError(rc == EPERM ? ERROR_NOT_OWNER : ErrnoToLastError(rc));
      return false;
    }
    NoteReleased(shared_);
    return true;
  }

 private:
  std::shared_ptr<MutexShared> shared_;
};

HANDLE NewHandle(std::shared_ptr<MutexShared> shared) {
  return kstv::kernel::AddHandle(std::make_unique<MutexObject>(std::move(shared)));
}

std::shared_ptr<MutexShared> CreatePrivate(bool initialOwner) {
  auto s = std::make_shared<MutexShared>();
  s->block = MapBlock(-1);
  if (!s->block || !InitMutex(&s->block->mutex)) return nullptr;
  s->block->magic = kMutexMagic;
  if (initialOwner && LockResult(s, pthread_mutex_lock(&s->block->mutex)) != WAIT_OBJECT_0) return nullptr;
  return s;
}

// Opens (or with create, creates) a named mutex; *existed tells whether
// someone held it already. Null with the last error set.
std::shared_ptr<MutexShared> OpenNamed(const std::string& leaf, bool create, bool initialOwner, bool* existed) {
  Registry& r = Reg();
  {
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.byLeaf.find(leaf);
    if (it != r.byLeaf.end()) {
      if (auto s = it->second.lock()) {
        *existed = true;  // held by this very process
        return s;
      }
    }
  }
  auto s = std::make_shared<MutexShared>();
  // The fresh mutex is set up, and taken when asked, through the mapping
  // kept afterwards, before any other process can open it.
  bool ownNow = false;
  auto initFresh = [&](int fd) {
    s->block = MapBlock(fd);
    if (!s->block || !InitMutex(&s->block->mutex)) return false;
    s->block->magic = kMutexMagic;
    if (initialOwner) ownNow = pthread_mutex_lock(&s->block->mutex) == 0;
    return !initialOwner || ownNow;
  };
  s->fd = kstv::desktop::OpenNamedFile(leaf, create, sizeof(MutexBlock), existed, initFresh);
  if (s->fd < 0) {
    // Never leave a robust mutex locked in memory about to be unmapped.
    if (ownNow) pthread_mutex_unlock(&s->block->mutex);
    return nullptr;
  }
  if (ownNow) NoteAcquired(s);
  if (!s->block) {
    s->block = MapBlock(s->fd);
    if (!s->block) return nullptr;
    if (s->block->magic != kMutexMagic) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
  }
  std::lock_guard<std::mutex> guard(r.lock);
  r.byLeaf[leaf] = s;
  return s;
}

}  // namespace

HANDLE CreateMutex(void* /*securityAttributes*/, BOOL initialOwner, const char* name) {
  std::string leaf = kstv::desktop::ObjectLeaf('m', name ? name : "");
  if (leaf.empty()) {
    std::shared_ptr<MutexShared> s = CreatePrivate(initialOwner != FALSE);
    if (!s) return nullptr;
    HANDLE h = NewHandle(std::move(s));
    SetLastError(ERROR_SUCCESS);
    return h;
  }
  bool existed = false;
  // An existing mutex is not taken: its creator decided its first owner.
  std::shared_ptr<MutexShared> s = OpenNamed(leaf, true, initialOwner != FALSE, &existed);
  if (!s) return nullptr;
  HANDLE h = NewHandle(std::move(s));
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

HANDLE OpenMutex(DWORD /*access*/, BOOL /*inheritHandle*/, const char* name) {
  std::string leaf = kstv::desktop::ObjectLeaf('m', name ? name : "");
  if (leaf.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool existed = false;
  std::shared_ptr<MutexShared> s = OpenNamed(leaf, false, false, &existed);
  if (!s) return nullptr;
  HANDLE h = NewHandle(std::move(s));
  SetLastError(ERROR_SUCCESS);
  return h;
}

BOOL ReleaseMutex(HANDLE mutex) {
  auto* object = dynamic_cast<MutexObject*>(kstv::kernel::HandleObject(mutex));
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return object->Release() ? TRUE : FALSE;
}
