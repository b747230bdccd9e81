#include "common/containers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/textops.h"
#include "platform/kernel/strings.h"
#include "platform/window/testdriver.h"

namespace {
namespace containers_test {

// ---------------------------------------------------------------- scalarArray

// Exposes the block so a test can see that it was freed.
class OpenArray : public scalarArray {
 public:
  using scalarArray::scalarArray;
  const scalarPair* Block() const { return m_block; }
};

int g_items[8];
void* P(int i) { return &g_items[i]; }

std::vector<void*> Firsts(scalarArray& a) {
  std::vector<void*> v;
  for (int i = 0; i < a.GetCount(); ++i)
    v.push_back(a.ElementAt(i)->first);
  return v;
}

TEST(ScalarArray, AddInsertRemoveKeepOrder) {
  OpenArray a;
  EXPECT_EQ(a.GetCount(), 0);
  EXPECT_EQ(a.Block(), nullptr);
  a.Add(P(0), P(5));
  a.Add(P(2), nullptr);
  a.InsertAt(1, P(1), nullptr);
  a.InsertAt(0, P(3), nullptr);
  EXPECT_EQ(Firsts(a), (std::vector<void*>{P(3), P(0), P(1), P(2)}));
  EXPECT_EQ(a.ElementAt(1)->second, P(5));
  a.RemoveAt(0);
  a.RemoveAt(2);
  EXPECT_EQ(Firsts(a), (std::vector<void*>{P(0), P(1)}));
  a.RemoveAt(1);
  a.RemoveAt(0);  // the only pair: no block left
  EXPECT_EQ(a.GetCount(), 0);
  EXPECT_EQ(a.Block(), nullptr);

  OpenArray sized(3);
  EXPECT_EQ(sized.GetCount(), 3);
  EXPECT_EQ(sized.ElementAt(2)->first, nullptr);
}

TEST(ScalarArray, MisuseIsReportedAndChangesNothing) {
  struct Case {
    const char* what;
    void (*misuse)(scalarArray&);
    const char* message;
  };
  const Case cases[] = {
      {"element past end", [](scalarArray& a) { EXPECT_EQ(a.ElementAt(2), nullptr); },
       "Error|scalarArray barf - index: i >= n\n"},
      {"negative element", [](scalarArray& a) { EXPECT_EQ(a.ElementAt(-1), nullptr); },
       "Error|scalarArray barf - index: i >= n\n"},
      {"insert at end", [](scalarArray& a) { a.InsertAt(2, P(7), nullptr); },
       "Error|scalarArray barf - ins: i >= n\n"},
      {"remove past end", [](scalarArray& a) { a.RemoveAt(2); },
       "Error|scalarArray barf - del: i >= n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scalarArray a;
    a.Add(P(0), nullptr);
    a.Add(P(1), nullptr);
    // The warning box (caption|text, the system's default caption) is
    // answered headless and logged by the test driver.
    kstv::testdriver::ClearMessageBoxLog();
    c.misuse(a);
    EXPECT_EQ(kstv::testdriver::MessageBoxLog(), (std::vector<std::string>{c.message}));
    EXPECT_EQ(Firsts(a), (std::vector<void*>{P(0), P(1)}));
  }

  kstv::testdriver::ClearMessageBoxLog();
  OpenArray negative(-1);
  EXPECT_EQ(kstv::testdriver::MessageBoxLog(),
            (std::vector<std::string>{"Error|scalarArray barf - ct: n<0\n"}));
  EXPECT_EQ(negative.GetCount(), 0);
  EXPECT_EQ(negative.Block(), nullptr);
}

TEST(ScalarStringArray, CopyDuplicatesTextsAndDeleteAllFreesThem) {
  scalarStringArray a;
  a.Add(StrDup("first"), nullptr);
  a.Add(nullptr, nullptr);
  a.Add(StrDup("third"), nullptr);
  scalarStringArray b(a);
  ASSERT_EQ(b.GetCount(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const char* mine = static_cast<const char*>(a.ElementAt(i)->first);
    const char* copy = static_cast<const char*>(b.ElementAt(i)->first);
    if (!mine) {
      EXPECT_EQ(copy, nullptr);
      continue;
    }
    EXPECT_NE(copy, mine);
    EXPECT_STREQ(copy, mine);
  }
  a.DeleteAll();
  EXPECT_EQ(a.GetCount(), 0);
  EXPECT_STREQ(static_cast<const char*>(b.ElementAt(2)->first), "third");
  b.DeleteAll();
}

TEST(MsgBoxWarningId, TextFromTableThenPath) {
  static const StringTableEntry kTable[] = {{2641, "Unable to start application"}};
  RegisterStringTable(kTable, 1);
  kstv::testdriver::ClearMessageBoxLog();
  MsgBoxWarningId(2641, " /bin/tool");
  MsgBoxWarningId(2641, nullptr);
  MsgBoxWarningId(0, "only a path");
  EXPECT_EQ(kstv::testdriver::MessageBoxLog(),
            (std::vector<std::string>{"Error|Unable to start application /bin/tool",
                                      "Error|Unable to start application", "Error|only a path"}));
}

// ---------------------------------------------------------------- CNameSet

TEST(NameSet, HashMatchesIndependentComputation) {
  // Expected values computed once with a separate Python script that follows
  // the folding rule (characters last to first, capitals, shifts 0, 8, 16, 24,
  // 1, 9, ...) and the mixing formula in arbitrary precision masked to 32
  // bits. A range of 0xFFFFFFFF shows the mixed value itself.
  struct Case {
    const char* name;
    unsigned raw;     // bit for a range of 0xFFFFFFFF
    unsigned mod1009;
  };
  const Case cases[] = {
      {"abc", 400059229u, 819u},
      {"ABC", 400059229u, 819u},
      {"a", 2617122u, 785u},
      {"Z", 3623708u, 389u},
      {"net1", 1533213353u, 520u},
      {"VCC", 4283543934u, 919u},  // the subtraction wraps
      {"abcdefghijklmnopqrstuvwxyz0123456789", 776558769u, 81u},  // shifts wrap round
      {"\xe9x", 2405176154u, 656u},  // a byte above 127 is taken unsigned, not case-folded
      {"", 0u, 0u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CNameSet::HashBit(c.name, 0xFFFFFFFFu), c.raw);
    EXPECT_EQ(CNameSet::HashBit(c.name, 1009), c.mod1009);
  }
}

TEST(NameSet, CheckInsertsOnceIgnoringCase) {
  CNameSet set(1000, 1009);
  EXPECT_EQ(set.Check("abc", 0), 1);  // lookup only: nothing changes
  EXPECT_EQ(set.Check("abc", 1), 1);
  const CNameSetBlock* b = set.GetFirstBlock();
  EXPECT_EQ(b->size - b->freeBytes, 4u);
  EXPECT_EQ(set.Check("ABC", 1), 0);  // same name: nothing stored
  EXPECT_EQ(b->size - b->freeBytes, 4u);
  EXPECT_EQ(set.Check("aBc", 0), 0);
  EXPECT_EQ(set.GetCollisionCount(), 0);
}

TEST(NameSet, CollidingNamesAreBothKept) {
  // "nA1" and "nC6" share bit 37 of 64 (found with the same Python script).
  ASSERT_EQ(CNameSet::HashBit("nA1", 64), 37u);
  ASSERT_EQ(CNameSet::HashBit("nC6", 64), 37u);
  CNameSet set(100, 64);
  EXPECT_EQ(set.Check("nA1", 1), 1);
  EXPECT_EQ(set.Check("nC6", 0), 1);  // bit set, text absent
  EXPECT_EQ(set.Check("nC6", 1), 1);
  EXPECT_EQ(set.GetCollisionCount(), 1);
  EXPECT_EQ(set.Check("na1", 0), 0);
  EXPECT_EQ(set.Check("nc6", 0), 0);
  EXPECT_EQ(set.Check("nC6", 1), 0);
  EXPECT_EQ(set.GetCollisionCount(), 1);
}

TEST(NameSet, TextSearchComparesWholeNames) {
  // One bit for everything: every lookup goes to the stored texts.
  CNameSet set(100, 1);
  EXPECT_EQ(set.Check("abc", 1), 1);
  EXPECT_EQ(set.Check("ab", 0), 1);
  EXPECT_EQ(set.Check("abcd", 0), 1);
  EXPECT_EQ(set.Check("bc", 0), 1);
  EXPECT_EQ(set.Check("abd", 1), 1);
  EXPECT_EQ(set.GetCollisionCount(), 1);
  EXPECT_EQ(set.Check("ABD", 0), 0);
}

TEST(NameSet, TestAndMarkSetsOnlyTheBit) {
  CNameSet set(100, 1009);
  EXPECT_EQ(set.TestAndMark("net1"), 0);
  EXPECT_EQ(set.TestAndMark("NET1"), 1);
  EXPECT_EQ(set.GetFirstBlock()->freeBytes, 100u);
  EXPECT_EQ(set.Check("net1", 0), 1);  // no text stored
}

std::vector<unsigned> BlockSizes(const CNameSet& set) {
  std::vector<unsigned> sizes;
  for (const CNameSetBlock* b = set.GetFirstBlock(); b; b = b->next)
    sizes.push_back(b->size);
  return sizes;
}

TEST(NameSet, InitialBlocks) {
  struct Case {
    unsigned capacity;
    std::vector<unsigned> sizes;
  };
  const Case cases[] = {
      {100000, {64000, 36000}},
      {64000, {64000}},
      {128001, {64000, 64000, 1}},
      {0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    CNameSet set(c.capacity, 64);
    EXPECT_EQ(BlockSizes(set), c.sizes);
    EXPECT_EQ(set.GetCurrentBlock(), set.GetFirstBlock());
  }
}

TEST(NameSet, StoreStringAddsBlocksWhenFull) {
  CNameSet set(10, 64);
  char* a = set.StoreString("12345678");  // 9 of 10 bytes
  EXPECT_EQ(a, set.GetFirstBlock()->data);
  const std::string longName(2000, 'x');
  char* big = set.StoreString(longName.c_str());
  EXPECT_EQ(BlockSizes(set), (std::vector<unsigned>{10, 2001}));
  EXPECT_EQ(set.GetCurrentBlock()->data, big);
  EXPECT_EQ(longName, big);
  set.StoreString("y");  // the full current block and nothing after it: new block of 1024
  EXPECT_EQ(BlockSizes(set), (std::vector<unsigned>{10, 2001, 1024}));
  EXPECT_STREQ(a, "12345678");

  CNameSet empty(0, 64);
  EXPECT_STREQ(empty.StoreString("net"), "net");
  EXPECT_EQ(BlockSizes(empty), std::vector<unsigned>{1024});
  EXPECT_EQ(empty.GetCurrentBlock(), empty.GetFirstBlock());
}

TEST(NameSet, ReplaceStringInPlaceOrAnew) {
  CNameSet set(100, 1);
  ASSERT_EQ(set.Check("abcdef", 1), 1);
  char* stored = set.GetFirstBlock()->data;
  char* replaced = set.ReplaceString(stored, "xy");
  EXPECT_EQ(replaced, stored);
  EXPECT_STREQ(replaced, "xy");
  EXPECT_EQ(set.Check("xy", 0), 0);
  EXPECT_EQ(set.Check("abcdef", 0), 1);  // replaced: no longer held
  // The old text's tail must not read as a name of its own.
  EXPECT_EQ(set.Check("def", 0), 1);
  EXPECT_EQ(set.Check("cdef", 0), 1);

  char* longer = set.ReplaceString(replaced, "longer");
  EXPECT_NE(longer, replaced);
  EXPECT_STREQ(longer, "longer");
  EXPECT_STREQ(replaced, "xy");
}

// More names than bits, as a large netlist run gives its 16384-bit sets:
// most lookups meet a set bit, and the texts still decide.
TEST(NameSet, ManyMoreNamesThanBits) {
  CNameSet set(1024, 16384);
  for (int i = 0; i < 40000; ++i) ASSERT_EQ(set.Check(("N" + std::to_string(i)).c_str(), 1), 1) << i;
  for (int i = 0; i < 40000; ++i) {
    ASSERT_EQ(set.Check(("n" + std::to_string(i)).c_str(), 0), 0) << i;
    ASSERT_EQ(set.Check(("N" + std::to_string(i) + "x").c_str(), 0), 1) << i;
  }
  EXPECT_GT(set.GetCollisionCount(), 20000);
}

// ---------------------------------------------------------------- CKeyTree

void* Key(std::intptr_t k) { return reinterpret_cast<void*>(k); }
std::intptr_t KeyValue(void* k) { return reinterpret_cast<std::intptr_t>(k); }

int CompareKeys(void* key, void* nodeKey) {
  std::intptr_t a = KeyValue(key), b = KeyValue(nodeKey);
  return a < b ? -1 : a > b ? 1 : 0;
}

std::vector<std::intptr_t> g_released;
void Release(void* key) { g_released.push_back(KeyValue(key)); }

void Collect(void* key, void* user) {
  static_cast<std::vector<std::intptr_t>*>(user)->push_back(KeyValue(key));
}

CKeyTreeNode* Insert(CKeyTree& tree, std::intptr_t k) {
  CKeyTreeNode* node = tree.FindOrInsert(Key(k), CompareKeys);
  if (!node->key)
    node->key = Key(k);
  return node;
}

TEST(KeyTree, FindOrInsertWalksInOrderAndReleasesEveryKey) {
  g_released.clear();
  {
    CKeyTree tree(Release);
    EXPECT_EQ(tree.GetRoot(), nullptr);
    CKeyTreeNode* root = tree.FindOrInsert(Key(50), CompareKeys);
    EXPECT_EQ(tree.GetRoot(), root);
    EXPECT_EQ(root->key, nullptr);  // the caller stores the key
    root->key = Key(50);
    EXPECT_EQ(tree.FindOrInsert(Key(50), CompareKeys), root);

    for (std::intptr_t k : {30, 70, 20, 40, 60, 80, 35, 45, 10})
      Insert(tree, k);
    EXPECT_EQ(Insert(tree, 35), root->smaller->greater->smaller);
    EXPECT_EQ(KeyValue(root->greater->smaller->key), 60);

    std::vector<std::intptr_t> keys;
    tree.ForEach(Collect, &keys);
    EXPECT_EQ(keys, (std::vector<std::intptr_t>{10, 20, 30, 35, 40, 45, 50, 60, 70, 80}));
    keys.clear();
    tree.ForEach(Collect, &keys);  // a second walk sees the same
    EXPECT_EQ(keys.size(), 10u);
  }
  // Released in the walk's (ascending) order, each once.
  EXPECT_EQ(g_released, (std::vector<std::intptr_t>{10, 20, 30, 35, 40, 45, 50, 60, 70, 80}));

  CKeyTree empty;  // no release function, no nodes
  std::vector<std::intptr_t> none;
  empty.ForEach(Collect, &none);
  EXPECT_TRUE(none.empty());
}

TEST(KeyTree, DegenerateTreeNeedsNoRecursion) {
  // A chain of a million nodes built by hand (inserting sorted keys would be
  // quadratic); a recursive walk would run out of stack.
  constexpr std::intptr_t kDepth = 1000000;
  g_released.clear();
  {
    CKeyTree tree(Release);
    CKeyTreeNode* node = tree.FindOrInsert(Key(kDepth), CompareKeys);
    node->key = Key(kDepth);
    for (std::intptr_t k = kDepth - 1; k >= 1; --k) {
      node->smaller = new CKeyTreeNode;
      node = node->smaller;
      node->key = Key(k);
    }
    std::vector<std::intptr_t> keys;
    tree.ForEach(Collect, &keys);
    ASSERT_EQ(keys.size(), static_cast<size_t>(kDepth));
    EXPECT_EQ(keys.front(), 1);
    EXPECT_EQ(keys.back(), kDepth);
  }
  EXPECT_EQ(g_released.size(), static_cast<size_t>(kDepth));
}

}  // namespace containers_test
}  // namespace
