// A data column's values lent to traces: whatever the column does after
// (written, grown, replaced, emptied), a borrower keeps seeing the values
// it was lent, and a column nobody borrows from writes in place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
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

// A column whose values are all floats' is held as floats and reads back
// bit for bit; one value that is not (a NaN among them, when a float does
// not keep its payload) leaves the column as doubles.
TEST(ColumnValues, AColumnOfFloatValuesIsHeldAsFloatsAndReadsBackTheSame) {
  const double tiny = std::numeric_limits<float>::denorm_min();
  const Values exact = {0, -0.0, 0.5, -2.75, 7e-9f, std::numeric_limits<float>::max(), tiny, 1e30f};
  ColumnValues c(exact);
  ASSERT_TRUE(c.MakeNarrow());
  EXPECT_TRUE(c.Narrow());
  EXPECT_EQ(c.data(), nullptr);
  EXPECT_EQ(c.Lend(), nullptr);  // floats are not lent as doubles
  ASSERT_EQ(c.size(), exact.size());
  for (std::size_t i = 0; i < exact.size(); ++i) {
    const double got = c[i];
    EXPECT_EQ(std::memcmp(&got, &exact[i], sizeof got), 0) << i;
  }
  EXPECT_EQ(Values(c.begin(), c.end()), exact);
  EXPECT_EQ(c.back(), exact.back());
  const ColumnValues copy = c;
  EXPECT_TRUE(copy.Narrow());
  EXPECT_EQ(copy, exact);

  // A write makes it doubles again, with the same values.
  c.Mine()[2] = 0.1;
  EXPECT_FALSE(c.Narrow());
  EXPECT_EQ(c[2], 0.1);
  EXPECT_EQ(c[3], -2.75);
  EXPECT_FALSE(c.MakeNarrow());  // 0.1 is no float's
  EXPECT_FALSE(c.Narrow());
  EXPECT_EQ(c[2], 0.1);

  Values many(10000, 1.5);
  many[9000] = 1.0 / 3;  // far into a later run
  ColumnValues late(many);
  EXPECT_FALSE(late.MakeNarrow());
  EXPECT_EQ(late, many);
  // A NaN is held as a float only where the float keeps its bits.
  ColumnValues plainNaN = {1, std::nan("")};
  EXPECT_TRUE(plainNaN.MakeNarrow());
  const double plain = plainNaN[1], quiet = std::nan("");
  EXPECT_EQ(std::memcmp(&plain, &quiet, sizeof plain), 0);
  const std::uint64_t payloadBits = 0x7ff8000000000001u;
  double payload = 0;
  std::memcpy(&payload, &payloadBits, sizeof payload);
  ColumnValues notANumber = {1, payload};
  EXPECT_FALSE(notANumber.MakeNarrow());
  ColumnValues none;
  EXPECT_FALSE(none.MakeNarrow());
}

// Every value whose bits a float keeps is held as a float and read back bit
// for bit (the infinities, a negative NaN, the largest float denormal); a
// value a float changes at all keeps the whole column as doubles: a double
// denormal (a float makes it 0), a double past the float range (a float
// makes it infinite), a signalling NaN (a float quiets it).
TEST(ColumnValues, OnlyValuesAFloatKeepsBitForBitAreHeldAsFloats) {
  auto bits = [](std::uint64_t b) {
    double d = 0;
    std::memcpy(&d, &b, sizeof d);
    return d;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const double kept[] = {
      inf, -inf, bits(0xfff8000000000000u), bits(0x7ffc000000000000u),
      static_cast<double>(std::nextafter(std::numeric_limits<float>::min(), 0.0f)),
      -static_cast<double>(std::numeric_limits<float>::denorm_min()), -std::numeric_limits<float>::max()};
  for (const double v : kept) {
    ColumnValues c = {1, v, 2};
    ASSERT_TRUE(c.MakeNarrow()) << v;
    const double got = c[1];
    EXPECT_EQ(std::memcmp(&got, &v, sizeof got), 0) << v;
  }
  const double changed[] = {std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                            1e39, -1e39, bits(0x7ff0000000000001u), bits(0x7ff4000000000000u),
                            1.0 + std::numeric_limits<double>::epsilon()};
  for (const double v : changed) {
    ColumnValues c = {1, v, 2};
    EXPECT_FALSE(c.MakeNarrow()) << v;
    EXPECT_FALSE(c.Narrow());
    const double got = c[1];
    EXPECT_EQ(std::memcmp(&got, &v, sizeof got), 0) << v;
  }
}

}  // namespace column_values_test
}  // namespace
