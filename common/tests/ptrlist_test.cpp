#include "common/ptrlist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {
namespace ptrlist_test {

// Stable addresses to store in the lists.
int g_items[32];
void* P(int i) { return &g_items[i]; }
int Id(const void* p) { return p ? static_cast<int>(static_cast<const int*>(p) - g_items) : -1; }

// The ids in list order, after checking that both link directions, the ends
// and the last index agree.
std::vector<int> Ids(const CPtrDList& list) {
  std::vector<int> ids;
  const CPtrDListNode* prev = nullptr;
  for (const CPtrDListNode* n = list.GetHead(); n; n = n->next) {
    EXPECT_EQ(n->prev, prev) << "broken back link at position " << ids.size();
    ids.push_back(Id(n->data));
    prev = n;
  }
  EXPECT_EQ(list.GetTail(), prev);
  EXPECT_EQ(list.GetLastIndex(), static_cast<int>(ids.size()) - 1);
  return ids;
}

void Fill(CPtrDList& list, int count) {
  for (int i = 0; i < count; ++i)
    list.AddTail(P(i));
}

CPtrDListNode* NodeAt(const CPtrDList& list, int index) {
  CPtrDListNode* n = list.GetHead();
  while (n && index-- > 0)
    n = n->next;
  return n;
}

using V = std::vector<int>;

TEST(PtrDList, AddHeadAndTailKeepLastIndex) {
  CPtrDList list;
  EXPECT_EQ(list.GetLastIndex(), -1);
  EXPECT_EQ(list.GetHead(), nullptr);
  CPtrDListNode* one = list.AddTail(P(1));
  EXPECT_EQ(list.GetLastIndex(), 0);
  EXPECT_EQ(one->data, P(1));
  CPtrDListNode* zero = list.AddHead(P(0));
  EXPECT_EQ(list.GetHead(), zero);
  list.AddTail(P(2));
  EXPECT_EQ(Ids(list), (V{0, 1, 2}));
  EXPECT_EQ(list.GetCount(), 3);
}

struct RemoveCase {
  int size;
  int index;          // -1: empty cursor
  int result;
  int cursorAfter;    // id the cursor moves to, -1 for none
  V left;
};

TEST(PtrDList, RemoveAtReturnsNewLastIndexAndMovesCursorOn) {
  const RemoveCase cases[] = {
      {1, 0, 0, -1, {}},          // emptied: 0, not -1
      {2, 0, 0, 1, {1}},          // one left: last index 0
      {2, 1, 0, -1, {0}},         // tail removed: cursor falls off the end
      {3, 1, 1, 2, {0, 2}},
      {3, 2, 1, -1, {0, 1}},
      {3, -1, 0, -1, {0, 1, 2}},  // empty cursor: nothing, 0
      {0, -1, 0, -1, {}},
  };
  for (const RemoveCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " index " << c.index);
    CPtrDList list;
    Fill(list, c.size);
    CPtrDListCursor cursor{c.index < 0 ? nullptr : NodeAt(list, c.index)};
    EXPECT_EQ(list.RemoveAt(cursor), c.result);
    EXPECT_EQ(Id(cursor.node ? cursor.node->data : nullptr), c.cursorAfter);
    EXPECT_EQ(Ids(list), c.left);
  }
}

TEST(PtrDList, InsertMovesCursorToNewNode) {
  struct Case {
    bool after;
    int size;
    int index;  // -1: empty cursor
    V expected;
  };
  const Case cases[] = {
      {true, 0, -1, {9}},          // only node of an empty list
      {false, 0, -1, {9}},
      {true, 3, -1, {0, 1, 2, 9}}, // empty cursor appends, both ways
      {false, 3, -1, {0, 1, 2, 9}},
      {true, 3, 0, {0, 9, 1, 2}},
      {true, 3, 2, {0, 1, 2, 9}},  // after the tail: new tail
      {false, 3, 0, {9, 0, 1, 2}}, // before the head: new head
      {false, 3, 2, {0, 1, 9, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.after ? "after" : "before") << " size " << c.size
                                    << " index " << c.index);
    CPtrDList list;
    Fill(list, c.size);
    CPtrDListCursor cursor{c.index < 0 ? nullptr : NodeAt(list, c.index)};
    if (c.after)
      list.InsertAfter(P(9), cursor);
    else
      list.InsertBefore(P(9), cursor);
    EXPECT_EQ(Ids(list), c.expected);
    ASSERT_NE(cursor.node, nullptr);
    EXPECT_EQ(cursor.node->data, P(9));
  }
}

TEST(PtrDList, AddIfAbsentLeavesCursorWhenPresent) {
  CPtrDList list;
  Fill(list, 3);
  CPtrDListCursor cursor{NodeAt(list, 0)};
  EXPECT_EQ(list.AddIfAbsent(P(2), cursor), 0);
  EXPECT_EQ(cursor.node, NodeAt(list, 0));
  EXPECT_EQ(Ids(list), (V{0, 1, 2}));

  EXPECT_EQ(list.AddIfAbsent(P(7), cursor), 1);
  EXPECT_EQ(Ids(list), (V{0, 7, 1, 2}));
  EXPECT_EQ(cursor.node->data, P(7));
}

TEST(PtrDList, MoveNewItemsAppendsWhatTheTargetLacksAndEmptiesTheSource) {
  // target, source, expected target afterwards (worked out by hand: the
  // source's order, each pointer once, none the target already held).
  const struct {
    std::vector<int> target, source, expected;
  } cases[] = {
      {{1, 2, 3}, {4, 2, 5, 1}, {1, 2, 3, 4, 5}},
      {{}, {3, 1, 3}, {3, 1}},
      {{1, 2}, {2, 1}, {1, 2}},
      {{1}, {}, {1}},
  };
  for (const auto& c : cases) {
    CPtrDList target, source;
    for (int i : c.target) target.AddTail(P(i));
    for (int i : c.source) source.AddTail(P(i));
    MoveNewItems(target, source);
    EXPECT_EQ(Ids(target), c.expected);
    EXPECT_TRUE(Ids(source).empty());
    EXPECT_EQ(source.GetHead(), nullptr);
  }
}

TEST(PtrDList, FindAndIndexOf) {
  CPtrDList list, other;
  Fill(list, 3);
  other.AddTail(P(1));
  CPtrDListNode* node = nullptr;
  EXPECT_EQ(list.Find(P(2), node), 1);
  EXPECT_EQ(node, list.GetTail());
  node = nullptr;
  EXPECT_EQ(list.Find(P(5), node), 0);
  EXPECT_EQ(node, nullptr);

  EXPECT_EQ(list.IndexOf(CPtrDListCursor{NodeAt(list, 2)}), 2);
  EXPECT_EQ(list.IndexOf(CPtrDListCursor{}), -1);
  EXPECT_EQ(list.IndexOf(CPtrDListCursor{other.GetHead()}), -1);
}

TEST(PtrDList, CursorStepsStopAtTheEnds) {
  CPtrDList list;
  Fill(list, 2);
  CPtrDListCursor* cursor = list.NewCursor();
  EXPECT_EQ(cursor->node, list.GetHead());
  EXPECT_EQ(list.CursorPrev(*cursor), nullptr);
  EXPECT_EQ(cursor->node, list.GetHead());
  EXPECT_EQ(list.CursorNext(*cursor), P(1));
  EXPECT_EQ(list.CursorNext(*cursor), nullptr);
  EXPECT_EQ(cursor->node, list.GetTail());
  EXPECT_EQ(list.CursorPrev(*cursor), P(0));
  delete cursor;

  CPtrDList empty;
  CPtrDListCursor* none = empty.NewCursor();
  EXPECT_EQ(none->node, nullptr);
  EXPECT_EQ(empty.CursorNext(*none), nullptr);
  delete none;
}

TEST(PtrDList, FrontMarkFollowsRemovals) {
  CPtrDList list;
  Fill(list, 4);
  list.SetFrontMark(P(2));
  CPtrDListIter it(list);
  EXPECT_EQ(Id(it.First()), 0);
  EXPECT_EQ(Id(it.Next()), 1);
  // The iterator moves on to the following node.
  EXPECT_EQ(Id(it.RemoveCurrent()), 2);
  EXPECT_EQ(Id(list.GetFrontMark()), 2);
  EXPECT_EQ(it.RemoveCurrent(), P(3));
  // The marked element leaves: the mark goes to the one before it.
  EXPECT_EQ(Id(list.GetFrontMark()), 0);
  EXPECT_EQ(Ids(list), (V{0, 3}));
  EXPECT_EQ(it.RemoveCurrent(), nullptr);
  EXPECT_EQ(it.RemoveCurrent(), nullptr);  // not positioned: nothing
  CPtrDListCursor c{list.GetHead()};
  list.RemoveAt(c);
  EXPECT_EQ(list.GetFrontMark(), nullptr);
  // Sorting keeps the mark; emptying the list clears it.
  Fill(list, 3);
  list.SetFrontMark(P(1));
  list.Sort([](const void* a, const void* b) {
    return Id(*static_cast<void* const*>(b)) - Id(*static_cast<void* const*>(a));
  });
  EXPECT_EQ(Ids(list), (V{2, 1, 0}));
  EXPECT_EQ(Id(list.GetFrontMark()), 1);
  list.RemoveAll();
  EXPECT_EQ(list.GetFrontMark(), nullptr);
}

TEST(PtrDList, MoveToHead) {
  struct Case {
    int index;  // -1: empty cursor
    V expected;
  };
  const Case cases[] = {
      {2, {2, 0, 1}},  // the tail: the list gets a new tail
      {1, {1, 0, 2}},
      {0, {0, 1, 2}},
      {-1, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    CPtrDList list;
    Fill(list, 3);
    CPtrDListCursor cursor{c.index < 0 ? nullptr : NodeAt(list, c.index)};
    list.MoveToHead(cursor);
    EXPECT_EQ(Ids(list), c.expected);
    if (c.index >= 0) {
      EXPECT_EQ(cursor.node, list.GetHead());
    }
  }
}

int CompareIds(const void* a, const void* b) {
  return Id(*static_cast<void* const*>(a)) - Id(*static_cast<void* const*>(b));
}

TEST(PtrDList, SortAndRemoveAll) {
  CPtrDList list;
  for (int i : {4, 1, 3, 0, 2})
    list.AddTail(P(i));
  list.Sort(CompareIds);
  EXPECT_EQ(Ids(list), (V{0, 1, 2, 3, 4}));

  EXPECT_EQ(list.RemoveAll(), 0);
  EXPECT_EQ(Ids(list), V{});
  EXPECT_EQ(list.GetHead(), nullptr);
  list.Sort(CompareIds);  // fewer than two: nothing
  list.AddTail(P(3));
  list.Sort(CompareIds);
  EXPECT_EQ(Ids(list), V{3});
}

// The change count moves with every change of the chain and with nothing
// that only reads it.
TEST(PtrDList, ChangeCountMovesOnlyWithTheChain) {
  CPtrDList list;
  Fill(list, 4);
  std::uint64_t last = list.GetChangeCount();
  auto moved = [&list, &last](const char* step) {
    EXPECT_NE(list.GetChangeCount(), last) << step;
    last = list.GetChangeCount();
  };
  CPtrDListCursor at{NodeAt(list, 1)};
  list.InsertAfter(P(5), at);
  moved("InsertAfter");
  list.InsertBefore(P(6), at);
  moved("InsertBefore");
  list.AddHead(P(7));
  moved("AddHead");
  at.node = NodeAt(list, 3);
  list.MoveToHead(at);
  moved("MoveToHead");
  at.node = NodeAt(list, 2);
  list.RemoveAt(at);
  moved("RemoveAt");
  list.Sort(CompareIds);
  moved("Sort");

  CPtrDListNode* found = nullptr;
  EXPECT_EQ(list.Find(list.GetTail()->data, found), 1);
  CPtrDListCursor walk{list.GetHead()};
  list.CursorNext(walk);
  EXPECT_EQ(list.IndexOf(walk), 1);
  list.SetFrontMark(P(0));
  CPtrDListCursor none{nullptr};
  EXPECT_EQ(list.AddIfAbsent(list.GetHead()->data, none), 0);
  CPtrDListIter iter(list);
  while (iter.Next() != nullptr) {
  }
  EXPECT_EQ(list.GetChangeCount(), last);

  list.RemoveAll();
  moved("RemoveAll");
}

TEST(PtrDListIter, WalksBothWays) {
  CPtrDList list;
  Fill(list, 3);
  CPtrDListIter it(list);
  EXPECT_EQ(it.Next(), nullptr);  // not positioned
  EXPECT_EQ(it.Prev(), P(2));     // a fresh backward walk starts at the end
  EXPECT_EQ(it.Prev(), P(1));
  EXPECT_EQ(it.Prev(), P(0));
  EXPECT_EQ(it.Prev(), nullptr);
  EXPECT_EQ(it.GetCurrent(), nullptr);

  std::vector<int> ids;
  for (void* p = it.GetAt(0); p; p = it.Next())
    ids.push_back(Id(p));
  EXPECT_EQ(ids, (V{0, 1, 2}));
  EXPECT_EQ(it.Next(), nullptr);  // stays off the end

  EXPECT_EQ(it.GetAt(2), P(2));
  EXPECT_EQ(it.GetAt(3), nullptr);
  EXPECT_EQ(it.GetAt(-1), nullptr);
}

// Records what the collection lets go of.
class RecordingCollection : public CPtrCollection {
 public:
  explicit RecordingCollection(int capacity) : CPtrCollection(capacity) {}
  void Discard(void* element) override { discarded.push_back(Id(element)); }
  std::vector<int> discarded;
};

std::vector<int> Newest(RecordingCollection& c) {
  std::vector<int> ids;
  for (int n = 1; void* p = c.GetNth(n); ++n)
    ids.push_back(Id(p));
  return ids;
}

TEST(PtrCollection, KeepsTheMostRecentAndDiscardsTheOldest) {
  RecordingCollection c(2);
  c.Add(P(0));
  c.Add(P(1));
  c.Add(P(2));
  EXPECT_EQ(c.discarded, V{0});
  EXPECT_EQ(Newest(c), (V{2, 1}));  // GetNth(1) is the last added
  EXPECT_EQ(c.GetNth(0), nullptr);

  c.Add(nullptr);
  EXPECT_EQ(c.GetCount(), 2);
  EXPECT_EQ(c.discarded, V{0});

  EXPECT_EQ(c.RemoveNewest(), P(2));  // handed back, not discarded
  EXPECT_EQ(c.discarded, V{0});
  c.Add(P(3));
  c.Clear();  // newest first
  EXPECT_EQ(c.discarded, (V{0, 3, 1}));
  EXPECT_EQ(c.GetCount(), 0);
  EXPECT_EQ(c.RemoveNewest(), nullptr);
}

TEST(PtrCollection, CapacityDefaultsAndNoLimit) {
  struct Case {
    int capacity;
    int kept;
  };
  // 0 means the default of 20; negative means no limit (a negative value
  // other than -1 must not trim everything away).
  const Case cases[] = {{0, 20}, {-1, 25}, {-5, 25}, {1, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.capacity);
    RecordingCollection c(k.capacity);
    for (int i = 0; i < 25; ++i)
      c.Add(P(i));
    EXPECT_EQ(c.GetCount(), k.kept);
    ASSERT_EQ(static_cast<int>(c.discarded.size()), 25 - k.kept);
    for (int i = 0; i < 25 - k.kept; ++i)
      EXPECT_EQ(c.discarded[i], i);  // oldest first
    EXPECT_EQ(c.GetNth(1), P(24));
  }
}

}  // namespace ptrlist_test
}  // namespace
