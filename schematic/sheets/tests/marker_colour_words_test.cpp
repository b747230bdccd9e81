// A marker's COLOR text of several words is neither a colour name nor
// three numbers: it takes the table's first entry, and the reading draws
// nothing from the C library's generator.
#include <gtest/gtest.h>

#include <cstdlib>

#include "schematic/sheets/page_block.h"

namespace {
namespace marker_colour_words_test {

TEST(MarkerColourWords, TextsOfSeveralWordsTakeTheFirstEntry) {
  CMarkerColourTable table;
  // Before any entry the first colour is 0; "red" is 255 (red in the low byte).
  EXPECT_EQ(table.Enter("dark sea green"), 0);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.Enter("red"), 255);
  std::srand(5);
  const int next = std::rand();
  std::srand(5);
  for (const char* words : {"a b c", "very dark red", "red\tgreen\tblue", "red "}) {
    EXPECT_EQ(table.Enter(words), 255) << words;
  }
  EXPECT_EQ(table.Count(), 1);
  EXPECT_EQ(std::rand(), next) << "reading a colour text drew from the generator";
}

}  // namespace marker_colour_words_test
}  // namespace
