// The string-table texts the item kinds show, as a buffer of a given room
// holds them.
#include "board/model/item_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace item_texts_test {
namespace {

TEST(StringTableText, TheTextCutToTheRoomOrEmpty) {
  struct Case {
    unsigned id;
    int room;
    std::string text;
  };
  const Case cases[] = {
      {27006, 256, "Save new layout?"},  // 16 characters
      {27006, 17, "Save new layout?"},   // just room for it and its end
      {27006, 5, "Save"},
      {27006, 1, ""},
      {27006, 0, ""},
      {4000000000u, 256, ""},  // no such text
  };
  for (const Case& c : cases) EXPECT_EQ(StringTableText(c.id, c.room), c.text) << c.id << " " << c.room;
}

}  // namespace
}  // namespace item_texts_test
