// A paged read cache in front of a managed file: a few pages of the file
// kept in memory, so that a reader taking its input byte by byte calls into
// the file only when it leaves the page it stands in. The page records also
// carry a dirty mark, which the writers built on the cache set; every page
// that carries it is written back before its page is reused, before the
// page table changes and when the cache closes.
//
// Every operation answers 0 or an error, which it also keeps in m_error:
// -1 a bad argument, -2 out of memory, -3 a file error.
#pragma once

#include <cstdint>
#include <string>

class CManagedFile;

// One page of the cache.
struct FileCachePage {
  // Bytes of the page (page size of them; allocated on first use), or null.
  unsigned char* data = nullptr;
  // The file offset of the page's first byte; -1: the page is free.
  std::int32_t offset = -1;
  // Valid bytes from offset on.
  std::int32_t length = 0;
  std::uint32_t flags = 0;  // kPageDirty
};

class FileCache {
 public:
  // Open flags: either write bit makes the cache writable; with kOpenCreate
  // as well the file is created or emptied. kOpenOnePage keeps a single
  // page (readers that go forward once).
  static constexpr int kOpenWrite1 = 0x1;
  static constexpr int kOpenWrite2 = 0x2;
  static constexpr int kOpenCreate = 0x200;
  static constexpr int kOpenOnePage = 0x4000;
  // The bits of the open flags the mode keeps besides kModeWritable.
  static constexpr int kOpenKeptBits = 0xC000;
  static constexpr int kModeWritable = 0x2;
  // LoadPage flag: the page is read from the file whatever range is asked.
  static constexpr int kLoadMustRead = 0x1;
  // LoadPage flag the writers add: the page is brought in to be written.
  static constexpr int kLoadForWrite = 0x2;
  static constexpr std::uint32_t kPageDirty = 0x8;
  // The most pages and the page sizes (256 shifted left by 0 to 6).
  static constexpr int kMaxPages = 127;
  static constexpr int kDefaultPageSize = 4096;
  // Values of m_lastTransfer.
  static constexpr int kTransferNone = 0;
  static constexpr int kTransferWrite = 2;
  static constexpr int kTransferRead = 4;
  // Errors.
  static constexpr int kErrArgument = -1;
  static constexpr int kErrMemory = -2;
  static constexpr int kErrFile = -3;

  FileCache() = default;
  // Closes what is open (Close).
  ~FileCache();
  FileCache(const FileCache&) = delete;
  FileCache& operator=(const FileCache&) = delete;

  // Opens path (null or empty: the path the cache holds again; -1 and
  // nothing changed when it holds none). What was open is closed first
  // (dirty pages written back), every member reset (position 0); then the
  // pages: one with kOpenOnePage, else three for reading and four when a
  // write bit is given, of 4096 bytes. The stream opens "rb" for reading,
  // "w+b" with a write bit and kOpenCreate, "r+b" with a write bit alone.
  // A file that cannot be opened leaves no pages and answers -3.
  int Open(const char* path, int flags);
  // The page table anew: count 0 to 127 (0: no pages, every read goes to
  // the file), size a code 0 to 6 (256 shifted left by it) or one of the
  // sizes 256 .. 16384; anything else answers -1 with nothing changed. The
  // pages there are written back (writable cache: a failure answers -3 and
  // leaves no pages) and freed first.
  int SetPages(int count, int size);
  // Copies size bytes from the position on into buffer (null: the position
  // only advances) and advances the position. -1 with nothing changed when
  // the position is negative, size below 1 or the bytes pass the length;
  // -3 when the file fails (the position becomes -1). flags go on to
  // LoadPage.
  int Read(void* buffer, int size, int flags);
  // Makes the page of a page-aligned offset, for the range offset ..
  // offset + size, from the page reused last (a free one, else the one of
  // the lowest offset; a dirty one written back first): read from the file
  // with kLoadMustRead, when offset lies before the position or the range
  // ends before the page's data would; otherwise set up unread, up to the
  // range's end. The page's index (the current page), or -1, -2, -3.
  int LoadPage(std::int32_t offset, int size, int flags);
  // Writes back every dirty page, raising the high water, and flushes the
  // stream: 0 or -3.
  int FlushDirty();
  // Writes back (writable cache), frees the pages, closes and deletes the
  // managed file; the path stays. 0, or -3 when writing back or closing
  // failed.
  int Close();
  // Writes size bytes of data at the position and advances it (null data:
  // the position advances through the same page and seek steps, nothing is
  // copied or marked changed). With pages the bytes go into the page of
  // their offset (brought in with flags | kLoadForWrite when absent),
  // marked dirty plus flags; without pages straight to the file after a
  // seek when the stream stands elsewhere. 0, the page loader's error, or
  // -3 when a page could not be had at its offset (position -1) or the
  // seek or write failed.
  int Write(const void* data, int size, int flags);
  // Writes a NUL-ended text as Write does, every line feed as CR LF. With
  // a line width set, a text that does not begin with a line feed and
  // would pass the width at the current column is put on a new line first
  // (never split). Every byte's write is checked. The last error (0: done).
  int WriteText(const char* text, int flags);

  // The byte at the position, the position advanced; 0xFF when the read
  // fails (a file byte 0xFF reads the same: the readers take it as their
  // end mark). Inside the current page this takes the byte straight from
  // it.
  unsigned char NextByte() {
    if (m_currentPage >= 0 && m_position >= 0) {
      const FileCachePage& page = m_pages[m_currentPage];
      if (page.offset >= 0 && m_position >= page.offset && m_position < page.offset + page.length)
        return page.data[m_position++ - page.offset];
    }
    unsigned char byte = 0xFF;
    Read(&byte, 1, 0);
    return byte;
  }

  // The file's path (empty: none yet).
  std::string m_path;
  CManagedFile* m_file = nullptr;
  // The read position; -1 after a failed read.
  std::int32_t m_position = 0;
  // Where the stream stands after the last transfer; -1: seek first.
  std::int32_t m_filePosition = -1;
  // The file's length when it was opened.
  std::int32_t m_length = 0;
  // The largest end of data known: the length, raised by write-backs.
  std::int32_t m_highWater = 0;
  // The page records in descending order of offset, free pages last.
  FileCachePage* m_pages = nullptr;
  int m_pageCount = 0;
  int m_pageSize = kDefaultPageSize;
  int m_currentPage = -1;
  int m_lastTransfer = kTransferNone;
  int m_mode = 0;
  int m_error = 0;
  // WriteText's column limit (0: no wrapping) and the characters written
  // since the last line end (counted while a limit is set).
  int m_lineWidth = 0;
  int m_column = 0;

 private:
  bool Writable() const { return (m_mode & kModeWritable) != 0; }
  // Frees the page buffers and records.
  void FreePages();
  // Writes page back to the file: 0 or -3.
  int WriteBack(FileCachePage& page);
  // The page at index moved to its place in the descending order: its new
  // index.
  int Reorder(int index);
  int DirectRead(void* buffer, int size);
  int DirectWrite(const void* data, int size);
  // Moves the stream to offset unless it stands there after a transfer of
  // kind: 0 or -3.
  int SeekFor(std::int32_t offset, int kind);
};
