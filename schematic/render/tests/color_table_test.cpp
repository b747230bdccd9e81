// The colour table: names in any case, numbers written back in one form,
// values modulo 256, and the warning of a full table.
#include <gtest/gtest.h>

#include "platform/window/testdriver.h"
#include "schematic/render/color_table.h"

namespace {
namespace color_table_test {

TEST(ColorTable, SpellingsOfOneColourShareAnEntry) {
  CColorTable table(10);
  struct Case {
    const char* text;
    int index;
    const char* name;
    COLORREF value;  // 0x00bbggrr
  };
  const Case cases[] = {
      {"red", 0, "RED", 0x0000FF},
      {"Red", 0, "RED", 0x0000FF},
      {"RED", 0, "RED", 0x0000FF},
      {"0 0 255", 1, "0 0 255", 0xFF0000},
      {"0  0 255", 1, "0 0 255", 0xFF0000},
      {"255 0 0", 2, "255 0 0", 0x0000FF},   // same value as RED, another name
      {"300 0 0", 3, "44 0 0", 0x00002C},    // 300 - 256 = 44
      {"white", 4, "WHITE", 0xAAAAAA},       // a grey of 170
      {"BrightWhite", 5, "BRIGHTWHITE", 0xFFFFFF},
      {"brown", 6, "BROWN", 0x808000},       // red 0, green 128, blue 128
      {"brightblue", 7, "BRIGHTBLUE", 0xFF0055},
      {"orange", 8, "ORANGE", 0x00A9FF},     // green 169
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table.Intern(c.text), c.index) << c.text;
    EXPECT_STREQ(table.name(c.index), c.name) << c.text;
    EXPECT_EQ(table.value(c.index), c.value) << c.text;
  }
  EXPECT_EQ(table.count(), 9);
  // Texts that are no colour answer 0 and add nothing.
  for (const char* text : {"", "dark red", "1 2", "pinkish"}) EXPECT_EQ(table.Intern(text), 0) << text;
  EXPECT_EQ(table.count(), 9);
}

TEST(ColorTable, AFullTableWarnsOnceAndAnswersZero) {
  CColorTable table(2);
  kstv::testdriver::ClearMessageBoxLog();
  EXPECT_EQ(table.Intern("blue"), 0);
  EXPECT_EQ(table.Intern("green"), 1);
  EXPECT_EQ(table.Intern("yellow"), 0);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("Too many colors defined."), std::string::npos);
  // Known entries are still found.
  EXPECT_EQ(table.Intern("GREEN"), 1);
  EXPECT_EQ(table.count(), 2);
}

}  // namespace color_table_test
}  // namespace
