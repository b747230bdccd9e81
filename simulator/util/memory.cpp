// The simulator's allocator, string pool, per-letter record lists, the run's
// fixed records and the file search along a directory list.
//
// Besides the header in front of each block, the allocator keeps a table of
// the blocks it handed out (block -> signed length). It lets MemFree and
// MemRealloc refuse a pointer that is not one of ours, or whose header was
// overwritten, instead of handing it to the heap, and it is what the heap
// check of MemLeakReport walks.
#include "simulator/util/memory.h"

#include <sys/statvfs.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

#include "platform/kernel/files.h"
#include "platform/window/window.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"

namespace {

constexpr const char* kOutOfMemory = "Out of Memory";
constexpr int kHelpOutOfMemoryAlloc = 927;
constexpr int kHelpOutOfMemoryResize = 928;
constexpr std::size_t kMinDigitalRecord = 1032;  // 'u' records
constexpr int kFirstLowerCode = 'Z' + 1;
constexpr int kLowerCodes = 128 - kFirstLowerCode;

// A string pool block: the link to the older block, then the string space.
struct PoolBlock {
  PoolBlock* next;
  char space[STR_POOL_BLOCK];
};

// Process-wide allocator state.
struct MemoryState {
  unsigned mode = 0;  // MEM_MODE_* for the next MemAlloc only
  MemStats stats = {};
  std::unordered_map<const void*, std::int64_t> live;  // block -> header length
  PoolBlock* pool = nullptr;  // newest pool block first
  int poolFree = 0;           // bytes still free in the newest block
  void* upper[26] = {};       // list heads 'A'..'Z'
  void* lower[kLowerCodes] = {};  // list heads of the codes above 'Z'
};

MemoryState& Mem() {
  static MemoryState* state = new MemoryState;  // lives to the program's end
  return *state;
}

MemHeader* HeaderOf(void* block) { return static_cast<MemHeader*>(block) - 1; }

void UpdatePeak() {
  MemStats& s = Mem().stats;
  if (s.bytesInUse > s.peakBytes) s.peakBytes = s.bytesInUse;
}

// Reports a block that did not come from MemAlloc or whose header was
// overwritten: an internal error; such a pointer is never given to the heap.
void ReportBadBlock(const char* what, const char* function) {
  SendMessageHelpID(__FILE__, __LINE__, 0);
  SimError(SE_INTERNAL, "%s block passed to %s", what, function);
}

// 0 when block is one of ours with an intact header; 1 unknown; 2 damaged.
int CheckBlock(void* block, std::int64_t* recorded) {
  auto it = Mem().live.find(block);
  if (it == Mem().live.end()) return 1;
  *recorded = it->second;
  const MemHeader* h = HeaderOf(block);
  if (h->check != MEM_CHECK_WORD || h->length != it->second) return 2;
  return 0;
}

// Makes room in the table for one more block before the heap block is
// taken, so that recording it cannot fail afterwards. The table only grows
// (to twice what it needs): asking for exactly one more than it holds after
// frees would shrink it and rehash every block on the next allocations.
void ReserveOneMore(std::unordered_map<const void*, std::int64_t>& live) {
  const std::size_t want = live.size() + 1;
  if (static_cast<double>(want) > static_cast<double>(live.bucket_count()) * live.max_load_factor())
    live.reserve(2 * want);
}

void ReportOutOfMemory(int helpId) {
  SetStatusText(1, kOutOfMemory, 1);
  SendMessageHelpID(__FILE__, __LINE__, helpId);
  SimError(SE_ABORT, "%s", kOutOfMemory);
}

}  // namespace

// --- blocks -------------------------------------------------------------------

void MemSetMode(unsigned flags) { Mem().mode |= flags; }

void* MemAlloc(std::size_t length) {
  MemoryState& m = Mem();
  const unsigned mode = m.mode;
  m.mode = 0;
  UpdatePeak();
  if (length == 0) return nullptr;

  void* raw = nullptr;
  if (length <= static_cast<std::size_t>(INT64_MAX) - sizeof(MemHeader))
    raw = std::calloc(1, length + sizeof(MemHeader));
  if (raw != nullptr) {
    try {
      ReserveOneMore(m.live);
    } catch (const std::bad_alloc&) {
      std::free(raw);
      raw = nullptr;
    }
  }
  if (raw == nullptr) {
    if (mode & MEM_MODE_QUIET) return nullptr;
    ReportOutOfMemory(kHelpOutOfMemoryAlloc);
    return nullptr;  // only while reports are suppressed (library index runs)
  }

  // Counted only once the block exists, so that a failed quiet request does
  // not show up later as a block never freed.
  ++m.stats.allocCount;
  auto* h = static_cast<MemHeader*>(raw);
  const auto len = static_cast<std::int64_t>(length);
  const bool counted = !(mode & MEM_MODE_UNCOUNTED);
  h->length = counted ? len : -len;
  h->check = MEM_CHECK_WORD;
  if (counted) m.stats.bytesInUse += len;
  void* block = h + 1;
  m.live.emplace(block, h->length);
  return block;
}

void* MemAllocUncounted(std::size_t length) {
  MemSetMode(MEM_MODE_UNCOUNTED);
  return MemAlloc(length);
}

void MemFree(void* block) {
  if (block == nullptr) return;
  MemoryState& m = Mem();
  UpdatePeak();
  std::int64_t recorded = 0;
  switch (CheckBlock(block, &recorded)) {
    case 1:
      ReportBadBlock("Unknown", "MemFree");
      return;  // not ours: leave it alone
    case 2:
      ReportBadBlock("Damaged", "MemFree");
      break;   // ours: free it by what the table recorded
    default:
      break;
  }
  ++m.stats.freeCount;
  MemHeader* h = HeaderOf(block);
  if (recorded > 0) m.stats.bytesInUse -= recorded + (h->length == recorded ? h->extra : 0);
  m.live.erase(block);
  h->length = 0;
  h->extra = 0;
  h->check = 0;
  std::free(h);
}

void* MemRealloc(void* block, std::size_t newLength) {
  if (block == nullptr) return MemAlloc(newLength);
  if (newLength == 0) {
    MemFree(block);
    return nullptr;
  }
  MemoryState& m = Mem();
  std::int64_t recorded = 0;
  const int state = CheckBlock(block, &recorded);
  if (state != 0) {
    // The caller would go on with a block we cannot vouch for: end the run.
    SendMessageHelpID(__FILE__, __LINE__, 0);
    SimError(SE_INTERNAL | SE_ABORT, "%s block passed to %s",
             state == 1 ? "Unknown" : "Damaged", "MemRealloc");
    return nullptr;
  }
  const bool counted = recorded > 0;
  const std::int64_t oldLen = counted ? recorded : -recorded;

  void* raw = nullptr;
  if (newLength <= static_cast<std::size_t>(INT64_MAX) - sizeof(MemHeader)) {
    try {
      ReserveOneMore(m.live);
      raw = std::realloc(HeaderOf(block), newLength + sizeof(MemHeader));
    } catch (const std::bad_alloc&) {
      raw = nullptr;
    }
  }
  if (raw == nullptr) {
    ReportOutOfMemory(kHelpOutOfMemoryResize);
    return nullptr;  // the old block stays valid
  }
  m.live.erase(block);
  auto* h = static_cast<MemHeader*>(raw);
  const auto newLen = static_cast<std::int64_t>(newLength);
  if (newLen > oldLen)  // never hand out stale heap bytes
    std::memset(reinterpret_cast<char*>(h + 1) + oldLen, 0, static_cast<std::size_t>(newLen - oldLen));
  h->length = counted ? newLen : -newLen;
  h->check = MEM_CHECK_WORD;
  void* moved = h + 1;
  m.live.emplace(moved, h->length);
  if (counted) {
    m.stats.bytesInUse += newLen - oldLen;
    if (newLen > oldLen) UpdatePeak();
  }
  return moved;
}

const MemHeader* MemHeaderOf(const void* block) {
  if (block == nullptr || Mem().live.count(block) == 0) return nullptr;
  return static_cast<const MemHeader*>(block) - 1;
}

const MemStats& MemGetStats() { return Mem().stats; }

void MemLeakReport() {
  MemoryState& m = Mem();
  // Heap check: the table of live blocks must agree with the counters, and
  // every live block must still carry its header.
  const auto outstanding = static_cast<std::int64_t>(m.stats.allocCount) - m.stats.freeCount;
  if (outstanding != static_cast<std::int64_t>(m.live.size())) {
    MessageBox(nullptr, "Bad start of heap", "ERROR", MB_OK);
  } else {
    for (const auto& [block, length] : m.live) {
      const auto* h = static_cast<const MemHeader*>(block) - 1;
      if (h->check != MEM_CHECK_WORD || h->length != length) {
        MessageBox(nullptr, "Bad node in heap", "ERROR", MB_OK);
        break;
      }
    }
  }
  if (m.stats.allocCount != m.stats.freeCount) {
    char text[64];
    std::snprintf(text, sizeof text, "%d blocks not freed", m.stats.allocCount - m.stats.freeCount);
    MessageBox(nullptr, text, "Memory Leak", MB_OK);
  }
}

// --- string pool --------------------------------------------------------------

namespace {
bool PoolAddBlock() {
  MemoryState& m = Mem();
  auto* b = static_cast<PoolBlock*>(MemAlloc(sizeof(PoolBlock)));
  if (b == nullptr) return false;
  b->next = m.pool;
  m.pool = b;
  m.poolFree = STR_POOL_BLOCK;
  return true;
}
}  // namespace

void StrPoolStart() {
  if (Mem().pool == nullptr) PoolAddBlock();
}

char* StrPoolDup(const char* text) {
  MemoryState& m = Mem();
  if (text == nullptr) text = "";
  const std::size_t n = strnlen(text, STR_POOL_BLOCK - 1);
  if (m.pool == nullptr || m.poolFree < static_cast<int>(n + 1)) {
    if (!PoolAddBlock()) return nullptr;
  }
  // Strings fill the block from the top down: the free area is the bottom
  // poolFree bytes of the space.
  char* copy = m.pool->space + m.poolFree - static_cast<int>(n + 1);
  std::memcpy(copy, text, n);
  copy[n] = '\0';
  m.poolFree -= static_cast<int>(n + 1);
  return copy;
}

void StrPoolFree() {
  MemoryState& m = Mem();
  while (m.pool != nullptr) {
    PoolBlock* b = m.pool;
    m.pool = b->next;  // unlink first: a report inside MemFree must not see it again
    MemFree(b);
  }
  m.poolFree = 0;
}

// --- device and model lists -------------------------------------------------

void** DevListHead(int code) {
  MemoryState& m = Mem();
  if (code >= 'A' && code <= 'Z') return &m.upper[code - 'A'];
  if (code >= kFirstLowerCode && code < 128) return &m.lower[code - kFirstLowerCode];
  return nullptr;
}

void* DevAlloc(int code, std::size_t length) {
  void** head = DevListHead(code);
  if (head == nullptr) {
    SendMessageHelpID(__FILE__, __LINE__, 0);
    SimError(SE_INTERNAL | SE_ABORT, "Bad record list code %d in DevAlloc", code);
    return nullptr;
  }
  if (length < sizeof(void*)) length = sizeof(void*);
  void* rec = MemAlloc(length);
  if (rec == nullptr) return nullptr;
  // A digital record holds only what its device needs, but the statistics
  // (MEMUSE) count it as at least kMinDigitalRecord bytes, as they always did.
  MemHeader* h = HeaderOf(rec);
  if (code == 'u' && length < kMinDigitalRecord && h->length > 0) {
    h->extra = static_cast<std::int32_t>(kMinDigitalRecord - length);
    Mem().stats.bytesInUse += h->extra;
  }
  *static_cast<void**>(rec) = *head;
  *head = rec;
  return rec;
}

// --- the run's fixed records --------------------------------------------------

RunRecords g_runRecords = {};

int RunRecordsAlloc() {
  if (g_runRecords.summary == nullptr) {
    MemSetMode(MEM_MODE_QUIET);
    g_runRecords.summary = static_cast<CircuitSummary*>(MemAlloc(sizeof(CircuitSummary)));
    if (g_runRecords.summary == nullptr) return 1;
  }
  return 0;
}

void RunRecordsFree() {
  CircuitSummary* s = g_runRecords.summary;
  g_runRecords.summary = nullptr;
  MemFree(s);
}

// --- files ---------------------------------------------------------------------

namespace {
// Size of an existing file (not a directory), or -1.
long FileSize(const char* path) {
  KStat st;
  if (kstat(path, &st) != 0) return -1;
  if ((st.mode & K_S_IFMT) == K_S_IFDIR) return -1;
  return static_cast<long>(st.size);
}

void CopyCut(char* dst, std::size_t size, const char* src) {
  if (size == 0) return;
  std::size_t n = std::strlen(src);
  if (n > size - 1) n = size - 1;
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}
}  // namespace

long FindFileInPathList(const char* name, const char* settingName, char* result, std::size_t resultSize) {
  if (name == nullptr || result == nullptr || resultSize < 2) return -1;
  long size = FileSize(name);
  if (size >= 0) {
    CopyCut(result, resultSize, name);
    return size;
  }
  if (settingName == nullptr) return -1;
  const char* list = GetSimEnv(settingName);
  if (list == nullptr) return -1;
  while (*list != '\0') {
    const char* end = std::strchr(list, ';');
    std::size_t len = end ? static_cast<std::size_t>(end - list) : std::strlen(list);
    std::size_t dirLen = len < resultSize - 2 ? len : resultSize - 2;
    if (dirLen > 0) {
      // Candidate: directory, '\' unless it already ends in '\' or ':', name.
      std::memcpy(result, list, dirLen);
      result[dirLen] = '\0';
      const char last = result[dirLen - 1];
      if (last != '\\' && last != ':') {
        result[dirLen] = '\\';
        result[dirLen + 1] = '\0';
      }
      const std::size_t used = std::strlen(result);
      CopyCut(result + used, resultSize - used, name);
      size = FileSize(result);
      if (size >= 0) return size;
    }
    if (end == nullptr) break;
    list = end + 1;
  }
  result[0] = '\0';
  return -1;
}

long FindFile(const char* name, const char* settingName) {
  char buffer[260];
  return FindFileInPathList(name, settingName, buffer, sizeof buffer);
}

FILE* FindAndOpen(const char* name, const char* settingName, const char* mode, char* pathBuf, std::size_t pathSize) {
  char buffer[260];
  if (FindFileInPathList(name, settingName, buffer, sizeof buffer) < 0) return nullptr;
  if (pathBuf != nullptr) CopyCut(pathBuf, pathSize, buffer);
  return kfopen(buffer, mode);
}

std::size_t SafeFwrite(const void* data, std::size_t size, std::size_t count, FILE* stream) {
  for (;;) {
    struct statvfs vfs;
    if (statvfs(".", &vfs) != 0 || vfs.f_bavail > 0) break;
    const int answer = MessageBox(nullptr, "Abort?", "Out of disk space", MB_YESNO | MB_ICONWARNING | MB_TASKMODAL);
    if (answer == IDYES) {
      std::fflush(nullptr);
      std::exit(3);  // closes every open stream on the way out
    }
  }
  return std::fwrite(data, size, count, stream);
}
