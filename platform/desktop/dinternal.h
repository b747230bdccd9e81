// Plumbing shared by the desktop's own sources (directory, named objects,
// atoms, window table, transport). Nothing outside platform/desktop includes
// this header.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/kernel/wintypes.h"

namespace kstv::desktop {

// --- reset ------------------------------------------------------------------
// DesktopReset calls every hook, in the order they were added, before it
// forgets the directory, so a hook may still use DesktopDir(). A source adds
// its hook once at static initialisation:
//   static const bool g_resetAdded = (kstv::desktop::AddResetHook(&Reset), true);
using ResetHook = void (*)();
void AddResetHook(ResetHook hook);

// --- files in the desktop directory -------------------------------------------
// Taken names: "n_*" (shared memory), "m_*" (mutexes), "*.lock" (their
// creation locks), "atoms.tbl", "windows.tbl". Other parts choose names
// outside these (for instance "<pid>.sock").
//
// Host path of leaf inside the desktop directory; empty, with the last error
// set, when the directory cannot be used.
std::string DesktopFile(const std::string& leaf);

// --- processes ----------------------------------------------------------------
// Start time of a running process (clock ticks since boot), 0 when it is not
// running (a zombie counts as ended) or unknown. Two processes that had the
// same pid differ in it.
std::uint64_t ProcessStartTime(DWORD pid);
// Enters this process in the desktop's process table (adding a window or
// setting the idle flag does it too), so that DesktopProcessAlive tells it
// from an ended process that had the same pid. False when the table is full
// or cannot be opened.
bool RegisterProcess();

// --- named objects (shared memory, mutexes) -------------------------------------
// The file name of a named object of one kind ('n' memory, 'm' mutex): one
// safe path component, distinct for distinct names; empty for an empty name.
std::string ObjectLeaf(char kind, const std::string& name);

// Opens the backing file of a named object and holds it (a shared flock)
// until the descriptor is closed. The object exists while someone holds it:
// when nobody does, create makes it fresh (freshSize zero bytes, then
// initFresh, which runs before any other process can see it), and without
// create the answer is -1 with ERROR_FILE_NOT_FOUND. *existed tells whether
// another holder was found. -1 with the last error set on failure.
// Never unlock such a descriptor (a forked child shares it): only close it.
int OpenNamedFile(const std::string& leaf, bool create, std::uint64_t freshSize, bool* existed,
                  const std::function<bool(int fd)>& initFresh);

// --- shared tables ------------------------------------------------------------------
// A fixed-size file of the desktop mapped into every process, changed under
// an exclusive flock. It lasts as long as the directory; its first four bytes
// hold magic, and a file of another size or magic is started afresh (zeros
// with the magic).
class SharedTable {
 public:
  SharedTable(const char* leaf, std::size_t bytes, std::uint32_t magic);
  SharedTable(const SharedTable&) = delete;
  SharedTable& operator=(const SharedTable&) = delete;
  // Locks the table for this thread and process and answers its mapping;
  // null (with the last error set, nothing locked) when it cannot be opened.
  void* Lock();
  void Unlock();
  // Unmaps and closes (DesktopReset).
  void Forget();

 private:
  bool Open();
  std::string leaf_;
  std::size_t bytes_;
  std::uint32_t magic_;
  std::mutex mutex_;
  void* base_ = nullptr;
  int fd_ = -1;
  pid_t pid_ = 0;  // process that opened fd_
};

}  // namespace kstv::desktop
