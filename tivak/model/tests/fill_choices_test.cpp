// The uniform values of the value lists: keywords, labels, walking, and the
// states they fill a value with.
#include <gtest/gtest.h>

#include <string>

#include "common/appenv.h"
#include "tivak/model/bus_value.h"
#include "tivak/model/fill_choices.h"

namespace fill_choices_test {

// Checks the choices as numbers 1 to 6, with 0 for none, through the two kinds that share keywords
// and states but differ in the label of choice 2. The tests look a choice up by number, keyword,
// label or index, walk the list, and map a value's class to a choice and that choice back to a
// state. Label turns a choice's text id into the text shown.
std::string Label(const FillChoice& c) {
  char text[100];
  AppLoadText(c.labelId(), text, sizeof text);
  return text;
}

TEST(FillChoice, EachChoiceHasItsKeywordLabelsAndState) {
  struct Row {
    int value;
    const char* keyword;
    const char* bitLabel;
    const char* busLabel;
    std::uint8_t state;
  } rows[] = {
      {1, "0", "0", "0", BIT_0},
      {2, "All1", "1", "All bits 1", BIT_1},
      {3, "AllR", "Rising", "Rising", BIT_R},
      {4, "AllF", "Falling", "Falling", BIT_F},
      {5, "AllX", "X (Unknown)", "X (Unknown)", BIT_X},
      {6, "AllZ", "Z (High Impedance)", "Z (High Impedance)", BIT_Z},
      {0, "invalid", "Invalid", "Invalid", BIT_0},
      {7, "invalid", "Invalid", "Invalid", BIT_0},
  };
  for (const Row& r : rows) {
    BitFillChoice bit(r.value);
    BusFillChoice bus(r.value);
    EXPECT_STREQ(bus.keyword(), r.keyword) << r.value;
    EXPECT_EQ(Label(bit), r.bitLabel) << r.value;
    EXPECT_EQ(Label(bus), r.busLabel) << r.value;
    EXPECT_EQ(fillChoiceState(bus), r.state) << r.value;
    EXPECT_EQ(bus.isValid(), r.value >= 1 && r.value <= 6) << r.value;
    // An invalid choice also answers index 0, so only isValid tells it from choice 1.
    EXPECT_EQ(bus.index(), bus.isValid() ? r.value - 1 : 0) << r.value;
  }
}

TEST(FillChoice, FindsByKeywordAndLabelInAnyCase) {
  BusFillChoice bus;
  // The answer 0 is not the choice; the number found is in value.
  EXPECT_EQ(bus.setByLabel("all BITS 1"), 0);
  EXPECT_EQ(bus.value, 2);
  BitFillChoice bit;
  // The one-bit kind calls choice 2 "1", so the bus label finds nothing.
  bit.setByLabel("all BITS 1");
  EXPECT_EQ(bit.value, 0);
  bit.setByLabel("1");
  EXPECT_EQ(bit.value, 2);
  bus.setByKeyword("allz");
  EXPECT_EQ(bus.value, 6);
  // A failed search clears the earlier choice 6.
  bus.setByKeyword("All2");
  EXPECT_EQ(bus.value, 0);
  bus.setByKeyword("invalid");  // not a choice's keyword
  EXPECT_EQ(bus.value, 0);
}

TEST(FillChoice, WalksInOrderAndStopsAfterTheLast) {
  BusFillChoice c;
  EXPECT_EQ(c.setByIndex(0), 1);
  EXPECT_EQ(c.value, 1);
  // Counting starts at 1 because setByIndex already stands on the first choice.
  int seen = 1;
  while (c.next()) ++seen;
  EXPECT_EQ(seen, 6);
  EXPECT_EQ(c.value, 0);  // next from choice 6 answers 0 and leaves none
  EXPECT_EQ(c.next(), 0);
  EXPECT_EQ(c.value, 0);
  EXPECT_EQ(c.setByIndex(6), 0);
  EXPECT_EQ(c.value, 0);
  EXPECT_EQ(c.setByIndex(-1), 0);
  EXPECT_EQ(c.first(), 1);
  EXPECT_EQ(c.count(), 6);
}

TEST(FillChoice, AValuesClassPicksItsChoice) {
  const int choiceOfClass[] = {1, 0, 5, 3, 4, 6, 0, 2};  // classes 0 to 7
  for (int cls = 0; cls <= 7; ++cls) {
    // Starting at 4 proves that the mixed classes 1 and 6 clear the choice.
    BusFillChoice c(4);
    fillChoiceFromClass(&c, cls);
    EXPECT_EQ(c.value, choiceOfClass[cls]) << cls;
  }
  // All ones shows as "All bits 1" or, on one bit, "1"; choosing it fills
  // every bit with 1.
  busValue ones(8);
  ones.fill(BIT_1);
  BusFillChoice bus;
  fillChoiceFromClass(&bus, ones.classify());
  EXPECT_EQ(Label(bus), "All bits 1");
  BitFillChoice bit;
  fillChoiceFromClass(&bit, busValue(1).classify() == 0 ? 7 : -1);
  EXPECT_EQ(Label(bit), "1");
  busValue v(8);
  v.fill(fillChoiceState(bus));
  EXPECT_TRUE(v.equals(ones));
}

}  // namespace fill_choices_test
