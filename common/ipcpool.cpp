// The message slot pool: maps the shared block, hands out and takes back
// slots, and turns slots into block offsets and back. On the NT family the
// named mutex serialises every scan and change of the free flags across
// processes.
#include "common/ipcpool.h"

#include <cstring>

#include "platform/desktop/desktop.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/system.h"

namespace {

constexpr DWORD kMutexWaitMs = 5000;
constexpr int kAllocAttempts = 100;
constexpr DWORD kAttemptSleepMs = 1;

// Process-wide state of the pool.
struct PoolState {
  bool isNt = true;
  HANDLE mapping = nullptr;
  HANDLE mutex = nullptr;  // NT only
  unsigned char* view = nullptr;
  unsigned char* flags = nullptr;  // the view's start
  unsigned char* slot0 = nullptr;  // the view's start + 64
};
PoolState g_pool;

// A wait that ends with the mutex acquired, also from an owner that ended
// without releasing it, counts as acquired.
bool LockFlags() {
  if (!g_pool.isNt) return true;
  DWORD r = WaitForSingleObject(g_pool.mutex, kMutexWaitMs);
  return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
}

void UnlockFlags() {
  if (g_pool.isNt) ReleaseMutex(g_pool.mutex);
}

// Index of a slot in the block, or -1 when the address is not one of ours.
int SlotIndex(IpcSlot slot) {
  if (!g_pool.view || !slot) return -1;
  const unsigned char* p = slot.bytes();
  if (p < g_pool.slot0 || p >= g_pool.slot0 + kIpcSlotCount * kIpcSlotSize) return -1;
  std::ptrdiff_t d = p - g_pool.slot0;
  if (d % kIpcSlotSize != 0) return -1;
  return static_cast<int>(d / kIpcSlotSize);
}

}  // namespace

void IpcSlot::SetText(const char* text) const {
  char* dst = Text();
  std::size_t n = text ? std::strlen(text) : 0;
  if (n > static_cast<std::size_t>(kIpcTextSize - 1)) n = kIpcTextSize - 1;
  if (n) std::memcpy(dst, text, n);
  dst[n] = '\0';
}

int IpcMapPool() {
  if (g_pool.view) return 1;

  // The top bit of the version's high half tells the 95 family (set) from
  // NT (clear). This layer always reports NT, so the lock-free branch below
  // is never taken here.
  g_pool.isNt = (((GetVersion() >> 16) & 0x8000u) == 0);

  if (g_pool.isNt) {
    g_pool.mutex = CreateMutex(nullptr, FALSE, kIpcMutexName);
    if (!g_pool.mutex) return 0;
  }

  g_pool.mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                     static_cast<DWORD>(kIpcBlockSize), kIpcBlockName);
  bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  if (!g_pool.mapping) {
    IpcUnmapPool();
    return 0;
  }
  void* view = MapViewOfFile(g_pool.mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  if (!view) {
    IpcUnmapPool();
    return 0;
  }
  g_pool.view = static_cast<unsigned char*>(view);
  g_pool.flags = g_pool.view;
  g_pool.slot0 = g_pool.view + kIpcFlagsSize;

  // The first user of the block marks every slot free; later users find the
  // flags as the others left them.
  if (!existed) std::memset(g_pool.flags, 1, kIpcFlagsSize);
  return 1;
}

IpcSlot IpcAllocSlot() {
  if (!g_pool.view) return IpcSlot();
  if (!LockFlags()) return IpcSlot();

  IpcSlot result;
  for (int attempt = 0; attempt < kAllocAttempts && !result; ++attempt) {
    for (int j = 0; j < kIpcSlotCount; ++j) {
      if (g_pool.flags[j] != 0) {
        g_pool.flags[j] = 0;
        result = IpcSlot(g_pool.slot0 + j * kIpcSlotSize);
        break;
      }
    }
    // The mutex stays held while waiting: a release elsewhere waits for us,
    // so a full pool costs the whole 100 attempts (about 100 ms). The 95
    // family would pump this thread's messages here instead; that branch is
    // never taken on this layer (it reports NT), so it only sleeps too.
    if (!result) Sleep(kAttemptSleepMs);
  }

  UnlockFlags();
  return result;
}

void IpcFreeSlot(IpcSlot slot) {
  int j = SlotIndex(slot);
  if (j < 0) return;
  // On a mutex time-out the slot stays marked taken.
  if (!LockFlags()) return;
  g_pool.flags[j] = 1;
  UnlockFlags();
}

void IpcUnmapPool() {
  if (g_pool.view) UnmapViewOfFile(g_pool.view);
  if (g_pool.mapping) CloseHandle(g_pool.mapping);
  if (g_pool.mutex) CloseHandle(g_pool.mutex);
  g_pool = PoolState();
}

IpcSlot IpcSlotAt(std::int64_t offset) {
  if (!g_pool.view) return IpcSlot();
  // The offset comes from another process: accept only the start of a slot.
  if (offset < kIpcFlagsSize || offset >= kIpcBlockSize) return IpcSlot();
  if ((offset - kIpcFlagsSize) % kIpcSlotSize != 0) return IpcSlot();
  return IpcSlot(g_pool.view + offset);
}

LONG IpcSlotOffset(IpcSlot slot) {
  if (SlotIndex(slot) < 0) return 0;
  return static_cast<LONG>(slot.bytes() - g_pool.view);
}
