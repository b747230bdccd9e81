// Name/value lists written and read back through a managed file, sorted
// name lists of both kinds, and the keyed value tree.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/managedfile.h"
#include "common/name_value_lists.h"
#include "common/ptrlist.h"
#include "platform/testing/testdir.h"

namespace {
namespace name_value_lists_test {

// "name=value/flags" of every pair in list order.
std::string Pairs(CPtrDList* list) {
  std::string out;
  for (CPtrDListNode* n = list ? list->GetHead() : nullptr; n; n = n->next) {
    auto* p = static_cast<CStringPair*>(n->data);
    out += std::string(p->name) + "=" + p->value + "/" + std::to_string(p->flags) + ";";
  }
  return out;
}

TEST(NameValueLists, WrittenLinesReadBackAndTheFirstOtherLineIsAnswered) {
  kstv::testing::TestDir dir;
  auto* list = new CPtrDList;
  list->AddTail(NewStringPair("REFDES", "R1"));
  list->AddTail(NewStringPair("HIDDEN", "x", kPairNotWritten));  // not written, so lost on reading
  list->AddTail(NewStringPair("EMPTY", ""));
  list->AddTail(NewStringPair("EXPR", "a=b c"));  // the value is the rest of the line
  {
    CManagedFile out(CPathName(dir.win("work/p.txt").c_str()), "w");
    EXPECT_EQ(WriteNameValueList(list, &out), 0);
    out.Printf("a no equals sign\nb next section\n");
  }
  EXPECT_EQ(dir.read("work/p.txt"), "a REFDES=R1\na EMPTY=\na EXPR=a=b c\na no equals sign\nb next section\n");

  CManagedFile in(CPathName(dir.win("work/p.txt").c_str()), "r");
  char line[256];
  ASSERT_NE(in.ReadLine(line, sizeof line), nullptr);
  auto* read = new CPtrDList;
  int error = 0;
  char* rest = ReadNameValueList(read, &in, line, sizeof line, &error, 0x3);
  ASSERT_NE(rest, nullptr);
  EXPECT_STREQ(rest, "b next section");
  EXPECT_EQ(error, 1) << "the pair line without '='";
  // Only bit 0 of the flags goes into the pairs.
  EXPECT_EQ(Pairs(read), "REFDES=R1/1;EMPTY=/1;EXPR=a=b c/1;");
  EXPECT_EQ(CompareNameValueLists(list, read), 0) << "every read pair is in the written list";
  ASSERT_EQ(SetStringPairValue(FindStringPair(read, "expr"), "other"), 0);
  EXPECT_EQ(CompareNameValueLists(list, read), 1);
  EXPECT_EQ(SetStringPairValue(FindStringPair(read, "expr"), nullptr), -1);
  CStringPair* empty = FindStringPair(read, "EMPTY");
  RemoveNameValue(read, empty);
  EXPECT_EQ(Pairs(read), "REFDES=R1/1;EXPR=other/1;");
  DeleteStringPairList(read);
  std::free(empty->name);
  std::free(empty->value);
  delete empty;
  auto* other = new CPtrDList;
  other->AddTail(NewStringPair("refdes", "r1"));
  EXPECT_EQ(CompareNameValueLists(list, other), 0) << "names and values are compared without case";
  other->AddTail(NewStringPair("VALUE", "1k"));
  EXPECT_EQ(CompareNameValueLists(list, other), 1) << "a name the reference lacks";
  DeleteStringPairList(other);
  DeleteStringPairList(list);
}

// Items that count their destruction.
int g_destroyed = 0;
struct Counted : CNamedItem {
  using CNamedItem::CNamedItem;
  ~Counted() override { ++g_destroyed; }
};

std::string Names(CSortedNameList& list) {
  std::string out;
  for (CPtrDListNode* n = list.Items().GetHead(); n; n = n->next) out += std::string(static_cast<CNamedItem*>(n->data)->GetName()) + ",";
  return out;
}

TEST(SortedNameLists, EqualNamesGoFirstOrAreRefused) {
  g_destroyed = 0;
  {
    CSortedNameList equal(false);
    for (const char* name : {"b", "A", "a"}) EXPECT_EQ(equal.Insert(new Counted(name)), 1);
    EXPECT_EQ(Names(equal), "a,A,b,") << "the later a goes before the equal A";

    CSortedNameList unique(true);
    EXPECT_EQ(unique.Insert(new Counted("abc")), 1);
    Counted refused("ABC");
    EXPECT_EQ(unique.Insert(&refused), 0);
    Counted fresh("abd");
    int added = -1;
    EXPECT_EQ(unique.FindOrAdd(&refused, 1, &added)->GetName(), std::string("abc"));
    EXPECT_EQ(added, 0);
    EXPECT_EQ(unique.FindOrAdd(&fresh, 0, &added), nullptr);
    EXPECT_EQ(added, 0);
    auto* kept = new Counted("abd");
    EXPECT_EQ(unique.FindOrAdd(kept, 1, &added), kept);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(Names(unique), "abc,abd,");
    Counted unnamed(nullptr);
    EXPECT_STREQ(unnamed.GetName(), "???");
    unnamed.SetName("n");
    EXPECT_STREQ(unnamed.GetName(), "n");
    g_destroyed = 0;
  }
  // The lists destroyed their five items, then the three test objects went.
  EXPECT_EQ(g_destroyed, 8);
}

TEST(KeyedValueTrees, APathSetTwiceChangesItsOnePair) {
  CKeyedValueTree tree;
  EXPECT_EQ(tree.Set("BOM", "R1", "COL", "VALUE", "1k"), 0);
  EXPECT_EQ(tree.Set("BOM", "R2", "COL", "VALUE", "2k"), 0);
  EXPECT_EQ(tree.Set("bom", "r1", "col", "value", "4k7"), 0);  // names without case
  EXPECT_EQ(tree.Set("BOM", "R1", "COL", "", "ignored"), 0);
  EXPECT_EQ(tree.Set("BOM", "R3", "COL", nullptr, "ignored"), 0);
  EXPECT_EQ(Pairs(tree.Find("BOM", "R1", "COL")), "VALUE=4k7/0;");
  EXPECT_EQ(Pairs(tree.Find("BOM", "R2", "COL")), "VALUE=2k/0;");
  EXPECT_EQ(tree.Find("BOM", "R3", "COL"), nullptr) << "made, but holding no pair";
  EXPECT_EQ(tree.Find("BOM", "R9", "COL"), nullptr);
}

// A list of "name=value" pairs (owned by the caller).
CPtrDList* PairList(std::vector<std::pair<const char*, const char*>> pairs) {
  auto* list = new CPtrDList;
  for (const auto& [name, value] : pairs) list->AddTail(NewStringPair(name, value));
  return list;
}

TEST(NamedItemListCompare, SamePairsInAnyOrderAndCaseAreEqualElseTheFirstDifference) {
  // Expected answers by hand: a count difference is a's count minus b's;
  // a missing name is 1; a differing value is the sign of the case-blind
  // byte comparison of a's value with b's ("10K" against "4k7": '1' is
  // below '4').
  using Pairs = std::vector<std::pair<const char*, const char*>>;
  struct Case {
    const char* what;
    Pairs a, b;
    int sign;
    int exact;  // checked when sign is 0 or the answer is a fixed number
    bool checkExact;
  } cases[] = {
      {"other order and case", {{"VALUE", "10k"}, {"Tol", "5%"}}, {{"tol", "5%"}, {"value", "10K"}}, 0, 0, true},
      {"two empty lists", {}, {}, 0, 0, true},
      {"2 against 3", {{"A", "1"}, {"B", "2"}}, {{"X", "9"}, {"Y", "9"}, {"Z", "9"}}, -1, -1, true},
      {"3 against 2", {{"A", "1"}, {"B", "2"}, {"C", "3"}}, {{"A", "1"}, {"B", "2"}}, 1, 1, true},
      {"a missing name", {{"A", "1"}, {"B", "2"}}, {{"A", "1"}, {"C", "2"}}, 1, 1, true},
      {"a smaller value", {{"VALUE", "10K"}}, {{"value", "4k7"}}, -1, 0, false},
      {"a larger value", {{"VALUE", "4k7"}}, {{"value", "10K"}}, 1, 0, false},
      {"the first difference in a's order", {{"A", "b"}, {"B", "a"}}, {{"B", "b"}, {"A", "a"}}, 1, 0, false},
  };
  for (const Case& c : cases) {
    CPtrDList* a = PairList(c.a);
    CPtrDList* b = PairList(c.b);
    const int answer = CNamedItemList::Compare(a, b);
    EXPECT_EQ((answer > 0) - (answer < 0), c.sign) << c.what;
    if (c.checkExact) EXPECT_EQ(answer, c.exact) << c.what;
    DeleteStringPairList(a);
    DeleteStringPairList(b);
  }
  // A missing list holds no pairs.
  CPtrDList* one = PairList({{"A", "1"}});
  EXPECT_EQ(CNamedItemList::Compare(nullptr, nullptr), 0);
  EXPECT_EQ(CNamedItemList::Compare(one, nullptr), 1);
  EXPECT_EQ(CNamedItemList::Compare(nullptr, one), -1);
  DeleteStringPairList(one);
}

}  // namespace name_value_lists_test
}  // namespace
