// The file object underneath the requests: the page cache against direct
// stream access, the flush order, reads, the text line rule, refusals and the
// live save (writer-state copy and reopen).
#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/types.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/testdir.h"
#include "simulator/datafile/datfile.h"
#include "simulator/datafile/tests/datfile_testutil.h"

using namespace dattest;

namespace {
namespace datfile_test {

class DatFileTest : public ::testing::Test {
 protected:
  kstv::testing::TestDir dir;
  void SetUp() override {
    DatSetPageOptions(-1, -1);
    DatSetStreamHooks(DatStreamHooks{});
  }
  void TearDown() override {
    DatSetPageOptions(-1, -1);
    DatSetStreamHooks(DatStreamHooks{});
  }
};

// A run's worth of requests: a transient section whose rows (37 f32 slots,
// 1489-byte "A" chunks) cross page boundaries, with names, digital rows and
// messages, then a nested DC sweep in blocks. Stops at the first failure.
int WriteScenario(DatFile* f) {
  Header tran("Transient Analysis", 37, 1, "Time");
  tran.h.dataType = 2;
  tran.h.digitalColumns = 2;
  int st = BeginSection(f, tran);
  std::vector<std::vector<std::string>> names = {{"Time"}};
  for (int v = 0; v < 37; ++v) names.push_back({"V(" + std::to_string(v) + ")"});
  if (st == 0) st = WriteNames(f, DAT_ANALOG_NAMES, names);
  if (st == 0) st = WriteNames(f, DAT_DIGITAL_NAMES, {{"A"}, {"U1:Y", "B"}});
  for (int r = 0; r < 25 && st == 0; ++r) {
    std::vector<double> values;
    for (int v = 0; v < 37; ++v) values.push_back(r * 100 + v + 0.25);
    st = WriteRow(f, r * 1e-6, values);
    if (st == 0 && r % 4 == 0) st = WriteDigitalRow(f, r * 1e-6, {{1, 63, static_cast<std::uint8_t>(r % 5), 0}, {2, 0, 1, 0}});
    if (st == 0 && r % 9 == 0) {
      const std::int16_t flag = 1;
      const double t = r * 1e-6;
      DatMessageRecord rec;
      rec.type = DAT_VALUE_REAL;
      rec.key = "Time";
      rec.value = &t;
      st = Req(f, DAT_MESSAGE, 1, &flag);
      if (st == 0) st = Req(f, DAT_MESSAGE, 2, &rec);
      if (st == 0) st = Req(f, DAT_MESSAGE, 3, nullptr);
    }
  }
  if (st == 0) st = EndSection(f, tran, 25, 7);

  Header dc("DC Sweep", 5, 1, "V1");
  std::strcpy(dc.texts.outerName, "V2");
  if (st == 0) st = BeginSection(f, dc);
  if (st == 0) st = WriteNames(f, DAT_ANALOG_NAMES, {{"V1"}, {"a"}, {"b"}, {"c"}, {"d"}, {"e"}});
  for (int blk = 0; blk < 4 && st == 0; ++blk) {
    double outer = blk;
    st = Req(f, DAT_BLOCK, 1, &outer);
    for (int r = 0; r < 13 && st == 0; ++r) st = WriteRow(f, r, {1.0 * blk, 2.0 * r, 3, 4, 5});
    DatBlockEnd end;
    end.analogRows = 13;
    if (st == 0) st = Req(f, DAT_BLOCK, 2, &end);
  }
  if (st == 0) st = EndSection(f, dc, 0, 0);
  return st;
}

std::string WriteWith(int sizeOption, int count, const char* path) {
  DatSetPageOptions(sizeOption, count);
  DatFile* f = DatOpen(path, DAT_WRITE);
  EXPECT_NE(f, nullptr);
  if (!f) return {};
  EXPECT_EQ(WriteScenario(f), 0);
  EXPECT_EQ(DatClose(f), 0);
  return ReadFile(path);
}

TEST_F(DatFileTest, PageCountZeroIsByteIdenticalToCached) {
  const std::string direct = WriteWith(0, 0, "direct.dat");
  ASSERT_GT(direct.size(), 8000u);
  // Small pages with few of them force evictions, write-backs and reloads
  // of partly written pages; the large ones keep everything cached.
  const std::pair<int, int> options[] = {{0, 7}, {0, 3}, {1, 9}, {2, 7}, {4, -1}, {6, 127}};
  for (const auto& [size, count] : options) {
    const std::string cached = WriteWith(size, count, "cached.dat");
    EXPECT_EQ(cached.size(), direct.size()) << "page option " << size << ", count " << count;
    EXPECT_TRUE(cached == direct) << "page option " << size << ", count " << count;
  }
  // Both sections are found by walking the extents.
  Section s1 = ReadSection(direct, 0);
  Section s2 = ReadSection(direct, s1.index + s1.extent);
  EXPECT_EQ(s2.header["Analysis"], "DC Sweep");
  EXPECT_EQ(s2.index + s2.extent, direct.size());
}

TEST_F(DatFileTest, ReadsThroughTheCacheMatchTheFile) {
  const std::string bytes = WriteWith(-1, 0, "a.dat");
  for (int count : {0, 4}) {
    DatSetPageOptions(0, count);
    DatFile* f = DatOpen("a.dat", DAT_READ);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->logicalLength, static_cast<std::int32_t>(bytes.size()));
    std::string back(bytes.size(), '\0');
    // Odd-sized pieces that straddle the 256-byte pages.
    for (size_t at = 0; at < bytes.size(); at += 97) {
      const int n = static_cast<int>(std::min<size_t>(97, bytes.size() - at));
      ASSERT_EQ(DatRead(f, &back[at], n), 0);
    }
    EXPECT_TRUE(back == bytes);
    char c;
    EXPECT_EQ(DatRead(f, &c, 1), DAT_REFUSED);  // past the logical length
    EXPECT_EQ(DatRead(f, &c, 0), DAT_REFUSED);
    f->position = 9;
    ASSERT_EQ(DatRead(f, nullptr, 4), 0);  // only advances
    EXPECT_EQ(f->position, 13);
    EXPECT_EQ(DatClose(f), 0);
  }
}

// A stream that records where each write lands (offset, size).
struct WriteLog {
  FILE* real = nullptr;
  std::vector<std::pair<long, long>> writes;
};
std::vector<WriteLog*> gLogs;

ssize_t LogWrite(void* c, const char* buf, size_t size) {
  WriteLog* log = static_cast<WriteLog*>(c);
  log->writes.push_back({std::ftell(log->real), static_cast<long>(size)});
  const size_t n = std::fwrite(buf, 1, size, log->real);
  std::fflush(log->real);  // on disk at once, for the reader's view
  return static_cast<ssize_t>(n);
}
ssize_t LogRead(void* c, char* buf, size_t size) {
  return static_cast<ssize_t>(std::fread(buf, 1, size, static_cast<WriteLog*>(c)->real));
}
int LogSeek(void* c, off64_t* offset, int whence) {
  FILE* real = static_cast<WriteLog*>(c)->real;
  if (fseeko(real, *offset, whence) != 0) return -1;
  *offset = ftello(real);
  return 0;
}
int LogClose(void* c) { return std::fclose(static_cast<WriteLog*>(c)->real); }

FILE* LoggingOpen(const char* path, const char* mode, int) {
  auto* log = new WriteLog;
  log->real = std::fopen(path, mode);
  if (!log->real) return nullptr;
  gLogs.push_back(log);
  FILE* f = fopencookie(log, mode, cookie_io_functions_t{LogRead, LogWrite, LogSeek, LogClose});
  setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

TEST_F(DatFileTest, FlushWritesTheExtentPageLast) {
  DatSetStreamHooks(DatStreamHooks{LoggingOpen, nullptr});
  DatSetPageOptions(0, 7);  // 256-byte pages
  DatFile* f = DatOpen("a.dat", DAT_WRITE);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(gLogs.size(), 1u);
  WriteLog& log = *gLogs.back();
  Header hd("Transient Analysis", 20, 1, "Time");
  ASSERT_EQ(BeginSection(f, hd), 0);
  const long extentAt = 8 + 1;
  for (int r = 0; r < 30; ++r) {
    ASSERT_EQ(WriteRow(f, r, std::vector<double>(20, r)), 0);
    log.writes.clear();
    ASSERT_EQ(DatFlush(f, 0), 0);
    for (int i = 0; i < f->pageCount; ++i) EXPECT_FALSE(f->pages[i].flags & DAT_PAGE_DIRTY);
    if (r % 10 == 0) {
      // A new chunk pair moved the extent: its page goes out last.
      ASSERT_FALSE(log.writes.empty());
      const auto& last = log.writes.back();
      EXPECT_TRUE(last.first <= extentAt && extentAt < last.first + last.second) << "row " << r;
      for (size_t i = 0; i + 1 < log.writes.size(); ++i)
        EXPECT_FALSE(log.writes[i].first <= extentAt && extentAt < log.writes[i].first + log.writes[i].second);
    }
    // What a reader finds on disk: the extent covers only complete chunks.
    const std::string b = ReadFile("a.dat");
    Section s = ReadSection(b, 0);
    ASSERT_LE(s.index + s.extent, b.size());
    EXPECT_EQ(s.header["AnaRows"], "0x00000000");  // cut short here, the count stays 0
    for (size_t a : Chain(b, s.index, s.fileIndex['A'])) EXPECT_LE(a + 9 + 40 * 20, s.index + s.extent);
  }
  EXPECT_EQ(DatClose(f), 0);
  for (WriteLog* l : gLogs) delete l;
  gLogs.clear();
}

// A plain stream over a real file, without a descriptor: the writer goes
// through the stream's own buffer.
ssize_t PlainWrite(void* c, const char* buf, size_t size) {
  return static_cast<ssize_t>(std::fwrite(buf, 1, size, static_cast<FILE*>(c)));
}
ssize_t PlainRead(void* c, char* buf, size_t size) {
  return static_cast<ssize_t>(std::fread(buf, 1, size, static_cast<FILE*>(c)));
}
int PlainSeek(void* c, off64_t* offset, int whence) {
  FILE* real = static_cast<FILE*>(c);
  if (fseeko(real, *offset, whence) != 0) return -1;
  *offset = ftello(real);
  return 0;
}
int PlainClose(void* c) { return std::fclose(static_cast<FILE*>(c)); }
FILE* StreamOnlyOpen(const char* path, const char* mode, int) {
  FILE* real = std::fopen(path, mode);
  return real ? fopencookie(real, mode, cookie_io_functions_t{PlainRead, PlainWrite, PlainSeek, PlainClose}) : nullptr;
}

// 300 rows of 1,000 values: 1.2 MB written back page by page, a little out
// of order (the pages of the "S" chunks go out late), across several of
// the writer's windows of gathered pages.
std::string WriteWideRows(const char* path) {
  DatFile* f = DatOpen(path, DAT_WRITE);
  EXPECT_NE(f, nullptr);
  if (!f) return {};
  Header hd("Transient Analysis", 1000, 1, "Time");
  int st = BeginSection(f, hd);
  std::vector<double> values(1000);
  for (int r = 0; r < 300 && st == 0; ++r) {
    for (int v = 0; v < 1000; ++v) values[static_cast<size_t>(v)] = r + v * 1e-3;
    st = WriteRow(f, r * 1e-9, values);
  }
  if (st == 0) st = EndSection(f, hd, 300, 0);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(DatClose(f), 0);
  return ReadFile(path);
}

TEST_F(DatFileTest, FilesWrittenThroughTheDescriptorEqualThoseWrittenThroughTheStream) {
  const std::string direct = WriteWideRows("descriptor.dat");
  DatSetStreamHooks(DatStreamHooks{StreamOnlyOpen, nullptr});
  const std::string streamed = WriteWideRows("stream.dat");
  ASSERT_GT(direct.size(), 1200000u);
  EXPECT_EQ(direct.size(), streamed.size());
  EXPECT_TRUE(direct == streamed);
  // Spot checks of the values: row 299's first and last slots.
  Section s = ReadSection(direct, 0);
  const std::vector<Row> rows = ReadRows(direct, s.index, s.fileIndex['S'], s.fileIndex['A'], 1000, 300);
  EXPECT_EQ(rows[299].slots[0], static_cast<float>(299.0));
  EXPECT_EQ(rows[299].slots[999], static_cast<float>(299.0 + 999 * 1e-3));
}

// Reading back what was just written: pages evicted from the 3-page cache
// and still gathered for their write are on the disk before the read.
TEST_F(DatFileTest, ReadsAfterWritesSeeTheGatheredPages) {
  DatSetPageOptions(0, 3);  // 256-byte pages
  DatFile* f = DatOpen("rw.bin", DAT_WRITE | DAT_READ);
  ASSERT_NE(f, nullptr);
  std::string bytes(5000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
  for (size_t at = 0; at < bytes.size(); at += 100)
    ASSERT_EQ(DatWrite(f, &bytes[at], static_cast<int>(std::min<size_t>(100, bytes.size() - at)), 0), 0);
  f->position = 0;
  std::string back(bytes.size(), '\0');
  ASSERT_EQ(DatRead(f, back.data(), static_cast<int>(back.size())), 0);
  EXPECT_TRUE(back == bytes);
  EXPECT_EQ(DatClose(f), 0);
  EXPECT_TRUE(ReadFile("rw.bin") == bytes);
}

const DatPage* PageAt(const DatFile* f, std::int32_t pos) {
  for (int i = 0; i < f->pageCount; ++i)
    if (f->pages[i].offset >= 0 && f->pages[i].offset <= pos && pos < f->pages[i].offset + f->pageSize)
      return &f->pages[i];
  return nullptr;
}

// Rows of 60 slots make "A" chunks of 2409 bytes, ten 256-byte pages: each
// one sweeps the 7-page cache, but the pages of the extent word and of the
// current "S" chunk are kept, so appending a row needs no reload of them.
TEST_F(DatFileTest, ExtentAndSweepPagesSurviveEviction) {
  DatSetPageOptions(0, 7);
  DatFile* f = DatOpen("a.dat", DAT_WRITE);
  ASSERT_NE(f, nullptr);
  Header hd("Transient Analysis", 60, 1, "Time");
  ASSERT_EQ(BeginSection(f, hd), 0);
  for (int r = 0; r < 25; ++r) {
    ASSERT_EQ(WriteRow(f, r, std::vector<double>(60, r)), 0);
    const DatPage* extent = PageAt(f, f->sectionStart + 1);
    ASSERT_NE(extent, nullptr) << "row " << r;
    EXPECT_TRUE(extent->flags & DAT_PAGE_EXTENT);
    const DatPage* sweep = PageAt(f, f->sweep.next - 8);
    ASSERT_NE(sweep, nullptr) << "row " << r;
    EXPECT_TRUE(sweep->flags & DAT_PAGE_SWEEP);
    // Pages in use in descending offsets; free pages (offset -1, while the
    // reserved bodies of new chunks have not been written into yet) only
    // behind them.
    for (int i = 0; i + 1 < f->pageCount; ++i) {
      if (f->pages[i].offset < 0) EXPECT_LT(f->pages[i + 1].offset, 0) << "row " << r;
      else EXPECT_GT(f->pages[i].offset, f->pages[i + 1].offset) << "row " << r;
    }
  }
  // By now every page is in use, in strictly descending offsets.
  for (int i = 0; i + 1 < f->pageCount; ++i) EXPECT_GT(f->pages[i].offset, f->pages[i + 1].offset);
  // A flush restricted to the extent flag writes that page alone.
  ASSERT_EQ(DatFlush(f, DAT_PAGE_EXTENT), 0);
  int dirty = 0;
  for (int i = 0; i < f->pageCount; ++i) {
    if (f->pages[i].flags & DAT_PAGE_EXTENT) {
      EXPECT_FALSE(f->pages[i].flags & DAT_PAGE_DIRTY);
    }
    dirty += (f->pages[i].flags & DAT_PAGE_DIRTY) != 0;
  }
  EXPECT_GT(dirty, 0);
  EXPECT_EQ(DatClose(f), 0);
}

TEST_F(DatFileTest, ReadTextStopsAtTerminators) {
  {
    DatFile* f = DatOpen("n.bin", DAT_WRITE | DAT_READ);
    ASSERT_NE(f, nullptr);
    const char bytes[] = "V(1);V(2)\0ABCDEFGH\0";
    ASSERT_EQ(DatWrite(f, bytes, sizeof bytes - 1, 0), 0);
    f->position = 0;
    char buffer[16];
    EXPECT_EQ(DatReadText(f, buffer, 7, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "V(1)");
    EXPECT_EQ(f->position, 5);  // on the first character of V(2)
    EXPECT_EQ(DatReadText(f, buffer, 7, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "V(2)");
    // Kind 6 reads past ";"; a limit of 9 takes 8 characters and the
    // terminator, a smaller one stores limit - 1 characters and refuses.
    f->position = 0;
    EXPECT_EQ(DatReadText(f, buffer, 6, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "V(1);V(2)");
    EXPECT_EQ(DatReadText(f, buffer, 6, 9), 0);
    EXPECT_STREQ(buffer, "ABCDEFGH");
    f->position = 10;
    EXPECT_EQ(DatReadText(f, buffer, 6, 5), DAT_REFUSED);
    EXPECT_STREQ(buffer, "ABCD");
    EXPECT_EQ(f->position, 14);
    EXPECT_EQ(DatReadText(f, buffer, 5, sizeof buffer), DAT_REFUSED);
    EXPECT_EQ(DatClose(f), 0);
  }
}

// The line rule: the column is the characters since the last line feed
// plus one; a piece that would reach 132 starts a new line unless it starts
// with CR or LF itself.
TEST_F(DatFileTest, TextLineRule) {
  DatFile* f = DatOpen("a.csd", DAT_WRITE | DAT_TEXT);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->textColumn, 0);
  ASSERT_EQ(DatWrite(f, "X\r\n", 3, DAT_HINT_TEXT), 0);
  EXPECT_EQ(f->textColumn, 1);  // an empty line
  const std::string piece131(131, 'a');
  ASSERT_EQ(DatWrite(f, piece131.data(), 131, DAT_HINT_TEXT), 0);  // 1 + 131 reaches 132
  EXPECT_EQ(f->textColumn, 132);
  const std::string piece130 = "\r\n" + std::string(130, 'b');
  ASSERT_EQ(DatWrite(f, piece130.data(), static_cast<int>(piece130.size()), DAT_HINT_TEXT), 0);
  EXPECT_EQ(f->textColumn, 131);
  ASSERT_EQ(DatWrite(f, "c", 1, 0), 0);  // outside the rule: not counted
  EXPECT_EQ(f->textColumn, 131);
  ASSERT_EQ(DatClose(f), 0);
  EXPECT_EQ(ReadFile("a.csd"), "X\r\n\r\n" + piece131 + piece130 + "c");
}

TEST_F(DatFileTest, RefusedRequests) {
  DatRequestBlock r;
  r.kind = DAT_SECTION;
  r.action = 1;
  EXPECT_EQ(DatRequest(&r, nullptr), DAT_REFUSED);
  EXPECT_EQ(DatRequest(nullptr, nullptr), DAT_REFUSED);
  EXPECT_EQ(DatWrite(nullptr, "x", 1, 0), DAT_REFUSED);
  EXPECT_EQ(DatClose(nullptr), DAT_REFUSED);

  DatFile* f = DatOpen("a.dat", DAT_WRITE);
  ASSERT_NE(f, nullptr);
  Header hd("Transient Analysis", 1, 1, "Time");
  double x = 0;
  DatSweepValue sv;
  sv.value = &x;
  DatAnalogValue v;
  v.re = &x;
  const DatBlockEnd blockEnd;
  const std::int16_t flag = 1;
  struct Case {
    const char* what;
    int kind, action;
    const void* data;
  };
  // Before any section.
  const Case before[] = {
      {"kind 0", 0, 1, &hd.h},
      {"kind 11", 11, 1, &hd.h},
      {"negative action", DAT_SECTION, -1, &hd.h},
      {"unknown action", DAT_SECTION, 3, &hd.h},
      {"section end without a section", DAT_SECTION, 2, &hd.h},
      {"sweep value without a section", DAT_ANALOG_SWEEP, 1, &sv},
      {"names without a section", DAT_ANALOG_NAMES, 1, nullptr},
      {"message without a section", DAT_MESSAGE, 1, &flag},
  };
  for (const Case& c : before) EXPECT_EQ(Req(f, c.kind, c.action, c.data), DAT_REFUSED) << c.what;
  ASSERT_EQ(BeginSection(f, hd), 0);
  const Case after[] = {
      {"value before a row", DAT_ANALOG_VALUE, 1, &v},
      {"name of a list not open", DAT_ANALOG_NAMES, 2, "V(1)"},
      {"end of a variable of a list not open", DAT_ANALOG_NAMES, 4, nullptr},
      {"separator of a list not open", DAT_DIGITAL_NAMES, 5, nullptr},
      {"close of a list not open", DAT_DIGITAL_NAMES, 3, nullptr},
      {"unknown names action", DAT_ANALOG_NAMES, 6, nullptr},
      {"block end without a block", DAT_BLOCK, 2, &blockEnd},
      {"digital entry without a row", DAT_DIGITAL_VALUE, 2, nullptr},
      {"message close without a message", DAT_MESSAGE, 3, nullptr},
      {"analog value action 2", DAT_ANALOG_VALUE, 2, &v},
  };
  for (const Case& c : after) EXPECT_EQ(Req(f, c.kind, c.action, c.data), DAT_REFUSED) << c.what;
  // Nothing of the refused requests reached the file: the section is intact.
  ASSERT_EQ(WriteRow(f, 1.0, {2.0}), 0);
  EXPECT_EQ(Req(f, DAT_ANALOG_VALUE, 1, &v), DAT_REFUSED);  // the row is full
  ASSERT_EQ(EndSection(f, hd, 1, 0), 0);
  r.kind = 11;
  r.status = 5;
  EXPECT_EQ(DatRequest(&r, f), DAT_REFUSED);
  ASSERT_EQ(DatClose(f), 0);
  const std::string b = ReadFile("a.dat");
  Section s = ReadSection(b, 0);
  EXPECT_EQ(s.fileIndex['N'], 0u);
  EXPECT_EQ(s.header["AnaRows"], "0x00000001");
  EXPECT_EQ(s.index + s.extent, b.size());

  // A file opened only for reading takes no write request.
  DatFile* r2 = DatOpen("a.dat", DAT_READ);
  ASSERT_NE(r2, nullptr);
  EXPECT_EQ(BeginSection(r2, hd), DAT_REFUSED);
  EXPECT_EQ(DatClose(r2), 0);
  EXPECT_EQ(ReadFile("a.dat"), b);
}

TEST_F(DatFileTest, OpenModesAndFailures) {
  static std::vector<std::pair<std::string, int>> opened;
  opened.clear();
  DatSetStreamHooks(DatStreamHooks{[](const char* path, const char* mode, int share) {
                                     opened.push_back({mode, share});
                                     return std::fopen(path, mode);
                                   },
                                   nullptr});
  EXPECT_EQ(DatOpen("a.dat", 0), nullptr);
  EXPECT_EQ(DatOpen("missing.dat", DAT_UPDATE), nullptr);
  EXPECT_EQ(DatOpen(std::string(260, 'p').c_str(), DAT_WRITE), nullptr);
  DatFile* w = DatOpen("a.dat", DAT_WRITE);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->pageCount, 7);
  EXPECT_EQ(w->pageSize, 4096);
  EXPECT_EQ(w->sections, nullptr);
  ASSERT_EQ(DatWrite(w, "abc", 3, 0), 0);
  ASSERT_EQ(DatClose(w), 0);
  DatSetPageOptions(3, 2);  // 2048 bytes; 1 to 6 pages are raised to 7
  DatFile* u = DatOpen("a.dat", DAT_UPDATE);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->pageSize, 2048);
  EXPECT_EQ(u->pageCount, 7);
  EXPECT_NE(u->sections, nullptr);
  EXPECT_EQ(u->logicalLength, 3);
  EXPECT_EQ(u->position, 0);
  ASSERT_EQ(DatClose(u), 0);
  DatSetPageOptions(-1, -1);
  DatFile* r = DatOpen("a.dat", DAT_READ);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->pageCount, 4);
  ASSERT_EQ(DatClose(r), 0);
  DatFile* t = DatOpen("a.csd", DAT_WRITE | DAT_TEXT);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->pageCount, 1);
  EXPECT_EQ(t->pageSize, 8192);
  ASSERT_EQ(DatClose(t), 0);
  const std::vector<std::pair<std::string, int>> want = {
      {"rb+", 64}, {"w+b", 64}, {"rb+", 64}, {"rb", 64}, {"w+b", 64}};
  EXPECT_EQ(opened, want);
}

// A live save: the writer state is copied aside, the block and section are
// ended so the file on disk is complete, the stream is closed and reopened,
// and the state is copied back; the finished file equals one written
// without the save.
void WriteDcRows(DatFile* f, int block, int from, int to) {
  for (int r = from; r < to; ++r) ASSERT_EQ(WriteRow(f, r, {block * 10.0 + r, -1.0 * r}), 0);
}

TEST_F(DatFileTest, LiveSaveContinuesTheSectionUnchanged) {
  DatSetPageOptions(0, 7);
  auto write = [](const char* path, bool save) {
    DatFile* f = DatOpen(path, DAT_WRITE);
    ASSERT_NE(f, nullptr);
    Header tran("Transient Analysis", 2, 1, "Time");
    ASSERT_EQ(BeginSection(f, tran), 0);
    ASSERT_EQ(WriteNames(f, DAT_ANALOG_NAMES, {{"Time"}, {"a"}, {"b"}}), 0);
    WriteDcRows(f, 0, 0, 14);
    ASSERT_EQ(EndSection(f, tran, 14, 0), 0);
    Header dc("DC Sweep", 2, 1, "V1");
    ASSERT_EQ(BeginSection(f, dc), 0);
    ASSERT_EQ(WriteNames(f, DAT_ANALOG_NAMES, {{"V1"}, {"a"}, {"b"}}), 0);
    double outer = 1;
    ASSERT_EQ(Req(f, DAT_BLOCK, 1, &outer), 0);
    WriteDcRows(f, 1, 0, 13);
    if (save) {
      DatFile snapshot;
      DatCopyState aside{f, &snapshot};
      ASSERT_EQ(Req(f, DAT_COPY_STATE, 1, &aside), 0);
      DatBlockEnd end;
      end.analogRows = 13;
      ASSERT_EQ(Req(f, DAT_BLOCK, 2, &end), 0);
      ASSERT_EQ(EndSection(f, dc, 0, 0), 0);
      ASSERT_EQ(DatReopen(0, f), 0);
      // The viewer's view now: both sections complete, the block counted.
      const std::string b = ReadFile(path);
      Section s1 = ReadSection(b, 0);
      Section s2 = ReadSection(b, s1.index + s1.extent);
      EXPECT_EQ(s2.index + s2.extent, b.size());
      const size_t h = s2.index + s2.fileIndex['h'];
      EXPECT_EQ(Records(b, h + 9, h + 28)[0], "AnaRows=0x0000000D");
      DatCopyState back{&snapshot, f};
      ASSERT_EQ(Req(f, DAT_COPY_STATE, 1, &back), 0);
      EXPECT_EQ(f->streamPosition, -1);
      EXPECT_EQ(f->blockOpen, 1);
    }
    WriteDcRows(f, 1, 13, 25);
    DatBlockEnd end;
    end.analogRows = 25;
    ASSERT_EQ(Req(f, DAT_BLOCK, 2, &end), 0);
    outer = 2;
    ASSERT_EQ(Req(f, DAT_BLOCK, 1, &outer), 0);
    WriteDcRows(f, 2, 0, 4);
    end.analogRows = 4;
    ASSERT_EQ(Req(f, DAT_BLOCK, 2, &end), 0);
    ASSERT_EQ(EndSection(f, dc, 0, 0), 0);
    ASSERT_EQ(DatClose(f), 0);
  };
  write("plain.dat", false);
  write("saved.dat", true);
  const std::string plain = ReadFile("plain.dat");
  ASSERT_GT(plain.size(), 1000u);
  EXPECT_TRUE(ReadFile("saved.dat") == plain);
}

TEST_F(DatFileTest, LiveSaveOfTheTextForm) {
  DatSetNumberDigits(4);
  auto write = [](const char* path, bool save) {
    DatFile* f = DatOpen(path, DAT_WRITE | DAT_TEXT);
    ASSERT_NE(f, nullptr);
    Header tran("Transient Analysis", 2, 1, "Time");
    tran.h.analogColumns = 2;
    ASSERT_EQ(BeginSection(f, tran), 0);
    ASSERT_EQ(WriteNames(f, DAT_ANALOG_NAMES, {{"'a'"}, {"'b'"}}), 0);
    WriteDcRows(f, 0, 0, 30);
    if (save) {
      DatFile snapshot;
      DatCopyState aside{f, &snapshot};
      ASSERT_EQ(Req(f, DAT_COPY_STATE, 1, &aside), 0);
      DatBlockEnd end;
      ASSERT_EQ(Req(f, DAT_BLOCK, 2, &end), 0);  // the end line: complete on disk
      ASSERT_EQ(DatReopen(0, f), 0);
      const std::string b = ReadFile(path);
      EXPECT_EQ(b.substr(b.size() - 6), "\r\n#;\r\n");
      DatCopyState back{&snapshot, f};
      ASSERT_EQ(Req(f, DAT_COPY_STATE, 1, &back), 0);
    }
    WriteDcRows(f, 0, 30, 40);
    DatBlockEnd end;
    ASSERT_EQ(Req(f, DAT_BLOCK, 2, &end), 0);
    ASSERT_EQ(DatClose(f), 0);
  };
  write("plain.csd", false);
  write("saved.csd", true);
  EXPECT_EQ(ReadFile("saved.csd"), ReadFile("plain.csd"));
}

TEST_F(DatFileTest, ReopenFailureIsReported) {
  DatFile* f = DatOpen("a.dat", DAT_WRITE);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(DatWrite(f, "abcd", 4, 0), 0);
  EXPECT_EQ(DatReopen(DAT_NO_MEMORY, f), DAT_NO_MEMORY);  // the earlier status wins
  EXPECT_EQ(f->logicalLength, 4);
  DatSetStreamHooks(DatStreamHooks{[](const char*, const char*, int) -> FILE* { return nullptr; }, nullptr});
  EXPECT_EQ(DatReopen(0, f), DAT_IO_ERROR);
  Header hd("Transient Analysis", 1, 1, "Time");
  EXPECT_EQ(BeginSection(f, hd), DAT_IO_ERROR);  // no stream: nothing more is written
  EXPECT_EQ(DatClose(f), 0);
  EXPECT_EQ(ReadFile("a.dat"), "abcd");
}

TEST_F(DatFileTest, SwapBytes) {
  std::uint32_t v[2] = {0x11223344u, 0xA0B0C0D0u};
  DatSwapBytes(v, 4, 2);
  EXPECT_EQ(v[0], 0x44332211u);
  EXPECT_EQ(v[1], 0xD0C0B0A0u);
  std::uint16_t s = 0x1234;
  DatSwapBytes(&s, 2, 1);
  EXPECT_EQ(s, 0x3412);
}

}  // namespace datfile_test
}  // namespace
