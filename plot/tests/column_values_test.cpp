// A data column's values lent to traces: whatever the column does after
// (written, grown, replaced, emptied), a borrower keeps seeing the values
// it was lent, and a column nobody borrows from writes in place.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "plot/model/column_values.h"

namespace {
namespace column_values_test {

using Values = std::vector<double>;

TEST(ColumnValues, ALentBlockKeepsItsValuesWhateverTheColumnDoes) {
  ColumnValues c = {1, 2, 3};
  const std::shared_ptr<const Values> lent = c.Lend();
  const double* shown = lent->data();
  EXPECT_TRUE(c.Lent());
  EXPECT_EQ(c.data(), shown);

  c.Mine()[0] = 9;  // a write anywhere copies first
  EXPECT_EQ(c, (Values{9, 2, 3}));
  EXPECT_NE(c.data(), shown);
  EXPECT_EQ(*lent, (Values{1, 2, 3}));
  EXPECT_FALSE(c.Lent());

  const std::shared_ptr<const Values> second = c.Lend();
  c.push_back(4);
  c.resize(2);
  EXPECT_EQ(*second, (Values{9, 2, 3}));
  c = {5};
  c.assign(2, 7.0);
  EXPECT_EQ(c, (Values{7, 7}));
  c.clear();
  EXPECT_TRUE(c.empty());
  EXPECT_EQ(*lent, (Values{1, 2, 3}));
  EXPECT_EQ(*second, (Values{9, 2, 3}));
  EXPECT_EQ(lent->data(), shown);
}

TEST(ColumnValues, GrowingWithinItsRoomLeavesTheLentValuesWhereTheyAre) {
  Values room;
  room.reserve(8);
  room = {1, 2, 3};
  ColumnValues c(std::move(room));
  ASSERT_GE(c.capacity(), 8u);
  const std::shared_ptr<const Values> lent = c.Lend();
  const double* shown = c.data();

  // Rows past the lent ones are written where they are: a live step does
  // not copy the rows before.
  c.Tail().resize(5, 0.0);
  double* tail = c.WriteFrom(3);
  EXPECT_EQ(c.data(), shown);
  EXPECT_EQ(tail, shown + 3);
  tail[0] = 4;
  tail[1] = 5;
  EXPECT_EQ(c, (Values{1, 2, 3, 4, 5}));
  EXPECT_EQ(lent->data(), shown);
  EXPECT_EQ(Values(shown, shown + 3), (Values{1, 2, 3}));

  // Rows the borrower was lent are written in a copy.
  double* over = c.WriteFrom(2);
  EXPECT_NE(c.data(), shown);
  over[0] = 30;
  EXPECT_EQ(c, (Values{1, 2, 30, 4, 5}));
  EXPECT_EQ(Values(shown, shown + 3), (Values{1, 2, 3}));
}

TEST(ColumnValues, ANotLentColumnWritesInPlaceAndACopyIsItsOwn) {
  ColumnValues c = {1, 2};
  const double* at = c.data();
  c.Mine()[1] = 3;
  EXPECT_EQ(c.data(), at);
  EXPECT_EQ(c.WriteFrom(0), at);
  {
    const std::shared_ptr<const Values> gone = c.Lend();
  }
  EXPECT_FALSE(c.Lent());
  EXPECT_EQ(c.WriteFrom(0), at);  // the borrower let go: nothing to keep

  const ColumnValues copy = c;
  EXPECT_NE(copy.data(), c.data());
  EXPECT_EQ(copy, (Values{1, 3}));
  ColumnValues moved = std::move(c);
  EXPECT_EQ(moved.data(), at);
  EXPECT_EQ(ColumnValues().data(), nullptr);
}

}  // namespace column_values_test
}  // namespace
