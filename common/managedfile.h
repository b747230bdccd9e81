// Managed files: buffered streams whose operating-system stream may be closed
// behind the caller's back (to stay within the program's limit of open
// streams) and reopened at the same position on the next use. One table per
// program keeps every managed file in order of last use and arbitrates
// several managed files on one path: only a path held by a single managed
// file may be written.
//
// Every operation answers a code from common/filecodes.h; 0 means success.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "common/pathname.h"

class CPtrDList;
class CManagedFileTable;

// Values of CManagedFile::m_state.
enum ManagedFileState : int {
  MF_STATE_OPEN = 0,       // the stream is open
  MF_STATE_SUSPENDED = 1,  // no stream; the next operation reopens it
  MF_STATE_FAILED = 2,     // no usable stream; every operation answers 809
  MF_STATE_CLOSED = 3,     // closed for good; the table no longer knows it
};

// Values of CManagedFile::m_access.
enum ManagedFileAccess : int {
  MF_ACCESS_NORMAL = 0,
  MF_ACCESS_OPEN_FAILED = 1,  // the constructor could not open the file
  MF_ACCESS_SHARED = 2,       // another managed file holds the path: read only
};

class CManagedFile {
 public:
  // Opens the file at once. *code (when given) is 0, or 821 when the path is
  // not valid on its volume. A failed open is not reported through the code:
  // the state is then 2 and the access 1.
  CManagedFile(const CPathName& path, const char* mode, int* code = nullptr);
  // Leaves the table, flushes and closes the stream, hands the path's write
  // access on, and deletes the file when this object created or emptied it,
  // never wrote to it (or lost what it wrote), and it is still empty (state
  // 0 or 1 only). A write
  // that never reached the disk and that no operation answered 801 for is
  // counted (see UnseenWriteFailures): a destructor has nobody to tell.
  ~CManagedFile();

  CManagedFile(const CManagedFile&) = delete;
  CManagedFile& operator=(const CManagedFile&) = delete;

  // Leaves the table and closes for good without deleting anything; write
  // access goes back to every other managed file of the path. Returns 0, or
  // 801 when what was written did not all reach the disk: the final flush
  // or close failed, the stream had met a write error, or an earlier
  // suspension's close failed.
  int Close();

  // Managed files destroyed (directly or by CManagedFileTable::CloseAll)
  // whose written bytes did not all reach the disk while no operation had
  // answered 801 for them, and the path of the first of them (empty when
  // none). A program that ends with a count above 0 lost output in silence
  // and says so.
  static int UnseenWriteFailures();
  static const char* FirstUnseenWriteFailure();

  int Seek(long offset, int origin);
  int Tell(long* position);
  // A short read is no error; *itemsRead (when given) gets the items read.
  int Read(void* buffer, size_t itemSize, size_t itemCount, size_t* itemsRead);
  int Write(const void* data, size_t itemSize, size_t itemCount);
  int Printf(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  int VPrintf(const char* format, va_list args);
  // Returns the buffer, or null at the end of the file (*code 0) or on an
  // error (*code 802 or 809). Unless raw, empty lines, lines beginning with
  // '#' and control-Z lines are skipped and the line end is cut off.
  char* ReadLine(char* buffer, int size, int* code = nullptr, bool raw = false);
  // As ReadLine (not raw), but a line longer than size - 1 characters is cut
  // there and the rest of it passed over, so that its tail never reads as
  // a line of its own. With skipNone every line comes back (cut, without
  // its line end), empty and comment lines too.
  char* ReadLineCut(char* buffer, int size, int* code = nullptr, bool skipNone = false);
  // The character read (EOF at the end), or 809 / 802.
  int ReadChar();
  int ChangeMode(const char* mode);
  int Rewrite();
  // 801 when the close failed; that failure also stays with the file (see
  // Flush), as does one of a suspension by the table.
  int Suspend();
  // 801 when the flush failed, the stream met a write error, or a close of
  // an earlier suspension failed. Such a failure sticks: Write, Printf,
  // Flush, Suspend and Close answer 801 from then on, until Rewrite (or a
  // mode change that empties the file) starts the file afresh.
  int Flush();
  // Copies count bytes (0: all) from the source's current position; with 0
  // the source is first moved to its start.
  int CopyFrom(CManagedFile* source, long count);
  // Copies the file into a backup directory (defined with the temporary-file
  // services).
  int CopyToBackup(const char* backupDir);

  CPathName m_path;   // full path and the name the caller gave
  char m_mode[4];     // stream mode, at most 3 characters
  FILE* m_stream;     // open stream, or null
  int m_state;        // ManagedFileState
  int m_access;       // ManagedFileAccess
  long m_offset;      // stream position kept while suspended

 private:
  friend class CManagedFileTable;

  // Opens the path with mode and records whether this opening created or
  // emptied the file. Null when the path or the mode is empty or the open
  // fails.
  FILE* OpenStream(const char* mode);
  // EnsureOpen through the table; 809 unless a usable stream results.
  int Ready(int keepTruncating);
  // Closes the stream (if any), taking it off the open count. Returns 0, or
  // EOF when the close failed or the stream had met a write error; such a
  // failure is kept in m_writeFailed.
  int CloseStream();
  // Suspend without telling the caller: the table's least-recently-used
  // rule and another file opening the path. The close result as Suspend.
  int SuspendStream();
  // 801 when a write failure is pending (m_writeFailed), noting that the
  // caller was told; else 0.
  int PendingWriteFailure();
  // Removes this file from the table and hands the write access on.
  void Detach(bool handOverToAll);
  void NoteWritten() { m_written = true; }

  // Set when this object created the file or emptied it (a 'w' open, a new
  // file opened for appending, Rewrite); only such a file is deleted by the
  // destructor, and only when nothing was written to it since.
  bool m_created;
  bool m_written;
  bool m_inTable;
  // Set when written bytes did not reach the disk (a failed flush or close,
  // a stream write error, a failed close at a suspension); cleared only when
  // the file is emptied afresh.
  bool m_writeFailed = false;
  // Set once an operation answered 801 for the failure above.
  bool m_failureAnswered = false;
};

// The program's table of managed files, most recently used first.
class CManagedFileTable {
 public:
  static constexpr int kOpenLimit = 5;

  // The program's table, created on first use.
  static CManagedFileTable* Get();
  // The table if it exists, else null (creates nothing).
  static CManagedFileTable* Peek();
  // Program exit: CloseAll, then frees the table.
  static void Destroy();

  // 0 when the file's stream is usable, 1 when the file is failed or no
  // stream could be freed, 809 when a reopen failed. Unless keepTruncating is
  // set, a 'w' mode is turned into its non-truncating form before reopening.
  int EnsureOpen(CManagedFile* file, int keepTruncating);
  // Suspends the least recently used open file: 0 when a stream was closed,
  // 1 when none was open.
  int SuspendLeastRecent();
  // The first managed file of the path (a full path text; '/' reads as '\',
  // letter case is ignored) other than excluded and not closed, or null.
  CManagedFile* FindOtherHandle(const char* path,
                                const CManagedFile* excluded) const;
  // Destroys (deletes) every managed file of the table and empties it. The
  // files must have been allocated with new.
  void CloseAll();

  int GetOpenCount() const { return m_openCount; }
  int GetLimit() const { return m_limit; }
  // Number of managed files the table holds.
  int GetCount() const;

 private:
  friend class CManagedFile;

  CManagedFileTable();
  ~CManagedFileTable();
  CManagedFileTable(const CManagedFileTable&) = delete;
  CManagedFileTable& operator=(const CManagedFileTable&) = delete;

  void AddHead(CManagedFile* file);
  void Remove(CManagedFile* file);
  void MoveToHead(CManagedFile* file);

  CPtrDList* m_files;  // CManagedFile*, most recently used first
  int m_openCount;     // files in state 0
  int m_limit;         // kOpenLimit

  static CManagedFileTable* s_table;
};

// The running form of that checksum: the bytes fed in order give the value
// ComputeFileCrc gives for a file holding them.
class CStampSum {
 public:
  void Update(const void* data, size_t count);
  uint32_t Value() const { return m_value; }

 private:
  uint32_t m_value = 0xFFFFFFFFu;
};

// The suite's own 32-bit checksum of the file from offset to its end (not
// the standard CRC-32). 0 when the seek fails.
uint32_t ComputeFileCrc(CManagedFile* file, long offset);

// The stamp of a library or design file: that checksum over the whole file
// from its start (library headers and the design files' library records
// store it; the board editor computes the same value).
uint32_t FileChecksum(CManagedFile* file);
