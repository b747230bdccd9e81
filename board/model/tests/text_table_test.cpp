// The three-level text table: names without case, insertion order, the
// empty key, and whether a further list of values differs.
#include "board/model/text_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/name_value_lists.h"
#include "common/ptrlist.h"

namespace text_table_test {
namespace {

std::vector<std::string> Names(CPtrDList* list, bool sections) {
  std::vector<std::string> out;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next)
    out.emplace_back(sections ? static_cast<TextTableSection*>(n->data)->GetName()
                              : static_cast<TextTableSubsection*>(n->data)->GetName());
  return out;
}

std::vector<std::string> Entries(TextTableSubsection* sub) {
  std::vector<std::string> out;
  for (CPtrDListNode* n = sub->GetEntries()->GetHead(); n; n = n->next) {
    auto* pair = static_cast<CStringPair*>(n->data);
    out.push_back(std::string(pair->name) + "=" + pair->value + "/" + std::to_string(pair->flags));
  }
  return out;
}

// A key/value list as the report builds it; freed at the end.
struct Values {
  CPtrDList* list = new CPtrDList;
  ~Values() { DeleteStringPairList(list); }
  Values& Add(const char* key, const char* value) {
    list->AddTail(NewStringPair(key, value, 0));
    return *this;
  }
};

TEST(TextTable, SameNamesInOtherCaseReachTheSamePlace) {
  TextTable table("bom");
  EXPECT_STREQ(table.GetName(), "bom");
  EXPECT_EQ(table.Set("10K", "RES0805", "VALUE", "10k"), 0);
  EXPECT_EQ(table.Set("10k", "res0805", "value", "12k"), 0);
  EXPECT_EQ(Names(table.GetSections(), true), std::vector<std::string>({"10K"}));
  TextTableSubsection* sub = table.Find("10K", "RES0805");
  ASSERT_NE(sub, nullptr);
  // The key keeps the spelling it was made with; the value is replaced.
  EXPECT_EQ(Entries(sub), std::vector<std::string>({"VALUE=12k/0"}));
  EXPECT_EQ(sub->GetSection(), table.FindSection("10k"));
  EXPECT_EQ(sub->GetSection()->GetTable(), &table);
}

TEST(TextTable, LevelsKeepInsertionOrder) {
  TextTable table("t");
  // Through the cache and past it: b, then a, then b again, then c.
  const char* writes[][4] = {{"s2", "x", "k2", "1"}, {"s1", "y", "k1", "2"}, {"S2", "X", "k1", "3"},
                             {"s2", "z", "k", "4"},  {"s1", "Y", "K1", "5"}, {"s2", "x", "k3", "6"}};
  for (auto& w : writes) EXPECT_EQ(table.Set(w[0], w[1], w[2], w[3]), 0);
  EXPECT_EQ(Names(table.GetSections(), true), std::vector<std::string>({"s2", "s1"}));
  EXPECT_EQ(Names(table.FindSection("S2")->GetSubsections(), false), std::vector<std::string>({"x", "z"}));
  EXPECT_EQ(Entries(table.Find("s2", "x")), std::vector<std::string>({"k2=1/0", "k1=3/0", "k3=6/0"}));
  EXPECT_EQ(Entries(table.Find("s1", "y")), std::vector<std::string>({"k1=5/0"}));
  EXPECT_STREQ(table.Find("s2", "z")->GetValue("K"), "4");
  EXPECT_EQ(table.Find("s3", "x"), nullptr);
  EXPECT_EQ(table.Find("s1", "x"), nullptr);
}

TEST(TextTable, EmptyKeyLeavesTheTableUnchanged) {
  TextTable table("t");
  EXPECT_EQ(table.Set("a", "b", "", "v"), 0);
  EXPECT_EQ(table.Set("a", "b", nullptr, "v"), 0);
  EXPECT_EQ(table.GetSections()->GetCount(), 0);
  ASSERT_EQ(table.Set("a", "b", "k", "v"), 0);
  EXPECT_EQ(table.Set("a", "b", "", "w"), 0);
  EXPECT_EQ(Entries(table.Find("a", "b")), std::vector<std::string>({"k=v/0"}));
  // A null value is kept as an empty one.
  EXPECT_EQ(table.Set("a", "b", "k", nullptr), 0);
  EXPECT_EQ(Entries(table.Find("a", "b")), std::vector<std::string>({"k=/0"}));
}

TEST(TextTable, Differs) {
  TextTable table("t");
  table.Set("a", "b", "VALUE", "10k");
  table.Set("a", "b", "TOL", "5%");
  TextTableSubsection* sub = table.Find("a", "b");
  ASSERT_NE(sub, nullptr);
  struct Case {
    std::vector<std::pair<const char*, const char*>> entries;
    int expected;
  } cases[] = {
      {{}, 0},                                   // an empty list never differs
      {{{"value", "10K"}}, 0},                   // key and value without case
      {{{"TOL", "5%"}, {"VALUE", "10k"}}, 0},    // order does not matter
      {{{"VALUE", "12k"}}, 1},                   // a value differs
      {{{"VALUE", "10k"}, {"WATTS", "1"}}, 1},   // a key the subsection lacks
      {{{"VALUE", ""}}, 1},
  };
  for (const Case& c : cases) {
    Values values;
    for (auto& e : c.entries) values.Add(e.first, e.second);
    EXPECT_EQ(TextTable::Differs(sub, values.list), c.expected) << c.entries.size();
    // A missing subsection has none of the keys.
    EXPECT_EQ(TextTable::Differs(nullptr, values.list), c.entries.empty() ? 0 : 1);
  }
  EXPECT_EQ(TextTable::Differs(sub, nullptr), 0);
  // Keys of the subsection that the list lacks do not count.
  Values one;
  one.Add("TOL", "5%");
  EXPECT_EQ(TextTable::Differs(sub, one.list), 0);
}

}  // namespace
}  // namespace text_table_test
