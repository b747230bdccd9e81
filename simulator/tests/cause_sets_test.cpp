// Cause sets: ordered insertion across chunks, reference counting through
// copies, intersections and frees, equality, the ambiguity windows of two
// transitions, and the release of everything at termination.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "simulator/digital/cause_sets.h"
#include "simulator/program/error_report.h"
#include "simulator/digital/digital_data.h"
#include "simulator/util/memory.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace cause_sets_test {

class CauseSetTest : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    OpenRun("causes\nR1 1 0 1\n.END\n");
  }
  // Everything goes back at termination; the fixture's end then finds every
  // block of the run freed.
  void TearDown() override {
    CauseSetFreeAll();
    CircuitRunTest::TearDown();
  }

  // A set of new entries with the given durations.
  static CauseSet* SetOf(std::initializer_list<CauseEntry*> entries) {
    CauseSet* s = CauseSetNew();
    for (CauseEntry* e : entries) CauseSetInsert(e, s);
    return s;
  }
  // The entries of a set in chunk order.
  static std::vector<CauseEntry*> Entries(const CauseSet* s) {
    std::vector<CauseEntry*> out;
    for (; s; s = s->next)
      for (int i = 0; i < s->count; ++i) out.push_back(s->entries[i]);
    return out;
  }
  static bool Sorted(const std::vector<CauseEntry*>& v) {
    return std::is_sorted(v.begin(), v.end(), std::less<CauseEntry*>());
  }
  static DigTransition Transition(double lastChange, float since, const CauseSet* current,
                                  const CauseSet* previous = nullptr) {
    return DigTransition{lastChange, since, current, previous};
  }
};

// 33 entries inserted in shuffled order: the first chunk holds the 32
// smallest addresses, the largest moves into a second chunk.
TEST_F(CauseSetTest, InsertKeepsAddressOrderAcrossChunks) {
  std::vector<CauseEntry*> made;
  for (int i = 0; i < 33; ++i) made.push_back(CauseNew(nullptr, i));
  std::vector<CauseEntry*> order = made;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  CauseSet* s = CauseSetNew();
  for (int i = 0; i < 32; ++i) CauseSetInsert(order[static_cast<size_t>(i)], s);
  EXPECT_EQ(nullptr, s->next);
  EXPECT_EQ(32, s->count);
  CauseSetInsert(order[32], s);
  ASSERT_NE(nullptr, s->next);
  EXPECT_EQ(s, s->next->prev);
  EXPECT_EQ(33, s->total);
  EXPECT_EQ(32, s->count);
  EXPECT_EQ(1, s->next->count);
  std::vector<CauseEntry*> sorted = made;
  std::sort(sorted.begin(), sorted.end(), std::less<CauseEntry*>());
  EXPECT_EQ(sorted, Entries(s));
  EXPECT_EQ(sorted.back(), s->next->entries[0]);
  EXPECT_EQ(33, gCauseStats.largestTotal);

  // An entry that lands in the full first chunk pushes the first chunk's
  // largest one into the second chunk, which keeps its order.
  std::vector<CauseEntry*> more;
  for (int i = 0; i < 40; ++i) more.push_back(CauseNew(nullptr, 1));
  CauseSet* big = CauseSetNew();
  for (auto it = more.rbegin(); it != more.rend(); ++it) CauseSetInsert(*it, big);
  EXPECT_TRUE(Sorted(Entries(big)));
  EXPECT_EQ(40, big->total);
  EXPECT_EQ(32, big->count);
  EXPECT_EQ(8, big->next->count);
  CauseSetFree(&s);
  CauseSetFree(&big);
  EXPECT_EQ(nullptr, s);
  EXPECT_EQ(0, gCauseStats.entriesInUse);
}

TEST_F(CauseSetTest, InsertingAMemberAgainKeepsItOnce) {
  CauseEntry* e = CauseNew(nullptr, 3);
  CauseSet* s = SetOf({e});
  CauseSet* t = CauseSetCopy(s);  // e->refCount 2
  CauseSetInsert(Entries(t)[0], s);  // the copy's reference is not handed over here
  EXPECT_EQ(1, s->total);
  // The duplicate insert gave back one reference; restore it for the copy.
  EXPECT_EQ(1, e->refCount);
  ++e->refCount;
  CauseSetFree(&s);
  CauseSetFree(&t);
  EXPECT_EQ(0, gCauseStats.entriesInUse);
}

TEST_F(CauseSetTest, CopiesShareEntriesAndTheLastFreeReturnsThem) {
  CauseEntry* a = CauseNew(nullptr, 5);
  CauseEntry* b = CauseNew(nullptr, 10);
  CauseSet* s = SetOf({a, b});
  s->offset = 4;
  CauseSet* copy = CauseSetCopy(s);
  EXPECT_NE(s, copy);
  EXPECT_EQ(Entries(s), Entries(copy));
  EXPECT_EQ(2, copy->total);
  EXPECT_EQ(4.0, copy->offset);
  EXPECT_EQ(2, a->refCount);
  EXPECT_EQ(nullptr, CauseSetCopy(nullptr));

  CauseSetFree(&s);
  EXPECT_EQ(1, a->refCount);
  EXPECT_EQ(2, gCauseStats.entriesInUse);
  CauseSetFree(&copy);
  EXPECT_EQ(0, gCauseStats.entriesInUse);
  // Entries come back from the free list: the most recently freed first.
  CauseEntry* again = CauseNew(nullptr, 1);
  EXPECT_TRUE(again == a || again == b);
  EXPECT_EQ(1, again->refCount);
  EXPECT_EQ(1, gCauseStats.entryBlocksAllocated);
  CauseSet* one = SetOf({again});
  CauseSetFree(&one);
}

TEST_F(CauseSetTest, Equality) {
  CauseEntry* a = CauseNew(nullptr, 1);
  CauseEntry* b = CauseNew(nullptr, 1);
  CauseSet* s = SetOf({a, b});
  CauseSet* same = CauseSetCopy(s);
  CauseSet* other = SetOf({CauseNew(nullptr, 1), CauseNew(nullptr, 1)});
  CauseSet* fewer = SetOf({CauseNew(nullptr, 1)});

  EXPECT_EQ(1, CauseSetEqual(s, same));
  EXPECT_EQ(0, CauseSetEqual(s, other));
  EXPECT_EQ(0, CauseSetEqual(s, fewer));
  EXPECT_EQ(0, CauseSetEqual(s, nullptr));
  EXPECT_EQ(0, CauseSetEqual(nullptr, s));
  EXPECT_EQ(1, CauseSetEqual(nullptr, nullptr));
  same->offset = 2;
  EXPECT_EQ(0, CauseSetEqual(s, same)) << "an offset makes equal entries unequal";
  EXPECT_EQ(1, CauseSetEqual(same, same)) << "the same pointer is equal whatever its offset";
  for (CauseSet* x : {s, same, fewer, other}) CauseSetFree(&x);
  EXPECT_EQ(0, gCauseStats.entriesInUse);
}

TEST_F(CauseSetTest, IntersectionKeepsTheCommonEntries) {
  CauseEntry* b = CauseNew(nullptr, 10);
  CauseSet* sb = SetOf({b});
  CauseSet* ab = CauseSetCopy(sb);
  CauseSetInsert(CauseNew(nullptr, 5), ab);
  CauseSet* bc = CauseSetCopy(sb);
  CauseSetInsert(CauseNew(nullptr, 20), bc);
  CauseSet* other = SetOf({CauseNew(nullptr, 1)});
  EXPECT_EQ(3, b->refCount);

  CauseSet* common = CauseSetIntersect(ab, bc);
  ASSERT_NE(nullptr, common);
  EXPECT_EQ(std::vector<CauseEntry*>{b}, Entries(common));
  EXPECT_EQ(1, common->total);
  EXPECT_EQ(4, b->refCount);
  CauseSet* self = CauseSetIntersect(ab, ab);
  EXPECT_EQ(Entries(ab), Entries(self)) << "the same set twice gives a copy";
  EXPECT_NE(ab, self);
  EXPECT_EQ(nullptr, CauseSetIntersect(ab, other)) << "nothing in common";
  EXPECT_EQ(nullptr, CauseSetIntersect(ab, nullptr));
  EXPECT_EQ(nullptr, CauseSetIntersect(nullptr, ab));
  for (CauseSet* x : {sb, ab, bc, other, common, self}) CauseSetFree(&x);
  EXPECT_EQ(0, gCauseStats.entriesInUse);
}

// Sets {a, b} and {b, c} with durations 5, 10, 20: b is common and counts
// for neither; A's window is 5 long, B's 20, each from its last change.
TEST_F(CauseSetTest, AmbiguityWindowsLeaveOutTheCommonCauses) {
  CauseEntry* a = CauseNew(nullptr, 5);
  CauseEntry* b = CauseNew(nullptr, 10);
  CauseEntry* c = CauseNew(nullptr, 20);
  CauseSet* sb = SetOf({b});
  CauseSet* setA = CauseSetCopy(sb);
  CauseSetInsert(a, setA);
  CauseSet* setB = CauseSetCopy(sb);
  CauseSetInsert(c, setB);

  double as = -1, ae = -1, bs = -1, be = -1;
  DigTransition ta = Transition(100, 7, setA);
  DigTransition tb = Transition(130, 9, setB);
  ASSERT_EQ(1, AmbiguityWindows(&ta, &tb, &as, &ae, &bs, &be));
  EXPECT_EQ(100.0, as);
  EXPECT_EQ(105.0, ae);
  EXPECT_EQ(130.0, bs);
  EXPECT_EQ(150.0, be);

  // Only the common entry (duration 10): windows of length 0.
  DigTransition t1 = Transition(40, 0, sb);
  DigTransition t2 = Transition(60, 0, sb);
  ASSERT_EQ(1, AmbiguityWindows(&t1, &t2, &as, &ae, &bs, &be));
  EXPECT_EQ(40.0, as);
  EXPECT_EQ(40.0, ae);
  EXPECT_EQ(60.0, bs);
  EXPECT_EQ(60.0, be);

  // The set's offset starts the length; a transition that has only its
  // previous set starts its window one "time since the previous change"
  // earlier.
  setA->offset = 3;
  DigTransition prev = Transition(100, 30, nullptr, setA);
  ASSERT_EQ(1, AmbiguityWindows(&prev, &tb, &as, &ae, &bs, &be));
  EXPECT_EQ(70.0, as);
  EXPECT_EQ(78.0, ae);  // 3 + 5
  setA->offset = 0;

  // No common cause, or no set at all: 0 and the outputs untouched.
  CauseSet* lone = SetOf({CauseNew(nullptr, 1)});
  DigTransition tl = Transition(10, 0, lone);
  DigTransition none = Transition(10, 0, nullptr, nullptr);
  as = ae = bs = be = -1;
  EXPECT_EQ(0, AmbiguityWindows(&ta, &tl, &as, &ae, &bs, &be));
  EXPECT_EQ(0, AmbiguityWindows(&none, &ta, &as, &ae, &bs, &be));
  EXPECT_EQ(-1.0, as);
  EXPECT_EQ(-1.0, be);
  for (CauseSet* x : {sb, setA, setB, lone}) CauseSetFree(&x);
}

// Termination frees the sets hung on outputs and nodes of a circuit read
// through the reader, then every block (the fixture's end checks that no
// block of the run is left).
class CauseSetCircuitTest : public EncodedCircuitRunTest {
 protected:
  void TearDown() override {
    CauseSetFreeAll();
    EncodedCircuitRunTest::TearDown();
  }
};

TEST_F(CauseSetCircuitTest, FreeAllReleasesTheSetsOfOutputsAndNodes) {
  ReadTitled("gates", "U1 INV VP VG A Y TM IOM\nU2 BUF VP VG Y Z TM IOM");
  ASSERT_EQ(0, g_runFlags.errorSeen) << listing_;
  void** head = DevListHead('u');
  ASSERT_NE(nullptr, head);
  std::vector<DigOutPin*> outs;
  for (auto* d = static_cast<DigDevice*>(*head); d; d = d->link)
    for (int i = 0; i < d->outCount; ++i) outs.push_back(&d->outPins[i]);
  ASSERT_EQ(2u, outs.size());
  for (DigOutPin* p : outs) {
    CauseSet* s = CauseSetNew();
    CauseSetInsert(CauseNew(p, 4), s);
    p->driveMessage = s;
  }
  DigNode* y = DigNodeAt(STFindName(gSymtab.digital, "Y")->number);
  ASSERT_NE(nullptr, y);
  y->message = CauseSetCopy(static_cast<CauseSet*>(outs[0]->driveMessage));
  y->previousMessage = CauseSetNew();
  EXPECT_EQ(2, gCauseStats.entriesInUse);

  // The node's window sees its own set.
  double as = 0, ae = 0, bs = 0, be = 0;
  y->lastChange = 12;
  EXPECT_EQ(1, AmbiguityWindows(y, y, &as, &ae, &bs, &be));
  EXPECT_EQ(12.0, as);

  CauseSetFreeAll();
  for (DigOutPin* p : outs) EXPECT_EQ(nullptr, p->driveMessage);
  EXPECT_EQ(nullptr, y->message);
  EXPECT_EQ(nullptr, y->previousMessage);
  EXPECT_EQ(0, gCauseStats.entriesInUse);
  EXPECT_EQ(0, gCauseStats.chunksAllocated);
}

}  // namespace cause_sets_test
}  // namespace
