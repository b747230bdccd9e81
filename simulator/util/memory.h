// The simulator's allocator and allocation lists.
//
// Every circuit and run block comes from MemAlloc: zeroed, preceded by a
// header (signed length, check word), counted, and an exhausted heap is a
// fatal "Out of Memory" report rather than a null pointer (unless the caller
// asked for a quiet allocation). Names that live as long as the circuit go
// into a string pool of 512-byte blocks. Device and model records are pushed
// on per-letter lists (DevAlloc). The run's fixed records, the file search
// along a list of directories and the disk-full write live here too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// --- blocks ------------------------------------------------------------------
constexpr std::int32_t MEM_CHECK_WORD = 1234567;

// In front of every block MemAlloc returns. 16 bytes, so that the caller's
// block keeps the heap's alignment for doubles and pointers.
struct MemHeader {
  std::int64_t length;  // requested length; negative for an uncounted block; 0 once freed
  std::int32_t check;   // MEM_CHECK_WORD while the block is live
  std::int32_t extra;   // bytes counted beyond the block (a digital record counts at least 1032)
};
static_assert(sizeof(MemHeader) == 16);

// Mode flags for the very next MemAlloc call only (MemSetMode ORs them in).
constexpr unsigned MEM_MODE_UNCOUNTED = 1;  // bytes not added to the bytes in use
constexpr unsigned MEM_MODE_QUIET = 2;      // failure returns null, no report
void MemSetMode(unsigned flags);

void* MemAlloc(std::size_t length);            // zeroed block; null for length 0
void* MemAllocUncounted(std::size_t length);   // MemSetMode(MEM_MODE_UNCOUNTED) + MemAlloc
void MemFree(void* block);                     // null is ignored
// Keeps the counted/uncounted state; new bytes of a grown block are zeroed.
// A null block behaves as MemAlloc; length 0 frees the block and gives null.
void* MemRealloc(void* block, std::size_t newLength);

// The header of a live block (for the statistics and the checks).
const MemHeader* MemHeaderOf(const void* block);

// Allocator counters over the whole program (the job statistics read them).
struct MemStats {
  std::int32_t allocCount;   // blocks allocated
  std::int32_t freeCount;    // blocks freed
  std::int64_t bytesInUse;   // counted blocks only
  std::int64_t peakBytes;    // brought up to date lazily (see util/memory.cpp)
};
const MemStats& MemGetStats();

// Heap check, then "%d blocks not freed" when the counts differ (message
// boxes titled "ERROR" / "Memory Leak"). Called at the end of a run.
void MemLeakReport();

// --- string pool ---------------------------------------------------------------
constexpr int STR_POOL_BLOCK = 512;
// Starts the pool of a circuit with its first block (SymtabInit calls it).
void StrPoolStart();
// Copies at most 511 characters and a NUL into the pool; lives until
// StrPoolFree. Never null: a failed block allocation aborts the run.
char* StrPoolDup(const char* text);
// Frees every pool block (CircuitFree calls it).
void StrPoolFree();

// --- device and model lists -------------------------------------------------
// List heads by letter code: 'A'..'Z' (models; subcircuit definitions on 'X')
// and the codes above 'Z' up to 127 (device records by lower-case letter,
// e.g. 'n', 'o', 'u', 'x'). Each record's first word links to the next.
// Gives the address of the head slot (the same address for the program's
// life), or null for a code outside both tables.
void** DevListHead(int code);
// Allocates a counted, zeroed record (at least 1032 bytes for 'u') and pushes
// it at the head of the list of the code. Null only when the allocation was
// quiet and failed.
void* DevAlloc(int code, std::size_t length);

// --- the run's fixed records --------------------------------------------------
// Circuit summary: the title line, device counts per letter, node counts.
struct CircuitSummary {
  char title[136];            // title line of the circuit (at most 132 characters)
  std::int32_t deviceCount[26];  // devices read per letter 'a'..'z'
  std::int32_t nodeCount[2];  // [0] analog nodes (mirrors the analog node table); [1] set to 1 with it at creation
};

// The records every run needs, allocated together and freed together.
// The analysis records (AC, DC, STEP, TRAN; sensitivity/noise/transfer
// function; the small request records) join here with the Parts that read
// those statements.
struct RunRecords {
  CircuitSummary* summary;
};
extern RunRecords g_runRecords;

int RunRecordsAlloc();   // 0 when all exist, 1 when an allocation failed
void RunRecordsFree();   // frees those that exist and clears the pointers

// --- files ---------------------------------------------------------------------
// Size of the file found (>= 0) or -1. Tries the name itself, then each
// directory of the named run setting's ';'-separated list.
long FindFileInPathList(const char* name, const char* settingName, char* result, std::size_t resultSize);
long FindFile(const char* name, const char* settingName);
FILE* FindAndOpen(const char* name, const char* settingName, const char* mode, char* pathBuf, std::size_t pathSize);
// A block write that first waits for free disk space ("Out of disk space").
std::size_t SafeFwrite(const void* data, std::size_t size, std::size_t count, FILE* stream);
