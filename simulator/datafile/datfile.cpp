// Waveform data file: opening, closing and reopening the stream, the page
// cache with its victim rule and flush order, raw reads and writes with the
// text line rule, the request entry point and the writer-state copy that
// carries a section across a live save. The chunk writers of the binary form
// are in datbin.cpp, the line writers of the text form in dattext.cpp.
#include "simulator/datafile/datfile.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

#include "simulator/datafile/datpriv.h"

namespace {

FILE* DefaultOpen(const char* path, const char* mode, int) { return std::fopen(path, mode); }
int DefaultClose(FILE* stream) { return std::fclose(stream); }

// Settings of the next DatOpen and the stream layer, one per program.
struct DatSettings {
  DatStreamHooks hooks{DefaultOpen, DefaultClose};
  int pageSizeOption = -1;  // -1: 4096 bytes
  int pageCount = -1;       // -1: chosen by the kind of file
  DatPos sizeLimit = kDatMaxFileBytes;
};
DatSettings gDat;

constexpr int kDefaultPageSize = 4096;
constexpr int kMaxPageCount = 127;
constexpr int kShareWithReaders = 64;
constexpr int kPathChars = 259;
constexpr int kTextLineLimit = 132;  // the line rule: column + length below this

constexpr std::uint16_t kWriteModes = DAT_WRITE | DAT_UPDATE | DAT_APPEND;

// A file being written gets its pages mostly in ascending order: a window
// (or stream buffer) of many pages turns them into few system calls. A file
// read by the viewer keeps the stream layer's buffer, which suits its jumps
// from page to page.
constexpr size_t kWriteStreamBuffer = 256 * 1024;

enum : std::int16_t { kOpNone = 0, kOpRead = 1, kOpWrite = 2 };

// Flags a victim search passes over, by what the page is loaded for: the
// pages of the extent word and of the current "S" and "s" chunks stay.
std::uint16_t ProtectedFlags(int hint) {
  if (hint & DAT_HINT_EXTENT) return 0x008F;
  if (hint & DAT_HINT_SWEEP) return 0x018D;
  if (hint & DAT_HINT_TIME) return 0x0187;
  return 0x018F;
}

int Fail(DatFile* file, int status) {
  file->lastError = static_cast<std::int16_t>(status);
  if (status == DAT_IO_ERROR) file->streamPosition = -1;
  return status;
}

// --- the descriptor path of files being written ---------------------------
//
// A stream open for reading and writing reads a whole buffer at every seek
// that leaves its buffer, so a writer that goes back to patch a word or
// writes its pages slightly out of order would read back most of what it
// wrote. Files being written therefore bypass the stream's buffer: their
// pages go out through the descriptor at their positions, runs of
// consecutive pages gathered into one write.

int WriteAll(int fd, DatPos pos, const unsigned char* bytes, DatPos count) {
  while (count > 0) {
    const ssize_t n = ::pwrite(fd, bytes, static_cast<size_t>(count), pos);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return DAT_IO_ERROR;
    bytes += n;
    pos += static_cast<DatPos>(n);
    count -= static_cast<DatPos>(n);
  }
  return DAT_OK;
}

// A large file's written bytes would otherwise all wait in memory for the
// disk until the file is synced, or until any sync on the file system (the
// settings file's at the program's end) has to wait for them: the part
// behind the window, which is seldom written again, is handed to the
// system's write-out in steps, without waiting for it. Only a hint: a file
// system that does not take it writes the bytes later, as before.
constexpr DatPos kWriteOutStep = 8 << 20;

void StartWriteOut(DatFile* file) {
  const DatPos settled = (file->physicalLength - static_cast<DatPos>(kWriteStreamBuffer)) & ~DatPos{4095};
  if (settled - file->writeOutFrom < kWriteOutStep) return;
  ::sync_file_range(file->descriptor, file->writeOutFrom, settled - file->writeOutFrom, SYNC_FILE_RANGE_WRITE);
  file->writeOutFrom = settled;
}

int FlushPending(DatFile* file) {
  const int runs = file->pendingRunCount;
  file->pendingRunCount = 0;
  const auto* buffer = reinterpret_cast<const unsigned char*>(file->streamBuffer);
  for (int i = 0; i < runs; ++i) {
    const DatPos start = file->pendingRuns[i][0], end = file->pendingRuns[i][1];
    if (WriteAll(file->descriptor, start, buffer + (start - file->pendingOrigin), end - start) != DAT_OK)
      return Fail(file, DAT_IO_ERROR);
  }
  if (runs > 0) StartWriteOut(file);
  return DAT_OK;
}

// Adds [start, end) to the runs, merged with every run it overlaps or
// touches; false when the runs are full and it touches none.
bool AddPendingRun(DatFile* file, DatPos start, DatPos end) {
  auto& runs = file->pendingRuns;
  int n = file->pendingRunCount;
  int first = 0;
  while (first < n && runs[first][1] < start) ++first;
  int last = first;
  while (last < n && runs[last][0] <= end) ++last;
  if (first == last) {  // a run of its own, at first
    if (n == kDatPendingRuns) return false;
    for (int i = n; i > first; --i) {
      runs[i][0] = runs[i - 1][0];
      runs[i][1] = runs[i - 1][1];
    }
    runs[first][0] = start;
    runs[first][1] = end;
    file->pendingRunCount = static_cast<std::int16_t>(n + 1);
    return true;
  }
  if (runs[first][0] < start) start = runs[first][0];
  if (runs[last - 1][1] > end) end = runs[last - 1][1];
  runs[first][0] = start;
  runs[first][1] = end;
  const int removed = last - first - 1;
  for (int i = first + 1; i + removed < n; ++i) {
    runs[i][0] = runs[i + removed][0];
    runs[i][1] = runs[i + removed][1];
  }
  file->pendingRunCount = static_cast<std::int16_t>(n - removed);
  return true;
}

// The window reaches half its size back from the write that opens it:
// pages are written back roughly in order, a few of them late.
void OpenWindow(DatFile* file, DatPos pos) {
  const DatPos back = static_cast<DatPos>(kWriteStreamBuffer / 2);
  file->pendingOrigin = pos > back ? pos - back : 0;
}

int DescriptorWrite(DatFile* file, DatPos pos, const void* bytes, int count) {
  const auto* src = static_cast<const unsigned char*>(bytes);
  const DatPos room = static_cast<DatPos>(kWriteStreamBuffer);
  if (count >= room / 2) {
    int status = FlushPending(file);
    if (status != DAT_OK) return status;
    return WriteAll(file->descriptor, pos, src, count) == DAT_OK ? DAT_OK : Fail(file, DAT_IO_ERROR);
  }
  if (file->pendingRunCount == 0) OpenWindow(file, pos);
  const bool inside = pos >= file->pendingOrigin && pos + count <= file->pendingOrigin + room;
  if (!inside || !AddPendingRun(file, pos, pos + count)) {
    int status = FlushPending(file);
    if (status != DAT_OK) return status;
    OpenWindow(file, pos);
    AddPendingRun(file, pos, pos + count);
  }
  std::memcpy(file->streamBuffer + (pos - file->pendingOrigin), src, static_cast<size_t>(count));
  return DAT_OK;
}

int DescriptorRead(DatFile* file, DatPos pos, void* bytes, int count, int* got) {
  int status = FlushPending(file);
  if (status != DAT_OK) return status;
  auto* dst = static_cast<unsigned char*>(bytes);
  while (*got < count) {
    const ssize_t n = ::pread(file->descriptor, dst + *got, static_cast<size_t>(count - *got), pos + *got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(file, DAT_IO_ERROR);
    if (n == 0) break;
    *got += static_cast<int>(n);
  }
  return DAT_OK;
}

// --- the stream --------------------------------------------------------------

int StreamSeek(DatFile* file, DatPos pos, std::int16_t nextOp) {
  if (!file->stream) return Fail(file, DAT_IO_ERROR);
  if (file->streamPosition == pos && (file->lastOp == kOpNone || file->lastOp == nextOp))
    return DAT_OK;
  if (::fseeko(file->stream, static_cast<off_t>(pos), SEEK_SET) != 0) return Fail(file, DAT_IO_ERROR);
  file->streamPosition = pos;
  file->lastOp = kOpNone;
  return DAT_OK;
}

int StreamWrite(DatFile* file, DatPos pos, const void* bytes, int count) {
  if (file->descriptor >= 0) {
    if (!file->stream) return Fail(file, DAT_IO_ERROR);
    int status = count > 0 ? DescriptorWrite(file, pos, bytes, count) : DAT_OK;
    if (status != DAT_OK) return status;
    if (pos + count > file->physicalLength) file->physicalLength = pos + count;
    return DAT_OK;
  }
  int status = StreamSeek(file, pos, kOpWrite);
  if (status != DAT_OK) return status;
  if (count > 0 && std::fwrite(bytes, 1, static_cast<size_t>(count), file->stream) !=
                       static_cast<size_t>(count))
    return Fail(file, DAT_IO_ERROR);
  file->lastOp = kOpWrite;
  file->streamPosition = pos + count;
  if (pos + count > file->physicalLength) file->physicalLength = pos + count;
  return DAT_OK;
}

// Reads up to count bytes at pos; *got receives how many arrived.
int StreamRead(DatFile* file, DatPos pos, void* bytes, int count, int* got) {
  *got = 0;
  if (file->descriptor >= 0)
    return file->stream ? DescriptorRead(file, pos, bytes, count, got) : Fail(file, DAT_IO_ERROR);
  int status = StreamSeek(file, pos, kOpRead);
  if (status != DAT_OK) return status;
  size_t n = std::fread(bytes, 1, static_cast<size_t>(count), file->stream);
  file->lastOp = kOpRead;
  if (std::ferror(file->stream)) {
    std::clearerr(file->stream);
    return Fail(file, DAT_IO_ERROR);
  }
  file->streamPosition = pos + static_cast<DatPos>(n);
  *got = static_cast<int>(n);
  return DAT_OK;
}

int WritePage(DatFile* file, DatPage& page) {
  if (page.valid > 0) {
    int status = StreamWrite(file, page.offset, page.buffer, page.valid);
    if (status != DAT_OK) return status;
  }
  page.flags &= static_cast<std::uint16_t>(~DAT_PAGE_DIRTY);
  return DAT_OK;
}

// Moves the page at index from to its place in the table (offsets
// descending, free pages last); answers its new index.
int Reposition(DatFile* file, int from) {
  DatPage* pages = file->pages;
  const int count = file->pageCount;
  const DatPage moved = pages[from];
  for (int j = from; j < count - 1; ++j) pages[j] = pages[j + 1];
  int at = 0;
  while (at < count - 1 && pages[at].offset > moved.offset) ++at;
  for (int j = count - 1; j > at; --j) pages[j] = pages[j - 1];
  pages[at] = moved;
  return at;
}

// The page that holds pos, loaded when it is not in the table. writeEnd is
// the end of the write the page is wanted for (0 for a read).
int FindPage(DatFile* file, DatPos pos, int hint, DatPos writeEnd, int* index) {
  const DatPos size = file->pageSize;
  const DatPos offset = pos - pos % size;
  const int count = file->pageCount;
  DatPage* pages = file->pages;
  // Writes and reads run through the file in order: the page of the last
  // access is nearly always the one wanted again.
  if (file->lastPage < count && pages[file->lastPage].offset == offset) {
    *index = file->lastPage;
    return DAT_OK;
  }
  int i = 0;
  while (i < count && pages[i].offset > offset) ++i;
  if (i < count && pages[i].offset == offset) {
    *index = i;
    file->lastPage = static_cast<std::int16_t>(i);
    return DAT_OK;
  }

  // The victim: the lowest page, unless it is protected and an unprotected
  // one exists further up.
  int victim = count - 1;
  const std::uint16_t guard = ProtectedFlags(hint);
  if (pages[victim].offset >= 0 && (pages[victim].flags & guard)) {
    for (int j = count - 2; j >= 0; --j) {
      if (!(pages[j].flags & guard)) {
        victim = j;
        break;
      }
    }
  }
  DatPage& page = pages[victim];
  if (!page.buffer) {
    page.buffer = new (std::nothrow) unsigned char[static_cast<size_t>(size)];
    if (!page.buffer) {
      file->position = -1;
      return Fail(file, DAT_NO_MEMORY);
    }
  }
  if (page.offset >= 0 && (page.flags & DAT_PAGE_DIRTY)) {
    if (WritePage(file, page) != DAT_OK) {
      file->position = -1;
      return Fail(file, DAT_IO_ERROR);
    }
  }

  // Contents: what the stream holds of the page, unless the write that
  // wants it covers all of that anyway.
  DatPos limit = offset + size;
  if (limit > file->physicalLength) limit = file->physicalLength;
  int valid = 0;
  const bool covered = writeEnd > 0 && pos == offset && writeEnd >= limit;
  if (!covered && limit > offset) {
    int got = 0;
    if (StreamRead(file, offset, page.buffer, limit - offset, &got) != DAT_OK) {
      page.offset = -1;
      page.flags = 0;
      page.valid = 0;
      Reposition(file, victim);  // free pages stay at the end
      file->position = -1;
      return Fail(file, DAT_IO_ERROR);
    }
    valid = got;
  }
  page.offset = offset;
  page.flags = 0;
  page.valid = static_cast<std::int16_t>(valid);
  *index = Reposition(file, victim);
  file->lastPage = static_cast<std::int16_t>(*index);
  return DAT_OK;
}

// Marks a written page: the hint's flag moves to it (its former holders keep
// the "previous" flag) and it becomes dirty.
void MarkPage(DatFile* file, int index, int hint) {
  static constexpr struct {
    std::uint16_t flag, previous;
  } kRotation[] = {{DAT_PAGE_SWEEP, DAT_PAGE_SWEEP_PREV},
                   {DAT_PAGE_TIME, DAT_PAGE_TIME_PREV},
                   {DAT_PAGE_EXTENT, DAT_PAGE_EXTENT_PREV}};
  DatPage& page = file->pages[index];
  for (const auto& r : kRotation) {
    if (!(hint & r.flag) || (page.flags & r.flag)) continue;
    for (int j = 0; j < file->pageCount; ++j) {
      if (j == index) continue;
      std::uint16_t& f = file->pages[j].flags;
      if (f & r.flag)
        f = static_cast<std::uint16_t>((f & ~r.flag) | r.previous);
      else
        f = static_cast<std::uint16_t>(f & ~r.previous);
    }
    page.flags = static_cast<std::uint16_t>((page.flags | r.flag) & ~r.previous);
  }
  page.flags |= DAT_PAGE_DIRTY;
}

int WriteBytes(DatFile* file, const void* bytes, int count, int hint) {
  const DatPos start = file->position;
  const DatPos end = start + count;
  if (bytes) {
    if (file->pageCount == 0) {
      int status = StreamWrite(file, start, bytes, count);
      if (status != DAT_OK) return status;
    } else {
      const unsigned char* src = static_cast<const unsigned char*>(bytes);
      DatPos pos = start;
      while (pos < end) {
        int index = 0;
        int status = FindPage(file, pos, hint, end, &index);
        if (status != DAT_OK) return status;
        DatPage& page = file->pages[index];
        const int in = pos - page.offset;
        int n = file->pageSize - in;
        if (n > end - pos) n = end - pos;
        // Bytes skipped over inside the page read as zeros, as a hole in
        // the stream does.
        if (in > page.valid) std::memset(page.buffer + page.valid, 0, static_cast<size_t>(in - page.valid));
        std::memcpy(page.buffer + in, src, static_cast<size_t>(n));
        if (in + n > page.valid) page.valid = static_cast<std::int16_t>(in + n);
        MarkPage(file, index, hint);
        pos += n;
        src += n;
      }
    }
  }
  file->position = end;
  if (end > file->logicalLength) file->logicalLength = end;
  return DAT_OK;
}

// Room reserved at the end of the file and not written yet is made part of
// the stream as zeros, so that the stream is as long as the logical length.
int ExtendStream(DatFile* file) {
  if (!file->stream || file->physicalLength >= file->logicalLength) return DAT_OK;
  const unsigned char zero = 0;
  return StreamWrite(file, file->logicalLength - 1, &zero, 1);
}

void FreePages(DatFile* file) {
  if (file->pages) {
    for (int i = 0; i < file->pageCount; ++i) delete[] file->pages[i].buffer;
    delete[] file->pages;
    file->pages = nullptr;
  }
}

void FreeSections(DatFile* file) {
  if (file->sections) {
    for (int i = 0; i < kDatMaxSections; ++i) delete[] file->sections[i].blocks;
    delete[] file->sections;
    file->sections = nullptr;
  }
}

void FreeFile(DatFile* file) {
  DataReadStateFree(file->reading);
  FreePages(file);
  FreeSections(file);
  delete[] file->streamBuffer;
  delete file;
}

// Opens the file's stream in the given mode, with the large buffer when the
// file is being written (set before the stream's first use).
FILE* OpenStream(DatFile* file, const char* streamMode) {
  file->descriptor = -1;
  file->pendingRunCount = 0;
  file->writeOutFrom = 0;
  FILE* stream = gDat.hooks.open(file->path, streamMode, kShareWithReaders);
  if (!stream || !(file->mode & DAT_WRITE)) return stream;
  if (!file->streamBuffer) file->streamBuffer = new (std::nothrow) char[kWriteStreamBuffer];
  if (!file->streamBuffer) return stream;
  // Appended files keep the stream: its writes go to the end whatever the
  // position, as the stream's append mode asks.
  const int fd = (file->mode & DAT_APPEND) ? -1 : ::fileno(stream);
  if (fd >= 0)
    file->descriptor = fd;
  else
    std::setvbuf(stream, file->streamBuffer, _IOFBF, kWriteStreamBuffer);
  return stream;
}

DatPos StreamSize(FILE* stream) {
  if (::fseeko(stream, 0, SEEK_END) != 0) return -1;
  const off_t end = ::ftello(stream);
  if (end < 0) return -1;
  return static_cast<DatPos>(end);
}

// DAT_COPY_STATE: the writer state of the present section moves between
// two records (the live save keeps it in a record of its own meanwhile).
int CopyState(DatRequestBlock* request, DatFile* file) {
  const DatCopyState* copy = static_cast<const DatCopyState*>(request->data);
  if (!copy || !copy->source || !copy->destination) return DAT_REFUSED;
  int status = DatFlush(file, 0);
  if (status != DAT_OK) return status;
  const DatFile& from = *copy->source;
  DatFile& to = *copy->destination;
  if (&from != &to) {
    to.sectionCount = from.sectionCount;
    to.analogSlots = from.analogSlots;
    to.blockOpen = from.blockOpen;
    to.position = from.position;
    to.logicalLength = from.logicalLength;
    to.textColumn = from.textColumn;
    to.sectionStart = from.sectionStart;
    to.headerPos = from.headerPos;
    to.blockIndex = from.blockIndex;
    to.blockHeader = from.blockHeader;
    to.headerAnaRows = from.headerAnaRows;
    to.headerDigRows = from.headerDigRows;
    to.sweep = from.sweep;
    to.time = from.time;
    to.rows = from.rows;
    to.digital = from.digital;
    to.message = from.message;
    to.names = from.names;
    to.dnames = from.dnames;
  }
  copy->source->streamPosition = -1;
  copy->destination->streamPosition = -1;
  return DAT_OK;
}

}  // namespace

void DatSetStreamHooks(const DatStreamHooks& hooks) {
  gDat.hooks.open = hooks.open ? hooks.open : DefaultOpen;
  gDat.hooks.close = hooks.close ? hooks.close : DefaultClose;
}

void DatSetSizeLimit(DatPos bytes) {
  gDat.sizeLimit = bytes > 0 && bytes <= kDatMaxFileBytes ? bytes : kDatMaxFileBytes;
}

bool DatRoomFor(DatFile* file, DatPos bytes) {
  if (bytes >= 0 && file->logicalLength + bytes <= file->sizeLimit) return true;
  file->full = true;
  return false;
}

void DatSetPageOptions(int pageSizeOption, int pageCount) {
  gDat.pageSizeOption = pageSizeOption >= 0 && pageSizeOption <= 6 ? pageSizeOption : -1;
  gDat.pageCount = pageCount >= 0 && pageCount <= kMaxPageCount ? pageCount : -1;
}

DatFile* DatOpen(const char* path, unsigned mode) {
  if (!path) return nullptr;
  const size_t length = std::strlen(path);
  if (length == 0 || length > static_cast<size_t>(kPathChars)) return nullptr;
  const bool text = (mode & DAT_TEXT) != 0;
  const char* streamMode = nullptr;
  if (mode & DAT_APPEND)
    streamMode = text ? "at" : "ab";
  else if (mode & DAT_READ)
    streamMode = (mode & DAT_WRITE) ? "w+b" : "rb";
  else if (mode & DAT_WRITE)
    streamMode = "w+b";
  else if (mode & DAT_UPDATE)
    streamMode = "rb+";
  else
    return nullptr;

  DatFile* file = new (std::nothrow) DatFile();
  if (!file) return nullptr;
  std::memcpy(file->path, path, length + 1);
  file->mode = static_cast<std::uint16_t>(mode);
  file->sizeLimit = gDat.sizeLimit;
  struct rlimit fileLimit {};
  if (::getrlimit(RLIMIT_FSIZE, &fileLimit) == 0 && fileLimit.rlim_cur != RLIM_INFINITY &&
      fileLimit.rlim_cur < static_cast<rlim_t>(file->sizeLimit))
    file->sizeLimit = static_cast<DatPos>(fileLimit.rlim_cur);

  if ((mode & (DAT_READ | DAT_UPDATE)) || (text && (mode & DAT_APPEND))) {
    file->sections = new (std::nothrow) DatSectionEntry[kDatMaxSections]();
    if (!file->sections) {
      FreeFile(file);
      return nullptr;
    }
  }

  int pageSize = gDat.pageSizeOption >= 0 ? 256 << gDat.pageSizeOption : kDefaultPageSize;
  int pageCount = gDat.pageCount;
  if (pageCount >= 1 && pageCount <= 6) pageCount = 7;
  if (pageCount < 0) {
    const bool readOnly = (mode & DAT_READ) && !(mode & kWriteModes);
    pageCount = text ? 1 : readOnly ? 4 : 7;
  }
  if (text && pageSize <= 8192) pageSize *= 2;
  file->pageSize = static_cast<std::int16_t>(pageSize);
  file->pageCount = static_cast<std::int16_t>(pageCount);
  if (pageCount > 0) {
    file->pages = new (std::nothrow) DatPage[static_cast<size_t>(pageCount)]();
    if (!file->pages) {
      FreeFile(file);
      return nullptr;
    }
  }

  file->stream = OpenStream(file, streamMode);
  if (!file->stream) {
    FreeFile(file);
    return nullptr;
  }
  if ((mode & (DAT_READ | DAT_UPDATE)) || (text && (mode & DAT_APPEND))) {
    DatPos size = StreamSize(file->stream);
    if (size < 0) size = 0;
    file->logicalLength = size;
    file->physicalLength = size;
  }
  std::fseek(file->stream, 0, SEEK_SET);
  file->position = 0;
  file->streamPosition = 0;
  file->lastFlush = std::time(nullptr);
  return file;
}

int DatClose(DatFile* file) {
  if (!file) return DAT_REFUSED;
  int flushStatus = DAT_OK;
  if (file->mode & kWriteModes) flushStatus = DatFlush(file, 0);
  int closeStatus = DAT_OK;
  if (file->stream && gDat.hooks.close(file->stream) != 0) closeStatus = DAT_IO_ERROR;
  file->stream = nullptr;
  FreeFile(file);
  return flushStatus != DAT_OK ? flushStatus : closeStatus;
}

int DatWrite(DatFile* file, const void* bytes, int count, int hint) {
  if (!file || count < 0 || file->position < 0) return DAT_REFUSED;
  // Nothing goes past the file's size limit; whoever appends asks for the
  // room of a whole chunk first, so this only guards against a stray write.
  if (file->position + count > file->sizeLimit) {
    file->full = true;
    return DAT_REFUSED;
  }
  const char* text = static_cast<const char*>(bytes);
  const bool ruled = (hint & DAT_HINT_TEXT) && text && count > 0;
  if (ruled && text[0] != '\r' && text[0] != '\n' && file->textColumn != 0 &&
      file->textColumn + count >= kTextLineLimit) {
    int status = WriteBytes(file, "\r\n", 2, 0);
    if (status != DAT_OK) return status;
    file->textColumn = 1;
  }
  if (count == 0) return DAT_OK;
  int status = WriteBytes(file, bytes, count, hint);
  if (status != DAT_OK) return status;
  if (ruled) {
    int lf = count - 1;
    while (lf >= 0 && text[lf] != '\n') --lf;
    if (lf >= 0) {
      file->textColumn = static_cast<std::int16_t>(count - lf);
    } else {
      int column = (file->textColumn == 0 ? 1 : file->textColumn) + count;
      file->textColumn = static_cast<std::int16_t>(column > SHRT_MAX ? SHRT_MAX : column);
    }
  }
  return DAT_OK;
}

int DatRead(DatFile* file, void* bytes, int count) {
  if (!file || file->position < 0 || count <= 0) return DAT_REFUSED;
  const DatPos start = file->position;
  if (start + count > file->logicalLength) return DAT_REFUSED;
  const DatPos end = start + count;
  if (bytes) {
    unsigned char* dst = static_cast<unsigned char*>(bytes);
    if (file->pageCount == 0) {
      int got = 0;
      int status = StreamRead(file, start, dst, count, &got);
      if (status != DAT_OK) return status;
      // Room reserved but never written reads as zeros.
      if (got < count) std::memset(dst + got, 0, static_cast<size_t>(count - got));
    } else {
      DatPos pos = start;
      while (pos < end) {
        int index = 0;
        int status = FindPage(file, pos, 0, 0, &index);
        if (status != DAT_OK) return status;
        const DatPage& page = file->pages[index];
        const int in = pos - page.offset;
        int n = file->pageSize - in;
        if (n > end - pos) n = end - pos;
        int have = page.valid - in;
        if (have < 0) have = 0;
        if (have > n) have = n;
        if (have > 0) std::memcpy(dst, page.buffer + in, static_cast<size_t>(have));
        if (have < n) std::memset(dst + have, 0, static_cast<size_t>(n - have));
        pos += n;
        dst += n;
      }
    }
  }
  file->position = end;
  return DAT_OK;
}

int DatReadText(DatFile* file, char* buffer, int kind, int limit) {
  if (!file || !buffer || limit < 1 || (kind != 6 && kind != 7)) return DAT_REFUSED;
  int stored = 0;
  for (;;) {
    char c = 0;
    int status = DatRead(file, &c, 1);
    if (status != DAT_OK) {
      buffer[stored] = '\0';
      return status;
    }
    if (c == '\0') {
      buffer[stored] = '\0';
      return 0;
    }
    if (kind == 7 && c == ';') {
      buffer[stored] = '\0';
      return 1;
    }
    if (stored == limit - 1) {
      // No room: the character stays unread for the caller.
      --file->position;
      buffer[stored] = '\0';
      return DAT_REFUSED;
    }
    buffer[stored++] = c;
  }
}

int DatFlush(DatFile* file, unsigned flags) {
  if (!file) return DAT_REFUSED;
  file->lastFlush = std::time(nullptr);
  // Pages in ascending offsets, the one with the extent word in a pass of
  // its own after all others: on disk the extent never covers missing bytes.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      int status = ExtendStream(file);
      if (status != DAT_OK) return status;
    }
    for (int i = file->pageCount - 1; i >= 0; --i) {
      DatPage& page = file->pages[i];
      if (page.offset < 0 || !(page.flags & DAT_PAGE_DIRTY)) continue;
      if (flags != 0 && !(page.flags & flags)) continue;
      const bool extent = (page.flags & DAT_PAGE_EXTENT) != 0;
      if (extent != (pass == 1)) continue;
      int status = WritePage(file, page);
      if (status != DAT_OK) return status;
    }
  }
  if (file->descriptor >= 0 && FlushPending(file) != DAT_OK) return DAT_IO_ERROR;
  if (file->stream && std::fflush(file->stream) != 0) return Fail(file, DAT_IO_ERROR);
  return DAT_OK;
}

void DatSwapBytes(void* values, int width, int count) {
  if (!values || width < 2) return;
  unsigned char* p = static_cast<unsigned char*>(values);
  for (int i = 0; i < count; ++i, p += width) {
    for (int a = 0, b = width - 1; a < b; ++a, --b) {
      unsigned char t = p[a];
      p[a] = p[b];
      p[b] = t;
    }
  }
}

int DatReopen(int status, DatFile* file) {
  if (!file) return status != DAT_OK ? status : DAT_REFUSED;
  int result = DAT_OK;
  if (file->mode & kWriteModes) {
    result = DatFlush(file, 0);
  } else {
    for (int i = 0; i < file->pageCount; ++i) {
      file->pages[i].offset = -1;
      file->pages[i].flags = 0;
      file->pages[i].valid = 0;
    }
    if (file->sections) {
      for (int i = 0; i < kDatMaxSections; ++i) {
        DatSectionEntry& s = file->sections[i];
        s.start = s.index = s.extent = 0;
        if (s.blocks) std::memset(s.blocks, 0, sizeof(DatPos) * kDatMaxBlocks);
      }
    }
  }
  if (file->stream) gDat.hooks.close(file->stream);
  file->stream = OpenStream(file, (file->mode & (DAT_WRITE | DAT_UPDATE)) ? "rb+" : "rb");
  DatPos end = 0;
  if (file->stream) {
    end = StreamSize(file->stream);
    if (end < 0) end = 0;
  } else if (result == DAT_OK) {
    result = DAT_IO_ERROR;
  }
  file->streamPosition = file->stream ? end : -1;
  file->lastOp = kOpNone;
  file->logicalLength = end;
  file->physicalLength = end;
  file->lastFlush = std::time(nullptr);
  if (!file->stream) file->lastError = DAT_IO_ERROR;
  return status != DAT_OK ? status : result;
}

int DatRequest(DatRequestBlock* request, DatFile* file) {
  if (!request || !file) return DAT_REFUSED;
  if (request->kind < DAT_ANALOG_VALUE || request->kind > DAT_COPY_STATE) return DAT_REFUSED;
  request->status = DAT_OK;
  int status;
  if (request->action < 0)
    status = DAT_REFUSED;
  else if (request->kind == DAT_COPY_STATE)
    status = CopyState(request, file);
  else if (!(file->mode & kWriteModes))
    status = DAT_REFUSED;
  else if (!file->stream)
    status = Fail(file, DAT_IO_ERROR);
  else
    status = (file->mode & DAT_TEXT) ? DatTextRequest(request, file) : DatBinaryRequest(request, file);
  request->status = static_cast<std::int16_t>(status);
  return status;
}

int DatWriteAt(DatFile* file, DatPos pos, const void* bytes, int count, int hint) {
  file->position = pos;
  return DatWrite(file, bytes, count, hint);
}

int DatWriteWordAt(DatFile* file, DatPos pos, std::uint32_t value, int hint) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                  static_cast<unsigned char>(value >> 16),
                                  static_cast<unsigned char>(value >> 24)};
  return DatWriteAt(file, pos, bytes, 4, hint);
}
