// The key table and the kinds' key tables, checked against facts stated
// independently of the table's rows: the aliases, the empty rows, the
// stored keys and the keys no kind answers.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board/model/attribute_keys.h"

namespace attribute_keys_test {

TEST(AttributeKeys, RowsKeepTheirNumbersAndTheAliasesGiveAnother) {
  // Rows 1..116 are the keys with their own numbers.
  std::set<std::string> names;
  for (int row = 1; row <= 116; ++row) {
    EXPECT_EQ(PCBAttributeKeys[row].number, row);
    EXPECT_STRNE(PCBAttributeKeys[row].name, "");
    EXPECT_TRUE(names.insert(PCBAttributeKeys[row].name).second) << PCBAttributeKeys[row].name;
  }
  EXPECT_EQ(PCBAttributeKeys[0].number, 0);
  EXPECT_STREQ(PCBAttributeKeys[0].name, "");
  EXPECT_EQ(PCBAttributeKeys[117].number, 117);
  EXPECT_STREQ(PCBAttributeKeys[117].name, "");
  EXPECT_EQ(PCBAttributeKeys[121].number, 117);
  EXPECT_STREQ(PCBAttributeKeys[121].name, "");

  struct Case {
    const char* text;
    int key;
  };
  const Case cases[] = {
      {"LAYER", 1},         {"layer", 1},          {"WIDTH", 7},          {"FILLED", 3},
      {"GRPH_LAYER", 1},    {"SEG_WIDTH", 26},     {"seg_width", 26},     {"NETNAME", 59},
      {"REFDES", 72},       {"VALUE", 76},         {"TEXT", 89},          {"SPARE_07", 116},
      {"", 0},              {"NOSUCHKEY", 0},      {"SEG_WIDTH ", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyByName(c.text), c.key) << c.text;
  EXPECT_EQ(KeyByName(nullptr), 0);

  EXPECT_STREQ(KeyName(1), "GRPH_LAYER");
  EXPECT_STREQ(KeyName(7), "GRPH_WIDTH");
  EXPECT_STREQ(KeyName(116), "SPARE_07");
  EXPECT_STREQ(KeyName(117), "");
  EXPECT_STREQ(KeyName(118), "LAYER");  // the rows beyond the keys are the aliases
  EXPECT_STREQ(KeyName(121), "");
  EXPECT_STREQ(KeyName(122), "");
  EXPECT_STREQ(KeyName(-1), "");

  EXPECT_EQ(IsKeyName("Width"), 1);
  EXPECT_EQ(IsKeyName("TEXT_Y"), 1);
  // The empty text is the name of the empty rows (0, 117, 121); it still
  // gives no key and no stored key.
  EXPECT_EQ(IsKeyName(""), 1);
  EXPECT_EQ(KeyByName(""), 0);
  EXPECT_EQ(IsStoredKeyName(""), 0);
  EXPECT_EQ(IsKeyName(nullptr), 0);
  EXPECT_EQ(IsKeyName("USER1"), 0);
}

TEST(AttributeKeys, TenStoredKeys) {
  const int stored[] = {38, 53, 57, 60, 61, 62, 65, 66, 76, 77};
  std::set<int> expected(std::begin(stored), std::end(stored));
  int count = 0;
  for (int key = -2; key < 130; ++key) {
    EXPECT_EQ(IsStoredKey(key), expected.count(key) ? 1 : 0) << key;
    count += IsStoredKey(key);
  }
  EXPECT_EQ(count, 10);
  EXPECT_EQ(IsStoredKeyName("tolerance"), 1);
  EXPECT_EQ(IsStoredKeyName("NET_PRIORITY"), 1);
  EXPECT_EQ(IsStoredKeyName("REFDES"), 0);
  EXPECT_EQ(IsStoredKeyName("USER"), 0);
}

TEST(AttributeKeys, KindTablesLeaveOutExactlyTheUnansweredKeys) {
  std::set<int> answered;
  int total = 0;
  for (int row = 0; row < PCB_KEYS_ROW_COUNT; ++row) {
    const PCBKindKeys& kind = KindKeys(row);
    ASSERT_NE(kind.keys, nullptr);
    for (int i = 0; i < kind.count; ++i) answered.insert(kind.keys[i]);
    total += kind.count;
  }
  // The Part lists these as recognised but answered by no kind.
  std::set<int> unanswered = {9, 16, 17, 18, 19, 20, 82, 83, 103};
  for (int key = 91; key <= 99; ++key) unanswered.insert(key);
  for (int key = 110; key <= 116; ++key) unanswered.insert(key);
  for (int key = 1; key <= 116; ++key)
    EXPECT_EQ(answered.count(key) == 0, unanswered.count(key) == 1) << KeyName(key);
  // Row lengths as listed: 13 10 11 8 8 6 1 1 1 4 3 6 6 6 8 8.
  EXPECT_EQ(total, 100);
  EXPECT_EQ(KindKeys(PCB_KEYS_NET).count, 13);
  EXPECT_EQ(KindKeys(PCB_KEYS_NET).keys[0], PCBKey::NETNAME);
  EXPECT_EQ(KindKeys(PCB_KEYS_NET).keys[12], PCBKey::NET_FLOATING);
  EXPECT_EQ(KindKeys(PCB_KEYS_COMPONENT).keys[9], PCBKey::COMP_FIXED);
  EXPECT_EQ(KindKeys(PCB_KEYS_FOOTPRINT_OBLONG_RECT).keys[0], PCBKey::GRPH_FILLED);
  EXPECT_EQ(KindKeys(PCB_KEYS_ROW_COUNT).count, 0);
}

}  // namespace attribute_keys_test
