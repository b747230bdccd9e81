// Circuit teardown and the reader's list utilities.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/testing/testdir.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/tokens.h"

namespace {
namespace teardown_test {

// A record with the link first, as every listed record has.
struct Rec {
  Rec* next;
  int order;
};

Rec* Push(int code, int order) {
  // The teardown reads a 'u' record as a digital device: it gets a device's
  // length (all counts zero).
  auto* r = static_cast<Rec*>(DevAlloc(code, code == 'u' ? DigDeviceLength(0) : sizeof(Rec)));
  r->order = order;
  return r;
}

TEST(CircuitFree, LeavesNoBlockAndIsHarmlessTwice) {
  kstv::testing::TestDir dir;
  const MemStats& s = MemGetStats();
  const auto allocs0 = s.allocCount, frees0 = s.freeCount;
  const auto bytes0 = s.bytesInUse;

  SymtabInit();  // tables, first pool block, token buffer
  for (int i = 0; i < 40; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "N%d", i);
    STAddEntry(gSymtab.analog, name, 0, 0, ST_FIND_OR_ADD);
    StrPoolDup(name);
  }
  Push('r', 1);
  Push('r', 2);
  Push('u', 1);
  Push('x', 1);
  Push('R', 1);
  Push('X', 1);
  ASSERT_GT(s.allocCount, allocs0);

  CircuitFree();
  EXPECT_EQ(s.allocCount - allocs0, s.freeCount - frees0) << "blocks left after teardown";
  EXPECT_EQ(s.bytesInUse, bytes0);
  for (int code : {'r', 'u', 'x', 'R', 'X'}) EXPECT_EQ(*DevListHead(code), nullptr);
  EXPECT_EQ(gSymtab.analog, nullptr);
  EXPECT_EQ(gTok.token, nullptr);

  const auto frees1 = s.freeCount;
  CircuitFree();
  EXPECT_EQ(s.freeCount, frees1);

  // The next circuit starts from empty tables with the ground node 1.
  SymtabInit();
  ASSERT_NE(gSymtab.analog, nullptr);
  EXPECT_EQ(gSymtab.analog->count, 1);
  EXPECT_EQ(STFindName(gSymtab.analog, "N5"), nullptr);
  CircuitFree();
  EXPECT_EQ(s.allocCount - allocs0, s.freeCount - frees0);
}

TEST(ReverseReaderLists, DevicesAndModelsComeInStatementOrder) {
  for (int i = 1; i <= 3; ++i) Push('r', i);
  for (int i = 1; i <= 2; ++i) Push('c', i);
  for (int i = 1; i <= 2; ++i) Push('D', i);
  ReverseReaderLists();
  for (int code : {'r', 'c', 'D'}) {
    int expected = 1;
    for (Rec* r = static_cast<Rec*>(*DevListHead(code)); r; r = r->next) EXPECT_EQ(r->order, expected++);
    EXPECT_EQ(expected, code == 'r' ? 4 : 3);
  }
  CircuitFree();
}

TEST(ListUtilities, ReverseAndFreeEdgeCases) {
  void* empty = nullptr;
  ReverseList(&empty);
  EXPECT_EQ(empty, nullptr);
  FreeList(&empty);

  const MemStats& s = MemGetStats();
  const auto frees0 = s.freeCount;
  void* head = nullptr;
  Rec* only = static_cast<Rec*>(MemAlloc(sizeof(Rec)));
  head = only;
  ReverseList(&head);
  EXPECT_EQ(head, only);
  EXPECT_EQ(only->next, nullptr);
  FreeList(&head);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(s.freeCount - frees0, 1);
}

}  // namespace teardown_test
}  // namespace
