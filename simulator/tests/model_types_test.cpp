// The model-type table as the program's set-up completes it: the letter
// index, the semiconductor rows' parameter tables, sizes and default model
// records, and a set-up that happens once only.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "simulator/devices/device_routines.h"
#include "simulator/reader/models.h"
#include "simulator/reader/device_lines.h"

namespace {
namespace model_types_test {

int RowOf(const char* word) {
  const ModelTypeDesc* t = ModelTypeFind(word);
  return t ? static_cast<int>(t - ModelTypeTable()) : -2;
}

TEST(ModelTypeSetup, LetterIndex) {
  ModelTypeSetup();  // done at program start already: nothing changes
  // The rows in table order: RES 0, CAP 1, IND 2, TRN 3, D 4, NPN 5, PNP 6,
  // LPNP 7, NJF 8, PJF 9, NMOS 10, PMOS 11, GASFET 12, NIGBT 13, CORE 14,
  // VSWITCH 15, ISWITCH 16, DINPUT 17, DOUTPUT 18, then the U rows to UIO 32.
  struct Case {
    char letter;
    int row;
  };
  const Case cases[] = {{'R', 0},  {'C', 1},  {'L', 2},  {'T', 3},  {'D', 4},  {'Q', 7},
                        {'J', 9},  {'M', 11}, {'B', 12}, {'Z', 13}, {'K', 14}, {'S', 15},
                        {'W', 16}, {'N', 17}, {'O', 18}, {'U', 32}};
  for (const Case& c : cases) {
    EXPECT_EQ(ModelTypeLetterIndex(c.letter), c.row) << c.letter;
    EXPECT_EQ(ModelTypeLetterIndex(c.letter + ('a' - 'A')), c.row) << c.letter;
  }
  // A letter with several rows names its last one.
  EXPECT_EQ(ModelTypeLetterIndex('Q'), RowOf("LPNP"));
  EXPECT_EQ(ModelTypeLetterIndex('J'), RowOf("PJF"));
  EXPECT_EQ(ModelTypeLetterIndex('M'), RowOf("PMOS"));
  EXPECT_EQ(ModelTypeLetterIndex('U'), RowOf("UIO"));
  EXPECT_EQ(ModelTypeLetterIndex('R'), RowOf("RES"));
  for (char c : std::string("AEFGHIPVXY")) EXPECT_EQ(ModelTypeLetterIndex(c), -1) << c;
  for (int c : {0, int('['), int('@'), int('1'), 0xC4}) EXPECT_EQ(ModelTypeLetterIndex(c), -1) << c;
  // Every row belongs to the letter whose index points into its block.
  for (int i = 0; i < kModelTypeCount; ++i) {
    const int last = ModelTypeLetterIndex(ModelTypeTable()[i].letter);
    EXPECT_GE(last, i) << ModelTypeTable()[i].word;
    EXPECT_EQ(ModelTypeTable()[last].letter, ModelTypeTable()[i].letter);
  }
}

TEST(ModelTypeSetup, SemiconductorDefaultRecordsHoldTheDefaults) {
  // The five semiconductor kinds have parameter tables of their own.
  for (char letter : std::string("BDJMQ")) {
    const ModelParamDesc* table = DevParamTable(letter);
    ASSERT_NE(table, nullptr) << letter;
    const ModelTypeDesc* row = ModelTypeOf(letter, 1);
    ASSERT_NE(row, nullptr) << letter;
    const int count = DevParamCount(table);
    EXPECT_EQ(row->params, table) << letter;
    EXPECT_EQ(row->paramCount, count) << letter;
    EXPECT_GE(row->recordSize, offsetof(ModelRec, cells) + count * sizeof(ModelCell)) << letter;
    EXPECT_GE(row->recordSize, DevParamModelBytes(table)) << letter;
    EXPECT_GE(ModelTypeDeviceSize(row), DevParamDeviceBytes(table)) << letter;

    const ModelRec* rec = DevParamTemplate(letter);
    ASSERT_NE(rec, nullptr) << letter;
    EXPECT_EQ(rec->cellCount, count) << letter;
    for (int i = 0; i < count; ++i) {
      const ModelCell& cell = rec->cells[table[i].cell];
      // The same bits: a default that is "not given" must stay that marker.
      EXPECT_EQ(std::memcmp(&cell.value, &table[i].defaultValue, sizeof(float)), 0)
          << letter << " " << table[i].name;
      // The given-word is clear: no text, no expression.
      EXPECT_EQ(cell.text, nullptr) << letter << " " << table[i].name;
      EXPECT_EQ(cell.expr, nullptr) << letter << " " << table[i].name;
    }
  }
  ASSERT_NE(DevParamTable('D'), nullptr);  // the diode kind exists: checked above
}

TEST(ModelTypeSetup, RowsOfOneLetterShareCountAndSizes) {
  for (const char* words : {"NPN PNP LPNP", "NJF PJF", "NMOS PMOS"}) {
    std::string list = words;
    const ModelTypeDesc* first = nullptr;
    for (std::size_t at = 0; at < list.size();) {
      std::size_t end = list.find(' ', at);
      if (end == std::string::npos) end = list.size();
      const ModelTypeDesc* t = ModelTypeFind(list.substr(at, end - at).c_str());
      ASSERT_NE(t, nullptr) << list.substr(at, end - at);
      if (!first) first = t;
      EXPECT_EQ(t->params, first->params) << t->word;
      EXPECT_EQ(t->paramCount, first->paramCount) << t->word;
      EXPECT_EQ(t->recordSize, first->recordSize) << t->word;
      EXPECT_EQ(ModelTypeDeviceSize(t), ModelTypeDeviceSize(first)) << t->word;
      at = end + 1;
    }
  }
  EXPECT_EQ(ModelTypeDeviceSize(nullptr), 0u);
}

// A table of the kinds' layout: the end row carries the model record bytes,
// the row after it the device record bytes.
const ModelParamDesc kOther[] = {{"X1", 0, 7.0f, 0},
                                 {"X2", 1, 8.0f, 0},
                                 {nullptr, -1, 8192.0f, 0},
                                 {nullptr, -1, 64.0f, 0}};

TEST(ModelTypeSetup, ASecondSetUpLeavesTheTableAsTheFirstCompletedIt) {
  ModelTypeDesc before[kModelTypeCount];
  std::memcpy(before, ModelTypeTable(), sizeof before);
  const ModelRec* diodeTemplate = DevParamTemplate('D');

  // Even with other tables in the device table now.
  const auto saved = gDeviceKinds;
  for (DeviceKind& kind : gDeviceKinds)
    if (kind.params) kind.params = kOther;
  ModelTypeSetup();
  gDeviceKinds = saved;

  EXPECT_EQ(std::memcmp(before, ModelTypeTable(), sizeof before), 0);
  EXPECT_EQ(DevParamTemplate('D'), diodeTemplate);
  EXPECT_EQ(ModelTypeLetterIndex('Q'), RowOf("LPNP"));
}

}  // namespace model_types_test
}  // namespace
