#include "common/file_cache.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "common/managedfile.h"
#include "common/pathname.h"

FileCache::~FileCache() { Close(); }

void FileCache::FreePages() {
  if (m_pages != nullptr) {
    for (int i = 0; i < m_pageCount; ++i) delete[] m_pages[i].data;
    delete[] m_pages;
  }
  m_pages = nullptr;
  m_pageCount = 0;
  m_currentPage = -1;
}

int FileCache::SeekFor(std::int32_t offset, int kind) {
  if (m_filePosition == offset && m_lastTransfer == kind) return 0;
  if (m_file == nullptr || m_file->Seek(offset, SEEK_SET) != 0) {
    m_filePosition = -1;
    return kErrFile;
  }
  m_filePosition = offset;
  return 0;
}

int FileCache::WriteBack(FileCachePage& page) {
  if (SeekFor(page.offset, kTransferWrite) != 0) return kErrFile;
  if (page.length > 0 && m_file->Write(page.data, 1, static_cast<size_t>(page.length)) != 0) {
    m_filePosition = -1;
    return kErrFile;
  }
  m_filePosition = page.offset + page.length;
  m_lastTransfer = kTransferWrite;
  if (m_filePosition > m_highWater) m_highWater = m_filePosition;
  page.flags &= ~kPageDirty;
  return 0;
}

int FileCache::FlushDirty() {
  for (int i = 0; i < m_pageCount; ++i)
    if ((m_pages[i].flags & kPageDirty) && WriteBack(m_pages[i]) != 0) return m_error = kErrFile;
  if (m_file != nullptr && Writable() && m_file->Flush() != 0) return m_error = kErrFile;
  return 0;
}

int FileCache::Close() {
  int rc = 0;
  if (Writable() && FlushDirty() != 0) rc = kErrFile;
  FreePages();
  if (m_file != nullptr) {
    if (m_file->Close() != 0) rc = kErrFile;
    delete m_file;
    m_file = nullptr;
  }
  if (rc != 0) m_error = rc;
  return rc;
}

int FileCache::SetPages(int count, int size) {
  if (count < 0 || count > kMaxPages) return m_error = kErrArgument;
  if (size >= 0 && size <= 6) size = 256 << size;
  bool known = false;
  for (int s = 256; s <= 16384; s <<= 1) known = known || size == s;
  if (!known) return m_error = kErrArgument;
  m_error = 0;
  if (Writable() && FlushDirty() != 0) {
    FreePages();
    return m_error = kErrFile;
  }
  FreePages();
  m_pageSize = size;
  if (count == 0) return 0;
  m_pages = new (std::nothrow) FileCachePage[static_cast<size_t>(count)];
  if (m_pages == nullptr) return m_error = kErrMemory;
  m_pageCount = count;
  return 0;
}

int FileCache::Open(const char* path, int flags) {
  std::string wanted = (path != nullptr && path[0] != '\0') ? std::string(path) : m_path;
  if (wanted.empty()) return kErrArgument;
  Close();
  m_path = wanted;
  m_position = 0;
  m_filePosition = -1;
  m_length = 0;
  m_highWater = 0;
  m_lastTransfer = kTransferNone;
  m_error = 0;
  const bool writes = (flags & (kOpenWrite1 | kOpenWrite2)) != 0;
  m_mode = (writes ? kModeWritable : 0) | (flags & kOpenKeptBits);
  const int count = (flags & kOpenOnePage) ? 1 : (writes ? 4 : 3);
  if (SetPages(count, kDefaultPageSize) != 0) return m_error;
  const char* mode = !writes ? "rb" : ((flags & kOpenCreate) ? "w+b" : "r+b");
  m_file = new (std::nothrow) CManagedFile(CPathName(m_path.c_str()), mode);
  if (m_file == nullptr || m_file->m_state == MF_STATE_FAILED) {
    delete m_file;
    m_file = nullptr;
    FreePages();
    m_mode = 0;
    return m_error = kErrFile;
  }
  long end = 0;
  if (m_file->Seek(0, SEEK_END) != 0 || m_file->Tell(&end) != 0 || end < 0) end = 0;
  m_length = static_cast<std::int32_t>(end);
  m_highWater = m_length;
  if (m_file->Seek(0, SEEK_SET) == 0) m_filePosition = 0;
  return 0;
}

int FileCache::Reorder(int index) {
  FileCachePage moved = m_pages[index];
  // Take it out, then put it in before the first entry of a lower offset
  // (free pages, offset -1, come last).
  for (int i = index; i + 1 < m_pageCount; ++i) m_pages[i] = m_pages[i + 1];
  int at = 0;
  while (at < m_pageCount - 1 && m_pages[at].offset > moved.offset) ++at;
  for (int i = m_pageCount - 1; i > at; --i) m_pages[i] = m_pages[i - 1];
  m_pages[at] = moved;
  return at;
}

int FileCache::LoadPage(std::int32_t offset, int size, int flags) {
  if (m_pageCount == 0 || offset < 0) return m_error = kErrArgument;
  const int index = m_pageCount - 1;
  FileCachePage& page = m_pages[index];
  if (page.data == nullptr) {
    page.data = new (std::nothrow) unsigned char[static_cast<size_t>(m_pageSize)];
    if (page.data == nullptr) return m_error = kErrMemory;
  }
  if ((page.flags & kPageDirty) && WriteBack(page) != 0) return m_error = kErrFile;
  // The page's data ends at the page's end or at the end of the file's data.
  std::int32_t dataEnd = offset + m_pageSize;
  if (dataEnd > m_highWater) dataEnd = m_highWater;
  const std::int32_t wantedEnd = offset + (size < m_pageSize ? size : m_pageSize);
  std::int32_t length = 0;
  if ((flags & kLoadMustRead) || offset < m_position || wantedEnd < dataEnd) {
    length = dataEnd > offset ? dataEnd - offset : 0;
    if (length > 0) {
      size_t got = 0;
      if (SeekFor(offset, kTransferRead) != 0 ||
          m_file->Read(page.data, 1, static_cast<size_t>(length), &got) != 0 ||
          got != static_cast<size_t>(length)) {
        m_filePosition = -1;
        page.offset = -1;
        page.length = 0;
        page.flags = 0;
        return m_error = kErrFile;
      }
      m_filePosition = offset + length;
      m_lastTransfer = kTransferRead;
    }
  } else {
    length = wantedEnd > offset ? wantedEnd - offset : 0;
  }
  page.offset = offset;
  page.length = length;
  page.flags = 0;
  m_currentPage = Reorder(index);
  return m_currentPage;
}

int FileCache::DirectRead(void* buffer, int size) {
  size_t got = 0;
  if (SeekFor(m_position, kTransferRead) != 0 ||
      m_file->Read(buffer, 1, static_cast<size_t>(size), &got) != 0 || got != static_cast<size_t>(size)) {
    m_filePosition = -1;
    return m_error = kErrFile;
  }
  m_position += size;
  m_filePosition = m_position;
  m_lastTransfer = kTransferRead;
  return 0;
}

int FileCache::Read(void* buffer, int size, int flags) {
  if (m_position < 0 || size < 1 || static_cast<std::int64_t>(m_position) + size > m_length)
    return m_error = kErrArgument;
  if (buffer == nullptr) {
    m_position += size;
    return 0;
  }
  if (m_pageCount == 0) return DirectRead(buffer, size);
  auto* out = static_cast<unsigned char*>(buffer);
  int remaining = size;
  while (remaining > 0) {
    const std::int32_t aligned = m_position - m_position % m_pageSize;
    int index = 0;
    while (index < m_pageCount && m_pages[index].offset > aligned) ++index;
    if (index == m_pageCount || m_pages[index].offset != aligned) {
      index = LoadPage(aligned, remaining, flags | kLoadMustRead);
      if (index < 0 || m_pages[index].offset != aligned) {
        m_position = -1;
        return m_error = kErrFile;
      }
    }
    const FileCachePage& page = m_pages[index];
    int available = page.length - (m_position - page.offset);
    if (available <= 0) {
      // The file is shorter than it was when it was opened.
      m_position = -1;
      return m_error = kErrFile;
    }
    if (available > remaining) available = remaining;
    std::memcpy(out, page.data + (m_position - page.offset), static_cast<size_t>(available));
    out += available;
    m_position += available;
    remaining -= available;
    m_currentPage = index;
  }
  return 0;
}

int FileCache::DirectWrite(const void* data, int size) {
  if (m_file == nullptr || SeekFor(m_position, kTransferWrite) != 0 ||
      (data != nullptr && m_file->Write(data, 1, static_cast<size_t>(size)) != 0)) {
    m_filePosition = -1;
    m_lastTransfer = kTransferNone;
    return m_error = kErrFile;
  }
  m_position += size;
  if (data == nullptr) {
    // The stream stays where the seek left it.
    m_lastTransfer = kTransferNone;
  } else {
    m_filePosition = m_position;
    m_lastTransfer = kTransferWrite;
  }
  return 0;
}

int FileCache::Write(const void* data, int size, int flags) {
  if (size == 0) return 0;
  if (size < 0 || m_position < 0) return m_error = kErrArgument;
  const auto* in = static_cast<const unsigned char*>(data);
  if (m_pageCount == 0) {
    if (DirectWrite(data, size) != 0) return m_error;
  } else {
    int remaining = size;
    while (remaining > 0) {
      const std::int32_t base = m_position - m_position % m_pageSize;
      // Pages stand in descending order of offset, free ones (-1) last.
      int index = 0;
      while (index < m_pageCount - 1 && m_pages[index].offset > base) ++index;
      if (m_pages[index].offset != base) {
        index = LoadPage(base, remaining, flags | kLoadForWrite);
        if (index < 0) return m_error;
        if (m_pages[index].offset != base) {
          m_position = -1;
          return m_error = kErrFile;
        }
      }
      FileCachePage& page = m_pages[index];
      const std::int32_t at = m_position - page.offset;
      int count = m_pageSize - at;
      if (count > remaining) count = remaining;
      // Bytes between the page's data and these are a hole in the file:
      // zeros, never what the buffer held before (null data leaves a hole
      // too).
      if (page.length < at + count) {
        const std::int32_t from = page.length;
        const std::int32_t to = in != nullptr ? at : at + count;
        if (from < to) std::memset(page.data + from, 0, static_cast<size_t>(to - from));
      }
      if (in != nullptr) {
        std::memcpy(page.data + at, in, static_cast<size_t>(count));
        in += count;
        page.flags |= kPageDirty | static_cast<std::uint32_t>(flags);
      }
      if (at + count > page.length) page.length = at + count;
      m_position += count;
      remaining -= count;
      m_currentPage = index;
    }
    // The high water is the end of the data in the file: it rises when
    // these pages go back (the page loader reads up to it).
    return 0;
  }
  if (m_position > m_highWater) m_highWater = m_position;
  return 0;
}

int FileCache::WriteText(const char* text, int flags) {
  if (text == nullptr) return m_error = kErrArgument;
  m_error = 0;
  const size_t length = std::strlen(text);
  if (m_lineWidth > 0 && text[0] != '\n' && static_cast<size_t>(m_column) + length > static_cast<size_t>(m_lineWidth)) {
    if (Write("\r\n", 2, flags) != 0) return m_error;
    m_column = 0;
  }
  // Converted in chunks, each written (and checked) as one block.
  char chunk[512];
  int used = 0;
  for (size_t i = 0; i < length; ++i) {
    if (used + 2 > static_cast<int>(sizeof chunk)) {
      if (Write(chunk, used, flags) != 0) return m_error;
      used = 0;
    }
    if (text[i] == '\n') {
      chunk[used++] = '\r';
      chunk[used++] = '\n';
      m_column = 0;
    } else {
      chunk[used++] = text[i];
      if (m_lineWidth > 0) ++m_column;
    }
  }
  if (used > 0 && Write(chunk, used, flags) != 0) return m_error;
  return m_error;
}
