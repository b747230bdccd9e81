// The simulator allocator: headers, zeroing, counting, resizing, the string
// pool, the per-letter record lists, the leak report, misuse of blocks and
// the file search along a directory list.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"

namespace {
namespace memory_test {

// Checks the allocator and the helpers built on it mostly by taking a snapshot of its counters,
// making calls and comparing the differences, so blocks left live by earlier cases do not disturb
// the results. The leak report case is the exception: it needs an absolute count, and skips itself
// unless allocations and frees balance at its start. Cases that provoke error reports run inside a
// job whose listing is captured, because the report text, the error flag and the abort exception
// are what they look at.
struct Counts {
  std::int32_t allocs, frees;
  std::int64_t bytes;
};
// The three figures are copied out, so an earlier snapshot keeps its values while the live
// counters move on.
Counts Now() {
  const MemStats& s = MemGetStats();
  return {s.allocCount, s.freeCount, s.bytesInUse};
}

TEST(Memory, ZeroLengthGivesNullAndCountsNothing) {
  Counts before = Now();
  EXPECT_EQ(MemAlloc(0), nullptr);
  EXPECT_EQ(MemAllocUncounted(0), nullptr);
  Counts after = Now();
  EXPECT_EQ(after.allocs, before.allocs);
  EXPECT_EQ(after.frees, before.frees);
  EXPECT_EQ(after.bytes, before.bytes);
  MemFree(nullptr);  // accepted and ignored
  EXPECT_EQ(Now().frees, before.frees);
}

TEST(Memory, BlockIsZeroedAlignedAndCarriesItsHeader) {
  Counts before = Now();
  // Lengths 1 and 7 are no multiple of the alignment, so an aligned result cannot come from the
  // requested size by luck.
  for (std::size_t len : {1u, 7u, 24u, 1000u}) {
    auto* p = static_cast<unsigned char*>(MemAlloc(len));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u) << len;
    for (std::size_t i = 0; i < len; ++i) ASSERT_EQ(p[i], 0) << "byte " << i << " of " << len;
    const MemHeader* h = MemHeaderOf(p);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->length, static_cast<std::int64_t>(len));
    EXPECT_EQ(h->check, 1234567);  // the header's check word (MEM_CHECK_WORD)
    // The header is not counted: a request for 7 bytes adds exactly 7. Each pass frees its block,
    // so the snapshot taken before the loop holds for every length.
    EXPECT_EQ(Now().bytes, before.bytes + static_cast<std::int64_t>(len));
    // Writes the whole block, up to its last byte. A later pass that gets this memory again would
    // find 0xAB in it unless the allocator clears it.
    std::memset(p, 0xAB, len);
    MemFree(p);
    EXPECT_EQ(MemHeaderOf(p), nullptr);  // no longer a live block
  }
  Counts after = Now();
  EXPECT_EQ(after.allocs - before.allocs, 4);
  EXPECT_EQ(after.frees - before.frees, 4);
  EXPECT_EQ(after.bytes, before.bytes);
}

TEST(Memory, UncountedBlockCountsBlocksButNotBytes) {
  Counts before = Now();
  void* p = MemAllocUncounted(100);
  ASSERT_NE(p, nullptr);
  // A negative length marks an uncounted block: 100 bytes are stored as -100. The resize below is
  // given no mode, so the block itself has to carry the mark.
  EXPECT_EQ(MemHeaderOf(p)->length, -100);
  EXPECT_EQ(Now().bytes, before.bytes);
  p = MemRealloc(p, 5000);
  EXPECT_EQ(MemHeaderOf(p)->length, -5000);  // stays uncounted
  EXPECT_EQ(Now().bytes, before.bytes);
  MemFree(p);
  Counts after = Now();
  // The block counters do include it, so an uncounted block that is never freed still upsets the
  // balance of allocations and frees.
  EXPECT_EQ(after.allocs - before.allocs, 1);
  EXPECT_EQ(after.frees - before.frees, 1);
  EXPECT_EQ(after.bytes, before.bytes);
  // The mode applied to that one call only.
  void* q = MemAlloc(10);
  EXPECT_EQ(MemHeaderOf(q)->length, 10);
  MemFree(q);
}

TEST(Memory, ReallocKeepsContentsZeroesGrowthAndTracksBytes) {
  Counts before = Now();
  auto* p = static_cast<char*>(MemAlloc(16));
  std::memcpy(p, "0123456789abcdef", 16);
  // A size far above the first makes a move likely; contents must follow.
  p = static_cast<char*>(MemRealloc(p, 100000));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::memcmp(p, "0123456789abcdef", 16), 0);
  // Bytes from the old length on, here 16 to 99999, read as zero just as in a new block.
  for (int i = 16; i < 100000; ++i) ASSERT_EQ(p[i], 0) << i;
  EXPECT_EQ(MemHeaderOf(p)->length, 100000);
  EXPECT_EQ(MemHeaderOf(p)->check, 1234567);
  EXPECT_EQ(Now().bytes, before.bytes + 100000);
  // The peak is compared with "at least" because an earlier case in the same process may already
  // have pushed it higher.
  EXPECT_GE(MemGetStats().peakBytes, before.bytes + 100000);
  // Shrinking takes 99992 bytes off the count and keeps the first 8. The returned pointer replaces
  // the old one here too, since a resize may move the block.
  p = static_cast<char*>(MemRealloc(p, 8));
  EXPECT_EQ(std::memcmp(p, "01234567", 8), 0);
  EXPECT_EQ(Now().bytes, before.bytes + 8);
  MemFree(p);
  Counts after = Now();
  EXPECT_EQ(after.allocs - before.allocs, 1);  // a resize is no new block
  EXPECT_EQ(after.frees - before.frees, 1);
  EXPECT_EQ(after.bytes, before.bytes);
}

TEST(Memory, QuietFailureGivesNullAndLeavesCountsAlone) {
  Counts before = Now();
  // Quiet mode turns a failed allocation into a null result. Without it the same request throws
  // SimAbort, as the exhausted heap case shows.
  MemSetMode(MEM_MODE_QUIET);
  EXPECT_EQ(MemAlloc(SIZE_MAX / 2), nullptr);
  Counts after = Now();
  EXPECT_EQ(after.allocs, before.allocs);
  EXPECT_EQ(after.bytes, before.bytes);
}

TEST(StrPool, CopiesAreCutAt511AndSurviveANewBlock) {
  Counts before = Now();
  StrPoolStart();
  EXPECT_EQ(Now().allocs - before.allocs, 1);  // the first block
  std::string longText(600, 'x');
  // Index 510 is the last character that survives a cut to 511, so finding the 'y' there shows
  // that the cut comes neither early nor late.
  longText[510] = 'y';
  char* a = StrPoolDup(longText.c_str());
  EXPECT_EQ(std::strlen(a), 511u);
  EXPECT_EQ(a[510], 'y');
  // 512 bytes were free; the 511 + 1 bytes used them up, so this needs a
  // second block.
  char* b = StrPoolDup("NET1");
  EXPECT_STREQ(b, "NET1");
  EXPECT_EQ(Now().allocs - before.allocs, 2);
  EXPECT_EQ(std::strlen(a), 511u);  // the first copy is intact

  // Small names share a block.
  char* c = StrPoolDup("R1");
  char* d = StrPoolDup("");
  EXPECT_STREQ(c, "R1");
  EXPECT_STREQ(d, "");
  // The second block now holds 5 + 3 + 1 = 9 bytes for "NET1", "R1" and the empty string,
  // terminators included.
  EXPECT_EQ(Now().allocs - before.allocs, 2);

  // One call releases both blocks, and with them every copy handed out; a, b, c and d must not be
  // used afterwards.
  StrPoolFree();
  EXPECT_EQ(Now().frees - before.frees, 2);
  EXPECT_EQ(Now().bytes, before.bytes);
}

TEST(StrPool, TwoCopiesThatDoNotFitStartASecondBlock) {
  Counts before = Now();
  std::string t300(300, 'a'), t250(250, 'b');
  char* a = StrPoolDup(t300.c_str());  // starts the pool when nothing did
  char* b = StrPoolDup(t250.c_str());  // 301 + 251 > 512
  // The first copy leaves 211 of 512 bytes, too few for 251. A copy is not split, so the rest of
  // the first block stays unused.
  EXPECT_EQ(Now().allocs - before.allocs, 2);
  EXPECT_EQ(std::string(a), t300);
  EXPECT_EQ(std::string(b), t250);
  StrPoolFree();
  StrPoolFree();  // harmless twice
  EXPECT_EQ(Now().frees - before.frees, 2);
}

TEST(DevAlloc, DigitalRecordsCountTheMinimumLengthAndListsAreNewestFirst) {
  Counts before = Now();
  void* u = DevAlloc('u', 80);
  ASSERT_NE(u, nullptr);
  // The record holds its 80 bytes; the statistics count it as 1032, and
  // its free gives all 1032 back.
  EXPECT_EQ(MemHeaderOf(u)->length, 80);
  EXPECT_EQ(Now().bytes - before.bytes, 1032);
  void* big = DevAlloc('u', 2000);
  ASSERT_NE(big, nullptr);
  // 2000 is above the 1032 minimum, so this record counts at its own length.
  EXPECT_EQ(Now().bytes - before.bytes, 1032 + 2000);
  void* r1 = DevAlloc('r', 64);
  void* r2 = DevAlloc('r', 64);
  void* r3 = DevAlloc('r', 64);
  EXPECT_EQ(MemHeaderOf(r1)->length, 64);
  // The head is returned by address, which lets ReverseList and FreeList change the list in place.
  void** head = DevListHead('r');
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(*head, r3);
  // The link to the next record is the first pointer in each record, so records of different kinds
  // can be walked the same way.
  EXPECT_EQ(*static_cast<void**>(r3), r2);
  EXPECT_EQ(*static_cast<void**>(r2), r1);
  EXPECT_EQ(*static_cast<void**>(r1), nullptr);
  // Upper-case codes are a table of their own (models).
  void* m = DevAlloc('R', 32);
  EXPECT_EQ(*DevListHead('R'), m);
  EXPECT_EQ(*DevListHead('r'), r3);
  // Codes that are not letters have no list and give null: '@' lies just below 'A', and 200 is
  // beyond the letters.
  EXPECT_EQ(DevListHead('@'), nullptr);
  EXPECT_EQ(DevListHead(200), nullptr);

  // Only the links change: r3, r2, r1 becomes r1, r2, r3 with no new blocks.
  ReverseList(DevListHead('r'));
  EXPECT_EQ(*DevListHead('r'), r1);
  EXPECT_EQ(*static_cast<void**>(r1), r2);
  EXPECT_EQ(*static_cast<void**>(r2), r3);
  EXPECT_EQ(*static_cast<void**>(r3), nullptr);

  FreeList(DevListHead('r'));
  FreeList(DevListHead('u'));
  FreeList(DevListHead('R'));
  EXPECT_EQ(*DevListHead('r'), nullptr);
  Counts after = Now();
  // Two 'u' records, three 'r' and one 'R'.
  EXPECT_EQ(after.allocs - before.allocs, 6);
  EXPECT_EQ(after.frees - before.frees, 6);
  EXPECT_EQ(after.bytes, before.bytes);
}

// A run with a listing, so that reports can be read back.
class MemoryRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("work/m.cir", "* memory\n.END\n");
    ASSERT_EQ(RunSetup("m.cir", "m.out"), 0);
    ListingCaptureSet(&listing_);
    MsgItemsReset();
    ShownDialogsClear();
  }
  void TearDown() override {
    // Capture ends before the teardown because listing_ belongs to the fixture and must not be
    // written to once the fixture is gone. The teardown also runs after cases in which an abort
    // has already torn the job down, so it has to accept that state.
    ListingCaptureSet(nullptr);
    RunTeardown();
  }
  kstv::testing::TestDir dir_;
  std::string listing_;
};

TEST_F(MemoryRun, UnknownBlockIsReportedAndNeverFreed) {
  Counts before = Now();
  // The pointer passed lies 16 bytes into the array: aligned like a real block, with bytes in
  // front of it that may be read where a header would be.
  alignas(16) static char notOurs[64];
  MemFree(notOurs + 16);
  EXPECT_NE(listing_.find("\nINTERNAL ERROR -- Unknown block passed to MemFree"), std::string::npos)
      << listing_;
  EXPECT_EQ(Now().frees, before.frees);
  // A bad free sets the error flag and returns, whereas a bad resize ends the run with an
  // exception.
  EXPECT_EQ(g_runFlags.errorSeen, 1);
}

TEST_F(MemoryRun, DamagedHeaderIsReportedAndTheBlockStillFreed) {
  Counts before = Now();
  auto* p = static_cast<char*>(MemAlloc(40));
  // An underrun by the caller overwrites the check word in front.
  reinterpret_cast<MemHeader*>(p)[-1].check = 0;
  MemFree(p);
  EXPECT_NE(listing_.find("\nINTERNAL ERROR -- Damaged block passed to MemFree"), std::string::npos)
      << listing_;
  Counts after = Now();
  EXPECT_EQ(after.allocs - before.allocs, 1);
  EXPECT_EQ(after.frees - before.frees, 1);
  // The 40 bytes still come off the count; the damage was to the check word, not to the length.
  EXPECT_EQ(after.bytes, before.bytes);
}

TEST_F(MemoryRun, ResizingAForeignBlockEndsTheRun) {
  alignas(16) static char notOurs[64];
  EXPECT_THROW(
      {
        try {
          MemRealloc(notOurs + 16, 128);
        } catch (const SimAbort& a) {
          // EXPECT_THROW checks the type alone, so the code is read here and the exception thrown
          // again for the outer check to see.
          EXPECT_EQ(a.code(), 1026);
          throw;
        }
      },
      SimAbort);
  EXPECT_NE(listing_.find("\nINTERNAL ERROR -- Unknown block passed to MemRealloc"), std::string::npos);
  EXPECT_EQ(g_job, nullptr);  // torn down
}

TEST_F(MemoryRun, ExhaustedHeapIsAFatalOutOfMemory) {
  EXPECT_THROW(MemAlloc(SIZE_MAX / 2), SimAbort);
  EXPECT_NE(listing_.find("\nERROR -- Out of Memory\n\nABORTING SIMULATION"), std::string::npos)
      << listing_;
  const auto& items = MsgItemsSent();
  ASSERT_FALSE(items.empty());
  // Position 0 means that the message starts with this text, not merely that it contains it.
  EXPECT_EQ(items.back().text.find("Out of Memory"), 0u);
  EXPECT_TRUE(items.back().flags & kMsgAbort);
  EXPECT_STREQ(GetStatusText(2), "Run aborted");
}

TEST(MemLeakReport, SilentWhenEverythingWasFreedElseCountsTheBlocks) {
  kstv::testing::TestDir dir;
  kstv::testdriver::ClearMessageBoxLog();
  const MemStats& s = MemGetStats();
  // CTest runs every case in a process of its own; run together with cases
  // that keep blocks, the absolute count below cannot be known.
  if (s.allocCount != s.freeCount) GTEST_SKIP() << "allocator not balanced at the start";
  void* a = MemAlloc(8);
  MemFree(a);
  MemLeakReport();
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());

  void* b = MemAlloc(8);
  void* c = MemAllocUncounted(8);
  MemLeakReport();
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  // Log entries read title, bar, text. The count of 2 includes the uncounted block.
  EXPECT_EQ(kstv::testdriver::MessageBoxLog()[0], "Memory Leak|2 blocks not freed");

  // A live block whose header was overwritten: the heap check finds it.
  kstv::testdriver::ClearMessageBoxLog();
  // The whole header is kept so that it can be put back before MemFree, which needs a sound one.
  MemHeader saved = reinterpret_cast<MemHeader*>(b)[-1];
  reinterpret_cast<MemHeader*>(b)[-1].length = 12345;
  MemLeakReport();
  // Only the first box is fixed; others may follow, as b and c are still live.
  ASSERT_GE(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_EQ(kstv::testdriver::MessageBoxLog()[0], "ERROR|Bad node in heap");
  reinterpret_cast<MemHeader*>(b)[-1] = saved;
  MemFree(b);
  MemFree(c);
}

TEST(RunRecords, AllocatedTogetherAndFreedTwiceHarmlessly) {
  Counts before = Now();
  ASSERT_EQ(RunRecordsAlloc(), 0);
  ASSERT_NE(g_runRecords.summary, nullptr);
  EXPECT_EQ(g_runRecords.summary->deviceCount[0], 0);
  CircuitSummary* first = g_runRecords.summary;
  EXPECT_EQ(RunRecordsAlloc(), 0);  // all exist: nothing new
  EXPECT_EQ(g_runRecords.summary, first);
  RunRecordsFree();
  EXPECT_EQ(g_runRecords.summary, nullptr);
  RunRecordsFree();
  Counts after = Now();
  // Two calls to RunRecordsAlloc made a single block, and the second RunRecordsFree found nothing
  // to free.
  EXPECT_EQ(after.allocs - before.allocs, 1);
  EXPECT_EQ(after.frees - before.frees, 1);
}

TEST(FindFile, NameFirstThenEachDirectoryOfTheSetting) {
  kstv::testing::TestDir dir;
  // The search returns the file's length, so different sizes show which file was found: 3 for the
  // one in d2, 6 for the one in d3.
  dir.write("work/here.lib", "12345");
  dir.write("work/d2/distrib.by", "abc");
  dir.write("work/d3/distrib.by", "abcdef");
  ::setenv("KSTVMEMTESTPATH", "nosuch;d2\\;d3", 1);
  char result[260];
  EXPECT_EQ(FindFileInPathList("here.lib", nullptr, result, sizeof result), 5);
  EXPECT_STREQ(result, "here.lib");
  // d2 ends in '\' so no second one is added; d2 wins over d3.
  EXPECT_EQ(FindFileInPathList("distrib.by", "KSTVMEMTESTPATH", result, sizeof result), 3);
  EXPECT_STREQ(result, "d2\\distrib.by");
  // With no setting named, only the bare name is tried, and -1 reports that nothing was found.
  EXPECT_EQ(FindFile("distrib.by", nullptr), -1);
  EXPECT_EQ(FindFile("missing.by", "KSTVMEMTESTPATH"), -1);
  EXPECT_EQ(FindFile("distrib.by", "KSTVMEMTESTNOSETTING"), -1);
  // The result is cut to the buffer.
  char small[8];
  // The return value is still the file's length, 5, even though the path is cut to 7 characters
  // and a terminator.
  EXPECT_EQ(FindFileInPathList("here.lib", nullptr, small, sizeof small), 5);
  EXPECT_STREQ(small, "here.li");

  char path[64];
  FILE* f = FindAndOpen("distrib.by", "KSTVMEMTESTPATH", "rb", path, sizeof path);
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(path, "d2\\distrib.by");
  char buf[8] = {};
  // Asking for 8 items of one byte and getting 3 shows that the d2 file was opened, and at its
  // start.
  EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 3u);
  std::fclose(f);
  EXPECT_EQ(FindAndOpen("missing.by", "KSTVMEMTESTPATH", "rb", path, sizeof path), nullptr);
  ::unsetenv("KSTVMEMTESTPATH");
}

TEST(SafeFwrite, WritesLikeABlockWrite) {
  kstv::testing::TestDir dir;
  // The relative name lands in the test directory's work folder, where it is read back below.
  FILE* f = std::fopen("out.bin", "wb");
  ASSERT_NE(f, nullptr);
  // The result counts items, not bytes: 2 items of 2 bytes each.
  EXPECT_EQ(SafeFwrite("abcd", 2, 2, f), 2u);
  // Closing flushes the buffered bytes, so it must come before the file is read back.
  std::fclose(f);
  EXPECT_EQ(dir.read("work/out.bin"), "abcd");
}

}  // namespace memory_test
}  // namespace
