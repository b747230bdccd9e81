// The paged read cache against a plain read of the same file: random
// positions and sizes under every page setup give the bytes the file holds
// there (the expected bytes are the test's own copy of what it wrote). Also
// the page table's limits, the reuse order of the pages, the one-byte reader,
// opening, pages marked dirty going back to the file, and the block and
// text writes (expected bytes worked out by hand from the CR LF rule).
#include "common/file_cache.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace {

// Deterministic bytes (a linear congruential sequence), so a failure can be
// replayed; every value 0 to 255 occurs, 0xFF included.
std::string Bytes(std::size_t n) {
  std::string s(n, '\0');
  std::uint32_t x = 12345;
  for (std::size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    s[i] = static_cast<char>((x >> 16) & 0xFF);
  }
  return s;
}

struct Random {
  std::uint32_t x;
  int Below(int n) {
    x = x * 1664525u + 1013904223u;
    return static_cast<int>((x >> 8) % static_cast<std::uint32_t>(n));
  }
};

class FileCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content = Bytes(50001);
    dir.write("work/data.bin", content);
    path = dir.win("work/data.bin");
  }
  kstv::testing::TestDir dir;
  std::string content;
  std::string path;
};

TEST_F(FileCacheTest, RandomReadsEqualAPlainRead) {
  struct Setup {
    int count;
    int size;  // 0: keep the size Open chose
  };
  // The open's own pages, one page, none (every read goes to the file),
  // many small pages, a few large ones, and sizes given by code.
  const Setup setups[] = {{-1, 0}, {1, 4096}, {0, 4096}, {127, 256}, {2, 16384}, {5, 1}, {3, 6}};
  for (const Setup& s : setups) {
    SCOPED_TRACE(testing::Message() << s.count << " pages of " << s.size);
    FileCache cache;
    ASSERT_EQ(cache.Open(path.c_str(), 0), 0);
    EXPECT_EQ(cache.m_length, static_cast<std::int32_t>(content.size()));
    if (s.count >= 0) ASSERT_EQ(cache.SetPages(s.count, s.size), 0);
    Random r{static_cast<std::uint32_t>(s.count * 31 + s.size)};
    for (int i = 0; i < 400; ++i) {
      const int at = r.Below(static_cast<int>(content.size()));
      int size = 1 + r.Below(i % 4 == 0 ? 9000 : 40);
      if (at + size > static_cast<int>(content.size())) size = static_cast<int>(content.size()) - at;
      std::string got(static_cast<std::size_t>(size), '\0');
      cache.m_position = at;
      ASSERT_EQ(cache.Read(got.data(), size, 0), 0) << at << " " << size;
      ASSERT_TRUE(got == content.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(size))) << at;
      ASSERT_EQ(cache.m_position, at + size);
    }
    // The one-byte reader from the start gives the whole file, then 0xFF
    // with the position left at the end.
    cache.m_position = 0;
    std::string all;
    for (std::size_t i = 0; i < content.size(); ++i) all += static_cast<char>(cache.NextByte());
    EXPECT_TRUE(all == content);
    EXPECT_EQ(cache.NextByte(), 0xFF);
    EXPECT_EQ(cache.m_position, static_cast<std::int32_t>(content.size()));
  }
}

// Reads that cannot be made answer -1 and leave the position.
TEST_F(FileCacheTest, ReadsOutsideTheFileAreRefused) {
  FileCache cache;
  ASSERT_EQ(cache.Open(path.c_str(), 0), 0);
  const int n = static_cast<int>(content.size());
  struct Case {
    std::int32_t at;
    int size;
  };
  for (const Case& c : {Case{n, 1}, Case{n - 2, 3}, Case{-1, 1}, Case{0, 0}, Case{5, -4}}) {
    SCOPED_TRACE(testing::Message() << c.at << " " << c.size);
    char buffer[8] = {};
    cache.m_position = c.at;
    EXPECT_EQ(cache.Read(buffer, c.size, 0), FileCache::kErrArgument);
    EXPECT_EQ(cache.m_position, c.at);
  }
  // A null buffer moves the position only.
  cache.m_position = 10;
  EXPECT_EQ(cache.Read(nullptr, 90, 0), 0);
  EXPECT_EQ(cache.m_position, 100);
  EXPECT_EQ(cache.NextByte(), static_cast<unsigned char>(content[100]));
}

TEST_F(FileCacheTest, ThePageTableTakesCountsUpTo127AndTheSevenSizes) {
  struct Case {
    int count;
    int size;
    int answer;
    int pageSize;  // afterwards
  };
  const Case cases[] = {
      {128, 4096, -1, 4096}, {-1, 4096, -1, 4096}, {3, 300, -1, 4096}, {3, 7, -1, 4096},  {3, 32768, -1, 4096},
      {3, 128, -1, 4096},    {127, 6, 0, 16384},   {1, 0, 0, 256},     {0, 4096, 0, 4096}, {2, 2048, 0, 2048},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " " << c.size);
    FileCache cache;
    ASSERT_EQ(cache.Open(path.c_str(), 0), 0);
    EXPECT_EQ(cache.SetPages(c.count, c.size), c.answer);
    EXPECT_EQ(cache.m_error, c.answer);
    EXPECT_EQ(cache.m_pageSize, c.pageSize);
    EXPECT_EQ(cache.m_pageCount, c.answer == 0 ? c.count : 3);
  }
}

// Three pages reading forward: the fourth page takes the buffer of the page
// of the lowest offset, and the records stay in descending order.
TEST_F(FileCacheTest, TheFourthPageReusesThePageOfTheLowestOffset) {
  FileCache cache;
  ASSERT_EQ(cache.Open(path.c_str(), 0), 0);
  ASSERT_EQ(cache.m_pageCount, 3);
  char byte = 0;
  for (int page = 0; page < 3; ++page) {
    cache.m_position = page * 4096;
    ASSERT_EQ(cache.Read(&byte, 1, 0), 0);
  }
  EXPECT_EQ(cache.m_pages[0].offset, 8192);
  EXPECT_EQ(cache.m_pages[1].offset, 4096);
  EXPECT_EQ(cache.m_pages[2].offset, 0);
  unsigned char* lowest = cache.m_pages[2].data;
  cache.m_position = 3 * 4096;
  ASSERT_EQ(cache.Read(&byte, 1, 0), 0);
  EXPECT_EQ(byte, content[3 * 4096]);
  EXPECT_EQ(cache.m_pages[0].offset, 12288);
  EXPECT_EQ(cache.m_pages[0].data, lowest);
  EXPECT_EQ(cache.m_pages[1].offset, 8192);
  EXPECT_EQ(cache.m_pages[2].offset, 4096);
  EXPECT_EQ(cache.m_currentPage, 0);
  // The last page holds only the file's rest.
  cache.m_position = 49152;
  ASSERT_EQ(cache.Read(&byte, 1, 0), 0);
  EXPECT_EQ(cache.m_pages[0].offset, 49152);
  EXPECT_EQ(cache.m_pages[0].length, 50001 - 49152);
}

TEST_F(FileCacheTest, OpeningSetsUpThePagesByTheFlags) {
  FileCache cache;
  // No path given and none held.
  EXPECT_EQ(cache.Open(nullptr, 0), FileCache::kErrArgument);
  EXPECT_EQ(cache.Open("", 0), FileCache::kErrArgument);
  EXPECT_TRUE(cache.m_path.empty());
  struct Case {
    int flags;
    int pages;
  };
  for (const Case& c : {Case{0, 3}, Case{FileCache::kOpenOnePage, 1}, Case{FileCache::kOpenWrite1, 4},
                        Case{FileCache::kOpenWrite2 | FileCache::kOpenOnePage, 1}}) {
    SCOPED_TRACE(c.flags);
    ASSERT_EQ(cache.Open(path.c_str(), c.flags), 0);
    EXPECT_EQ(cache.m_pageCount, c.pages);
    EXPECT_EQ(cache.m_pageSize, 4096);
    EXPECT_EQ(cache.m_position, 0);
    EXPECT_EQ(cache.m_length, 50001);
    EXPECT_EQ(cache.m_mode, (c.flags & 3 ? FileCache::kModeWritable : 0) | (c.flags & 0xC000));
  }
  // The held path is opened again; a file that is not there leaves no
  // pages; the held path then is the missing one.
  cache.m_position = 77;
  EXPECT_EQ(cache.Open(nullptr, 0), 0);
  EXPECT_EQ(cache.m_position, 0);
  EXPECT_EQ(cache.NextByte(), static_cast<unsigned char>(content[0]));
  const std::string missing = dir.win("work/none.bin");
  EXPECT_EQ(cache.Open(missing.c_str(), 0), FileCache::kErrFile);
  EXPECT_EQ(cache.m_error, FileCache::kErrFile);
  EXPECT_EQ(cache.m_pageCount, 0);
  EXPECT_EQ(cache.m_file, nullptr);
  EXPECT_EQ(cache.NextByte(), 0xFF);
  // Creating empties the file.
  EXPECT_EQ(cache.Open(path.c_str(), FileCache::kOpenWrite1 | FileCache::kOpenCreate), 0);
  EXPECT_EQ(cache.m_length, 0);
  EXPECT_EQ(cache.Close(), 0);
  EXPECT_EQ(dir.read("work/data.bin"), "");
}

// Pages the writers mark dirty go back to the file when the cache flushes,
// when their page is reused and when it closes; a write that does not reach
// the disk is answered.
TEST_F(FileCacheTest, DirtyPagesGoBackToTheFile) {
  {
    FileCache cache;
    ASSERT_EQ(cache.Open(path.c_str(), FileCache::kOpenWrite1 | FileCache::kOpenOnePage), 0);
    char byte = 0;
    cache.m_position = 5000;
    ASSERT_EQ(cache.Read(&byte, 1, 0), 0);
    cache.m_pages[0].data[5000 - 4096] = 'A';
    cache.m_pages[0].flags |= FileCache::kPageDirty;
    EXPECT_EQ(cache.FlushDirty(), 0);
    EXPECT_EQ(cache.m_pages[0].flags & FileCache::kPageDirty, 0u);
    content[5000] = 'A';
    EXPECT_TRUE(dir.read("work/data.bin") == content);
    // The one page is reused for another offset: the dirty one goes first.
    cache.m_pages[0].data[0] = 'B';  // file byte 4096, the page's first
    cache.m_pages[0].flags |= FileCache::kPageDirty;
    cache.m_position = 100;
    ASSERT_EQ(cache.Read(&byte, 1, 0), 0);
    EXPECT_EQ(byte, content[100]);
    content[4096] = 'B';
    EXPECT_TRUE(dir.read("work/data.bin") == content);
  }
  {
    // A new file: a page set up without reading, up to the range's end,
    // goes back on close and raises the high water.
    FileCache cache;
    const std::string fresh = dir.win("work/fresh.bin");
    ASSERT_EQ(cache.Open(fresh.c_str(), FileCache::kOpenWrite2 | FileCache::kOpenCreate), 0);
    const int index = cache.LoadPage(0, 10, 0);
    ASSERT_GE(index, 0);
    EXPECT_EQ(cache.m_pages[index].length, 10);
    std::memcpy(cache.m_pages[index].data, "0123456789", 10);
    cache.m_pages[index].flags |= FileCache::kPageDirty;
    EXPECT_EQ(cache.FlushDirty(), 0);
    EXPECT_EQ(cache.m_highWater, 10);
    cache.m_pages[index].data[3] = 'x';
    cache.m_pages[index].flags |= FileCache::kPageDirty;
    EXPECT_EQ(cache.Close(), 0);
    EXPECT_EQ(dir.read("work/fresh.bin"), "012x456789");
  }
  {
    // /dev/full refuses every byte that reaches it (a full disk).
    ASSERT_EQ(symlink("/dev/full", dir.host("work/full").c_str()), 0);
    FileCache cache;
    const std::string full = dir.win("work/full");
    ASSERT_EQ(cache.Open(full.c_str(), FileCache::kOpenWrite1), 0);
    const int index = cache.LoadPage(0, 4, 0);
    ASSERT_GE(index, 0);
    std::memcpy(cache.m_pages[index].data, "lost", 4);
    cache.m_pages[index].flags |= FileCache::kPageDirty;
    EXPECT_EQ(cache.Close(), FileCache::kErrFile);
    EXPECT_EQ(cache.m_error, FileCache::kErrFile);
  }
}

// The writes with pages of 256 bytes, with the default pages and straight to
// the file: random blocks written over a copy of the file give the copy's
// bytes after closing, and null data only moves the position.
TEST_F(FileCacheTest, BlockWritesLandWhereAPlainCopyPutsThem) {
  for (int pages : {0, 1, 4}) {
    SCOPED_TRACE(pages);
    dir.write("work/data.bin", content);
    std::string expected = content;
    FileCache cache;
    ASSERT_EQ(cache.Open(path.c_str(), FileCache::kOpenWrite1), 0);
    ASSERT_EQ(cache.SetPages(pages, 256), 0);
    Random random{static_cast<std::uint32_t>(7 + pages)};
    for (int i = 0; i < 200; ++i) {
      const int at = random.Below(60000);
      const int size = 1 + random.Below(700);
      const std::string block = Bytes(static_cast<std::size_t>(size + i)).substr(static_cast<std::size_t>(i));
      cache.m_position = at;
      if (i % 10 == 9) {
        ASSERT_EQ(cache.Write(nullptr, size, 0), 0);
      } else {
        ASSERT_EQ(cache.Write(block.data(), size, 0), 0);
        if (expected.size() < static_cast<std::size_t>(at + size)) expected.resize(static_cast<std::size_t>(at + size), '\0');
        expected.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(size), block);
      }
      EXPECT_EQ(cache.m_position, at + size);
    }
    // Null data past the data's end writes no bytes there.
    EXPECT_EQ(cache.Close(), 0);
    const std::string got = dir.read("work/data.bin");
    ASSERT_GE(got.size(), expected.size());
    EXPECT_TRUE(got.substr(0, expected.size()) == expected);
  }
}

TEST_F(FileCacheTest, TextWritesEndLinesWithCrLfAndWrapBeforeTheWidth) {
  struct Case {
    int width;
    int column;
    const char* text;
    const char* bytes;
    int columnAfter;
  };
  const Case cases[] = {
      {0, 0, "a\nb", "a\r\nb", 0},
      {10, 8, "xyz", "\r\nxyz", 3},
      {10, 8, "\nxyz", "\r\nxyz", 3},          // begins with a line end: none added
      {10, 8, "xy", "xy", 10},                 // exactly the width still fits
      {10, 2, "0123456789abc", "\r\n0123456789abc", 13},  // never split inside
      {0, 0, "", "", 0},
  };
  for (int pages : {0, 4}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.text) + " pages " + std::to_string(pages));
      FileCache cache;
      const std::string out = dir.win("work/text.txt");
      ASSERT_EQ(cache.Open(out.c_str(), FileCache::kOpenWrite1 | FileCache::kOpenCreate), 0);
      ASSERT_EQ(cache.SetPages(pages, 4096), 0);
      cache.m_lineWidth = c.width;
      cache.m_column = c.column;
      EXPECT_EQ(cache.WriteText(c.text, 0), 0);
      EXPECT_EQ(cache.m_position, static_cast<int>(std::strlen(c.bytes)));
      EXPECT_EQ(cache.m_column, c.columnAfter);
      EXPECT_EQ(cache.Close(), 0);
      EXPECT_EQ(dir.read("work/text.txt"), c.bytes);
    }
  }
  // A long text crosses pages and the converter's chunks whole.
  std::string lines;
  std::string expected;
  for (int i = 0; i < 500; ++i) {
    lines += "line " + std::to_string(i) + "\n";
    expected += "line " + std::to_string(i) + "\r\n";
  }
  FileCache cache;
  const std::string out = dir.win("work/long.txt");
  ASSERT_EQ(cache.Open(out.c_str(), FileCache::kOpenWrite1 | FileCache::kOpenCreate), 0);
  ASSERT_EQ(cache.SetPages(2, 256), 0);
  EXPECT_EQ(cache.WriteText(lines.c_str(), 0), 0);
  EXPECT_EQ(cache.Close(), 0);
  EXPECT_TRUE(dir.read("work/long.txt") == expected);
}

TEST_F(FileCacheTest, AFullDiskFailsTheWriteThatReachesIt) {
  // /dev/full refuses every byte (ENOSPC): without pages the write that
  // reaches the stream or its flush fails; with pages the write-back does.
  ASSERT_EQ(symlink("/dev/full", dir.host("work/full").c_str()), 0);
  const std::string full = dir.win("work/full");
  const std::string big(70000, 'x');
  {
    FileCache cache;
    ASSERT_EQ(cache.Open(full.c_str(), FileCache::kOpenWrite1), 0);
    ASSERT_EQ(cache.SetPages(0, 4096), 0);
    EXPECT_EQ(cache.WriteText(big.c_str(), 0), FileCache::kErrFile);
    EXPECT_EQ(cache.m_filePosition, -1);
    EXPECT_EQ(cache.m_lastTransfer, FileCache::kTransferNone);
  }
  {
    FileCache cache;
    ASSERT_EQ(cache.Open(full.c_str(), FileCache::kOpenWrite1), 0);
    ASSERT_EQ(cache.SetPages(1, 256), 0);
    // The pages go back when they are reused and on close; the stream's
    // buffer may hold the first ones, its flush on close fails at the last.
    cache.Write(big.data(), 600, 0);
    EXPECT_EQ(cache.Close(), FileCache::kErrFile);
  }
}

}  // namespace
