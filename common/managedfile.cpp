// Managed files and the program's open-file table.
//
// A managed file's stream may be closed by the table (least recently used
// first) whenever another file needs a stream and the program already holds
// kOpenLimit of them; the next operation on it reopens the stream at the
// saved position. Several managed files on one path share it read-only until
// only one of them is left.
#include "common/managedfile.h"

#include <cassert>
#include <cstring>
#include <string>

#include "common/filecodes.h"
#include "common/ptrlist.h"
#include "platform/kernel/files.h"

namespace {

bool ModeHas(const char* mode, char c) { return std::strchr(mode, c) != nullptr; }

bool ModeReads(const char* mode) { return ModeHas(mode, 'r') || ModeHas(mode, '+'); }

bool ModeWrites(const char* mode) {
  return ModeHas(mode, 'w') || ModeHas(mode, 'a') || ModeHas(mode, '+');
}

// Keeps the first 3 characters of mode.
void StoreMode(char (&dest)[4], const char* mode) {
  std::size_t n = 0;
  if (mode != nullptr) {
    while (n < 3 && mode[n] != '\0') {
      dest[n] = mode[n];
      ++n;
    }
  }
  dest[n] = '\0';
}

// The mode a suspended file is reopened with, so that reopening never empties
// it: a plain 'w' mode appends from then on; a 'w' mode with '+' (patched in
// place by seek and write) is reopened for update without truncation.
// An exclusive-creation flag is dropped as well: the file exists by then.
void MakeNonTruncating(char* mode) {
  char* w = std::strchr(mode, 'w');
  if (w == nullptr) return;
  *w = ModeHas(mode, '+') ? 'r' : 'a';
  if (char* x = std::strchr(mode, 'x')) std::memmove(x, x + 1, std::strlen(x));
}

// Files destroyed with written bytes lost and nobody told.
struct UnseenFailures {
  int count = 0;
  std::string first;
};

UnseenFailures& Unseen() {
  static UnseenFailures unseen;
  return unseen;
}

constexpr std::size_t kCopyBlock = 2048;
constexpr std::size_t kCrcBlock = 1024;
constexpr uint32_t kCrcPolynomial = 0xEDB88320u;

}  // namespace

// ---------------------------------------------------------------------------
// CManagedFile

CManagedFile::CManagedFile(const CPathName& path, const char* mode, int* code)
    : m_path(path),
      m_mode{},
      m_stream(nullptr),
      m_state(MF_STATE_SUSPENDED),
      m_access(MF_ACCESS_NORMAL),
      m_offset(0),
      m_created(false),
      m_written(false),
      m_inTable(false) {
  if (code != nullptr) *code = FILE_OK;
  const char* requested = mode != nullptr ? mode : "";
  CManagedFileTable* table = CManagedFileTable::Get();

  if (m_path.IsValidOnVolume(nullptr) == 0) {
    m_state = MF_STATE_FAILED;
    m_access = MF_ACCESS_OPEN_FAILED;
    StoreMode(m_mode, requested);
    if (code != nullptr) *code = FILE_ERR_NO_DIRECTORY;
    return;
  }

  // Other holders of the path give up their streams (so that what they wrote
  // reaches the disk) and from now on only read.
  bool shared = false;
  for (CPtrDListNode* n = table->m_files->GetHead(); n != nullptr; n = n->next) {
    CManagedFile* other = static_cast<CManagedFile*>(n->data);
    if (other->m_state == MF_STATE_CLOSED) continue;
    if (PathCompare(other->m_path, m_path) != 0) continue;
    other->SuspendStream();
    other->m_access = MF_ACCESS_SHARED;
    shared = true;
  }
  std::string openMode = requested;
  if (shared) {
    m_access = MF_ACCESS_SHARED;
    openMode = ModeHas(requested, 'b') ? "rb" : "rt";
  }

  if (table->m_openCount >= table->m_limit) table->SuspendLeastRecent();

  m_stream = OpenStream(openMode.c_str());
  if (m_stream != nullptr) {
    m_state = MF_STATE_OPEN;
    ++table->m_openCount;
  } else {
    m_state = MF_STATE_FAILED;
    m_access = MF_ACCESS_OPEN_FAILED;
  }
  StoreMode(m_mode, openMode.c_str());
  table->AddHead(this);
}

CManagedFile::~CManagedFile() {
  const int stateBefore = m_state;
  Detach(false);
  CloseStream();
  if (m_writeFailed && !m_failureAnswered) {
    UnseenFailures& unseen = Unseen();
    if (unseen.count++ == 0) unseen.first = m_path.GetFullPath().c_str();
  }
  if ((stateBefore == MF_STATE_OPEN || stateBefore == MF_STATE_SUSPENDED) && m_created &&
      (!m_written || m_writeFailed) && !m_path.IsEmpty()) {
    // An output file that was made (or emptied) here and never written, or
    // whose writes never reached the disk, would otherwise be left behind
    // as an empty file. A file that was only read, or that was written, is
    // never removed.
    KStat st;
    if (kstat(m_path, &st) == 0 && (st.mode & K_S_IFMT) == K_S_IFREG && st.size == 0)
      kremove(m_path);
  }
}

int CManagedFile::Close() {
  if (m_state == MF_STATE_CLOSED) return PendingWriteFailure();
  Detach(true);
  CloseStream();
  m_state = MF_STATE_CLOSED;
  m_access = MF_ACCESS_NORMAL;
  return PendingWriteFailure();
}

int CManagedFile::UnseenWriteFailures() { return Unseen().count; }

const char* CManagedFile::FirstUnseenWriteFailure() { return Unseen().first.c_str(); }

int CManagedFile::PendingWriteFailure() {
  if (!m_writeFailed) return FILE_OK;
  m_failureAnswered = true;
  return FILE_ERR_DISK_FULL;
}

void CManagedFile::Detach(bool handOverToAll) {
  CManagedFileTable* table = CManagedFileTable::Peek();
  if (table == nullptr) {
    m_inTable = false;
    return;
  }
  if (m_inTable) table->Remove(this);
  if (m_access != MF_ACCESS_SHARED) return;

  // Write access goes to the remaining holders of the path. The destructor
  // passes it on only when a single one remains (it becomes the sole holder);
  // Close gives it back to every one of them.
  int others = 0;
  CManagedFile* last = nullptr;
  for (CPtrDListNode* n = table->m_files->GetHead(); n != nullptr; n = n->next) {
    CManagedFile* other = static_cast<CManagedFile*>(n->data);
    if (other == this || other->m_state == MF_STATE_CLOSED ||
        other->m_access != MF_ACCESS_SHARED || PathCompare(other->m_path, m_path) != 0)
      continue;
    ++others;
    last = other;
    if (handOverToAll) {
      other->m_access = MF_ACCESS_NORMAL;
      if (other->m_state == MF_STATE_FAILED) other->m_state = MF_STATE_SUSPENDED;
    }
  }
  if (!handOverToAll && others == 1) {
    last->m_access = MF_ACCESS_NORMAL;
    if (last->m_state == MF_STATE_FAILED) last->m_state = MF_STATE_SUSPENDED;
  }
}

FILE* CManagedFile::OpenStream(const char* mode) {
  if (m_path.IsEmpty() || mode == nullptr || *mode == '\0') return nullptr;
  const bool truncates = ModeHas(mode, 'w');
  bool existed = true;
  if (!truncates && ModeHas(mode, 'a')) {
    KStat st;
    existed = kstat(m_path, &st) == 0;
  }
  FILE* stream = kfopen(m_path, mode);
  if (stream != nullptr && (truncates || !existed)) {
    m_created = true;
    m_written = false;
  }
  return stream;
}

int CManagedFile::CloseStream() {
  if (m_stream == nullptr) return 0;
  // A write error met earlier (a buffer the stream could not hand to the
  // system) is not always repeated by the close itself.
  bool failed = ModeWrites(m_mode) && std::ferror(m_stream) != 0;
  if (std::fclose(m_stream) != 0) failed = true;
  m_stream = nullptr;
  if (failed) m_writeFailed = true;
  const int rc = failed ? EOF : 0;
  if (m_state == MF_STATE_OPEN) {
    CManagedFileTable* table = CManagedFileTable::Peek();
    if (table != nullptr && table->m_openCount > 0) --table->m_openCount;
  }
  return rc;
}

int CManagedFile::Ready(int keepTruncating) {
  if (CManagedFileTable::Get()->EnsureOpen(this, keepTruncating) != 0) return FILE_ERR_REOPEN;
  // A file closed for good has no stream to work on.
  if (m_stream == nullptr) return FILE_ERR_REOPEN;
  return FILE_OK;
}

int CManagedFile::Seek(long offset, int origin) {
  if (Ready(0) != FILE_OK) return FILE_ERR_REOPEN;
  if (!ModeReads(m_mode)) return FILE_ERR_READ_MODE;
  if (std::fseek(m_stream, offset, origin) != 0) return FILE_ERR_SEEK;
  return FILE_OK;
}

int CManagedFile::Tell(long* position) {
  if (Ready(0) != FILE_OK) return FILE_ERR_REOPEN;
  if (!ModeReads(m_mode)) return FILE_ERR_READ_MODE;
  const long pos = std::ftell(m_stream);
  if (pos < 0) return FILE_ERR_TELL;
  if (position != nullptr) *position = pos;
  return FILE_OK;
}

int CManagedFile::Read(void* buffer, size_t itemSize, size_t itemCount, size_t* itemsRead) {
  if (itemsRead != nullptr) *itemsRead = 0;
  if (Ready(0) != FILE_OK) return FILE_ERR_REOPEN;
  if (!ModeReads(m_mode)) return FILE_ERR_READ_MODE;
  const size_t got = std::fread(buffer, itemSize, itemCount, m_stream);
  if (itemsRead != nullptr) *itemsRead = got;
  return FILE_OK;
}

int CManagedFile::Write(const void* data, size_t itemSize, size_t itemCount) {
  if (Ready(0) != FILE_OK) return FILE_ERR_REOPEN;
  if (!ModeWrites(m_mode) || m_access == MF_ACCESS_SHARED) return FILE_ERR_READ_MODE;
  // Bytes written after a loss would land behind a hole.
  if (m_writeFailed) return PendingWriteFailure();
  const size_t put = std::fwrite(data, itemSize, itemCount, m_stream);
  if (put > 0 && itemSize > 0) m_written = true;
  if (put < itemCount) {
    m_writeFailed = true;
    return PendingWriteFailure();
  }
  return FILE_OK;
}

int CManagedFile::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int rc = VPrintf(format, args);
  va_end(args);
  return rc;
}

int CManagedFile::VPrintf(const char* format, va_list args) {
  if (Ready(0) != FILE_OK) return FILE_ERR_REOPEN;
  if (!ModeWrites(m_mode) || m_access == MF_ACCESS_SHARED) return FILE_ERR_WRITE_MODE;
  if (m_writeFailed) return PendingWriteFailure();
  const int n = std::vfprintf(m_stream, format, args);
  if (n > 0) m_written = true;
  if (n < 0) {
    m_writeFailed = true;
    return PendingWriteFailure();
  }
  return FILE_OK;
}

char* CManagedFile::ReadLine(char* buffer, int size, int* code, bool raw) {
  int dummy = 0;
  int& rc = code != nullptr ? *code : dummy;
  rc = FILE_OK;
  if (Ready(0) != FILE_OK) {
    rc = FILE_ERR_REOPEN;
    return nullptr;
  }
  if (!ModeReads(m_mode)) {
    rc = FILE_ERR_READ_MODE;
    return nullptr;
  }
  // A buffer without room for one character and its terminator could never
  // make progress.
  if (buffer == nullptr || size < 2) {
    rc = FILE_ERR_READ_ITEMS;
    return nullptr;
  }
  for (;;) {
    if (std::fgets(buffer, size, m_stream) == nullptr) return nullptr;  // end: code 0
    if (raw) return buffer;
    const char first = buffer[0];
    if (first == '\n' || first == 26 || first == '#') continue;
    buffer[std::strcspn(buffer, "\r")] = '\0';
    buffer[std::strcspn(buffer, "\n")] = '\0';
    if (buffer[0] == '\0') continue;
    return buffer;
  }
}

char* CManagedFile::ReadLineCut(char* buffer, int size, int* code, bool skipNone) {
  for (;;) {
    // fgets ends what it read with a terminator; only a read that filled
    // the buffer puts one in its last place. A zero byte inside a line says
    // nothing of its length, so the mark, not strlen, tells a cut line.
    if (buffer != nullptr && size >= 2) buffer[size - 1] = 1;
    if (ReadLine(buffer, size, code, true) == nullptr) return nullptr;
    if (buffer[size - 1] == '\0' && buffer[size - 2] != '\n') {
      // Cut short by the buffer.
      int c = 0;
      while ((c = std::fgetc(m_stream)) != EOF && c != '\n') {
      }
    }
    const char first = buffer[0];
    buffer[std::strcspn(buffer, "\r\n")] = '\0';
    if (skipNone) return buffer;
    if (first == '\n' || first == 26 || first == '#' || buffer[0] == '\0') continue;
    return buffer;
  }
}

int CManagedFile::ReadChar() {
  if (Ready(0) != FILE_OK) return FILE_ERR_REOPEN;
  if (!ModeReads(m_mode)) return FILE_ERR_READ_MODE;
  return std::fgetc(m_stream);
}

int CManagedFile::ChangeMode(const char* mode) {
  if (m_access == MF_ACCESS_SHARED) return FILE_ERR_PREVIOUS_OPEN;
  if (mode == nullptr) mode = "";
  if (std::strcmp(mode, m_mode) == 0) return Ready(0) == FILE_OK ? FILE_OK : FILE_ERR_REOPEN;
  if (m_state == MF_STATE_FAILED) {
    // A file the table never took (its path was invalid) cannot be revived.
    if (!m_inTable) return FILE_ERR_PREVIOUS_OPEN;
    if (CManagedFileTable::Get()->FindOtherHandle(m_path, this) != nullptr)
      return FILE_ERR_PREVIOUS_OPEN;
    m_state = MF_STATE_SUSPENDED;
  }
  StoreMode(m_mode, mode);
  if (m_stream != nullptr) {
    CloseStream();
    m_state = MF_STATE_SUSPENDED;
  }
  m_offset = 0;
  if (Ready(1) != FILE_OK) return FILE_ERR_REOPEN;
  // A mode that empties the file starts it afresh: nothing lost is in it.
  if (ModeHas(m_mode, 'w')) m_writeFailed = m_failureAnswered = false;
  return FILE_OK;
}

int CManagedFile::Rewrite() {
  if (m_access == MF_ACCESS_SHARED || !ModeWrites(m_mode)) return FILE_ERR_PREVIOUS_OPEN;
  if (m_state == MF_STATE_FAILED) {
    if (!m_inTable) return FILE_ERR_PREVIOUS_OPEN;
    if (CManagedFileTable::Get()->FindOtherHandle(m_path, this) != nullptr)
      return FILE_ERR_PREVIOUS_OPEN;
    m_state = MF_STATE_SUSPENDED;
  }
  if (Ready(1) != FILE_OK) return FILE_ERR_REOPEN;

  std::fclose(m_stream);
  m_stream = nullptr;
  kremove(m_path);
  // The file is gone now, so an update mode without 'w' or 'a' ("r+", also
  // what a suspended "w+" file reopens with) must create it again.
  char mode[4];
  StoreMode(mode, m_mode);
  if (char* r = std::strchr(mode, 'r')) *r = 'w';
  m_stream = OpenStream(mode);
  if (m_stream == nullptr) {
    m_state = MF_STATE_FAILED;
    CManagedFileTable* table = CManagedFileTable::Get();
    if (table->m_openCount > 0) --table->m_openCount;
    return FILE_ERR_PREVIOUS_OPEN;
  }
  m_created = true;
  m_written = false;
  m_writeFailed = m_failureAnswered = false;
  m_offset = 0;
  return FILE_OK;
}

int CManagedFile::Suspend() {
  SuspendStream();
  return PendingWriteFailure();
}

int CManagedFile::SuspendStream() {
  if (m_state != MF_STATE_OPEN) return FILE_OK;
  long pos = 0;
  if (ModeReads(m_mode)) {
    pos = std::ftell(m_stream);
    if (pos < 0) pos = 0;
  }
  m_offset = pos;
  const int rc = CloseStream();
  m_state = MF_STATE_SUSPENDED;
  return rc != 0 ? FILE_ERR_DISK_FULL : FILE_OK;
}

int CManagedFile::Flush() {
  if (m_state == MF_STATE_OPEN && m_stream != nullptr) {
    if (std::fflush(m_stream) != 0 || (ModeWrites(m_mode) && std::ferror(m_stream) != 0)) m_writeFailed = true;
  }
  return PendingWriteFailure();
}

int CManagedFile::CopyFrom(CManagedFile* source, long count) {
  if (source == nullptr) return FILE_ERR_BACKUP_BAD_FILE;
  if (Ready(0) != FILE_OK) return FILE_ERR_REOPEN;
  int rc = FILE_OK;
  if (count == 0) {
    long size = 0;
    if ((rc = source->Seek(0, SEEK_END)) != FILE_OK) return rc;
    if ((rc = source->Tell(&size)) != FILE_OK) return rc;
    if ((rc = source->Seek(0, SEEK_SET)) != FILE_OK) return rc;
    count = size + 1;
  }
  char block[kCopyBlock];
  while (count > 0) {
    size_t got = 0;
    if ((rc = source->Read(block, 1, kCopyBlock, &got)) != FILE_OK) break;
    if (got == 0) break;
    const size_t want = static_cast<size_t>(count) < got ? static_cast<size_t>(count) : got;
    if ((rc = Write(block, 1, want)) != FILE_OK) break;
    count -= static_cast<long>(got);
  }
  return rc;
}

// ---------------------------------------------------------------------------
// CManagedFileTable

CManagedFileTable* CManagedFileTable::s_table = nullptr;

CManagedFileTable::CManagedFileTable()
    : m_files(new CPtrDList), m_openCount(0), m_limit(kOpenLimit) {}

CManagedFileTable::~CManagedFileTable() { delete m_files; }

CManagedFileTable* CManagedFileTable::Get() {
  if (s_table == nullptr) s_table = new CManagedFileTable;
  return s_table;
}

CManagedFileTable* CManagedFileTable::Peek() { return s_table; }

void CManagedFileTable::Destroy() {
  if (s_table == nullptr) return;
  s_table->CloseAll();
  delete s_table;
  s_table = nullptr;
}

int CManagedFileTable::GetCount() const { return m_files->GetCount(); }

void CManagedFileTable::AddHead(CManagedFile* file) {
  m_files->AddHead(file);
  file->m_inTable = true;
}

void CManagedFileTable::Remove(CManagedFile* file) {
  CPtrDListCursor cursor;
  if (m_files->Find(file, cursor.node)) m_files->RemoveAt(cursor);
  file->m_inTable = false;
}

void CManagedFileTable::MoveToHead(CManagedFile* file) {
  if (!file->m_inTable) return;
  CPtrDListCursor cursor;
  if (m_files->Find(file, cursor.node)) m_files->MoveToHead(cursor);
}

int CManagedFileTable::EnsureOpen(CManagedFile* file, int keepTruncating) {
  if (file == nullptr) return 1;
  MoveToHead(file);
  if (file->m_state == MF_STATE_FAILED) return 1;
  if (file->m_state != MF_STATE_SUSPENDED) return 0;

  if (m_openCount >= m_limit && SuspendLeastRecent() != 0) return 1;
  if (!keepTruncating) MakeNonTruncating(file->m_mode);

  file->m_stream = file->OpenStream(file->m_mode);
  if (file->m_stream == nullptr) {
    file->m_state = MF_STATE_FAILED;
    return FILE_ERR_REOPEN;
  }
  ++m_openCount;
  file->m_state = MF_STATE_OPEN;
  if (ModeReads(file->m_mode) && std::fseek(file->m_stream, file->m_offset, SEEK_SET) != 0) {
    file->CloseStream();
    file->m_state = MF_STATE_FAILED;
    return FILE_ERR_REOPEN;
  }
  assert(m_openCount <= m_limit);
  return 0;
}

int CManagedFileTable::SuspendLeastRecent() {
  for (CPtrDListNode* n = m_files->GetTail(); n != nullptr; n = n->prev) {
    CManagedFile* file = static_cast<CManagedFile*>(n->data);
    if (file->m_state == MF_STATE_OPEN) {
      // Behind the caller's back: a failed close stays with the file.
      file->SuspendStream();
      return 0;
    }
  }
  return 1;
}

CManagedFile* CManagedFileTable::FindOtherHandle(const char* path,
                                                 const CManagedFile* excluded) const {
  if (path == nullptr) return nullptr;
  for (CPtrDListNode* n = m_files->GetHead(); n != nullptr; n = n->next) {
    CManagedFile* file = static_cast<CManagedFile*>(n->data);
    if (file == excluded || file->m_state == MF_STATE_CLOSED) continue;
    if (PathCompare(file->m_path, path) == 0) return file;
  }
  return nullptr;
}

void CManagedFileTable::CloseAll() {
  while (CPtrDListNode* head = m_files->GetHead()) {
    CManagedFile* file = static_cast<CManagedFile*>(head->data);
    CPtrDListCursor cursor{head};
    m_files->RemoveAt(cursor);
    file->m_inTable = false;
    delete file;
  }
}

// ---------------------------------------------------------------------------

namespace {

// The eight shift steps an odd byte adds are linear in the 32 bits they
// start from, so they are looked up one byte of those bits at a time.
struct StampTables {
  uint32_t t[4][256];
  StampTables() {
    for (int part = 0; part < 4; ++part) {
      for (uint32_t b = 0; b < 256; ++b) {
        uint32_t crc = b << (8 * part);
        for (int k = 0; k < 8; ++k) {
          crc >>= 1;
          if (crc & 1u) crc ^= kCrcPolynomial;
        }
        t[part][b] = crc;
      }
    }
  }
};

const StampTables& Stamp() {
  static const StampTables tables;
  return tables;
}

}  // namespace

void CStampSum::Update(const void* data, size_t count) {
  const StampTables& s = Stamp();
  const auto* bytes = static_cast<const unsigned char*>(data);
  uint32_t crc = m_value;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t v = crc ^ bytes[i];
    crc = v >> 1;
    if (v & 1u) crc = s.t[0][crc & 0xFF] ^ s.t[1][(crc >> 8) & 0xFF] ^ s.t[2][(crc >> 16) & 0xFF] ^ s.t[3][crc >> 24];
  }
  m_value = crc;
}

uint32_t ComputeFileCrc(CManagedFile* file, long offset) {
  if (file == nullptr || file->Seek(offset, SEEK_SET) != FILE_OK) return 0;
  CStampSum sum;
  unsigned char block[kCrcBlock];
  for (;;) {
    size_t got = 0;
    if (file->Read(block, 1, kCrcBlock, &got) != FILE_OK || got == 0) break;
    sum.Update(block, got);
  }
  return sum.Value();
}

uint32_t FileChecksum(CManagedFile* file) { return ComputeFileCrc(file, 0); }
