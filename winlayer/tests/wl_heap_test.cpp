// The model editor's heap: size classes, zero fill, slot reuse, the rules
// for giving blocks back, and the release at program end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "winlayer/wl_heap.h"

namespace {
namespace wl_heap_test {

// Objects of one class per block (the slot area is 64 KB, 96 KB for the
// 96-byte class): 65536 / 8.
constexpr int kSlotsOf8 = 8192;

bool AllZero(const void* p, size_t n) {
  const unsigned char* c = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i)
    if (c[i]) return false;
  return true;
}

TEST(WlHeapTest, RequestSizesChooseTheirClass) {
  struct Row {
    size_t size;
    int slotSize;  // 0: the general heap
  };
  const Row rows[] = {{0, 8},     {1, 8},      {8, 8},       {9, 16},  {16, 16}, {17, 32},
                      {32, 32},   {33, 64},    {64, 64},     {65, 96}, {96, 96}, {97, 0},
                      {500, 0},   {1023, 0},   {1024, 1024}, {1025, 0}, {4096, 0}};
  for (const Row& r : rows) {
    void* p = memAlloc(r.size);
    ASSERT_NE(p, nullptr) << r.size;
    EXPECT_EQ(memHeapClassOf(p), r.slotSize) << r.size;
    // A request of 0 bytes still owns 8 zeroed bytes.
    const size_t owned = r.size < 8 ? 8 : r.size;
    EXPECT_TRUE(AllZero(p, owned)) << r.size;
    std::memset(p, 0xA5, owned);
    memFree(p);
  }
}

TEST(WlHeapTest, TheSlotFreedLastComesBackZeroed) {
  for (size_t size : {size_t{0}, size_t{24}, size_t{96}, size_t{1024}}) {
    void* keep = memAlloc(size);
    void* p = memAlloc(size);
    std::memset(p, 0xFF, size < 8 ? 8 : size);
    memFree(p);
    void* again = memAlloc(size);
    EXPECT_EQ(again, p) << size;
    EXPECT_TRUE(AllZero(again, size < 8 ? 8 : size)) << size;
    memFree(again);
    memFree(keep);
  }
}

TEST(WlHeapTest, NullIsIgnoredAndStringsAreCopied) {
  memFree(nullptr);
  EXPECT_EQ(memStrDup(nullptr), nullptr);
  char* s = memStrDup("abc");
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "abc");
  EXPECT_EQ(memHeapClassOf(s), 8);
  memFree(s);
}

// The 8-byte class from an empty state: at most one block, none of its
// slots in use (the other tests give back all they take).
class WlHeapBlocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<int> blocks = memHeapBlocks(8);
    ASSERT_LE(blocks.size(), 1u);
    if (!blocks.empty()) {
      ASSERT_EQ(blocks[0], 0);
    }
  }
  // Fills the older block and opens a newer one with one object.
  void FillTwoBlocks() {
    for (int i = 0; i < kSlotsOf8; ++i) older.push_back(memAlloc(8));
    EXPECT_EQ(memHeapBlocks(8), std::vector<int>{kSlotsOf8});
    newer = memAlloc(8);
    EXPECT_EQ(memHeapBlocks(8), (std::vector<int>{1, kSlotsOf8}));  // the new block at the front
  }
  void FreeOlder() {
    for (void* p : older) memFree(p);
    older.clear();
  }
  std::vector<void*> older;
  void* newer = nullptr;
};

TEST_F(WlHeapBlocksTest, EmptyOlderBlockIsGivenBack) {
  FillTwoBlocks();
  FreeOlder();
  EXPECT_EQ(memHeapBlocks(8), std::vector<int>{1});
  memFree(newer);
  EXPECT_EQ(memHeapBlocks(8), std::vector<int>{0});  // a lone block stays
}

TEST_F(WlHeapBlocksTest, EmptyFrontBlockStaysWhileTheOlderIsFull) {
  FillTwoBlocks();
  memFree(newer);
  EXPECT_EQ(memHeapBlocks(8), (std::vector<int>{0, kSlotsOf8}));
  // The front block serves the next request again.
  void* again = memAlloc(8);
  EXPECT_EQ(again, newer);
  memFree(again);
  FreeOlder();
  EXPECT_EQ(memHeapBlocks(8), std::vector<int>{0});
}

TEST_F(WlHeapBlocksTest, EmptyFrontBlockGoesWhenTheOlderHasRoom) {
  FillTwoBlocks();
  memFree(older.back());
  older.pop_back();
  memFree(newer);
  EXPECT_EQ(memHeapBlocks(8), std::vector<int>{kSlotsOf8 - 1});
  FreeOlder();
  EXPECT_EQ(memHeapBlocks(8), std::vector<int>{0});
}

// The release is for good, so it runs in a child process.
TEST(WlHeapDeathTest, AfterReleaseAllTheGeneralHeapServesAll) {
  EXPECT_EXIT(
      {
        void* small = memAlloc(16);
        void* large = memAlloc(5000);
        memHeapReleaseAll();
        bool ok = memHeapClassOf(small) == 0 && memHeapBlocks(16).empty();
        for (size_t size : {size_t{0}, size_t{16}, size_t{1024}, size_t{5000}}) {
          void* p = memAlloc(size);
          ok = ok && p && memHeapClassOf(p) == 0 && AllZero(p, size);
          memFree(p);
        }
        memFree(large);
        // Its memory went back with its block: the general heap never sees it
        // (glibc aborts on a pointer it did not hand out).
        memFree(small);
        _exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace wl_heap_test
}  // namespace
