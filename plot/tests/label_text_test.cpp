// The label text form: blocks written by hand from the line table, every
// kind read back as written, and the reader's refusals.
#include <gtest/gtest.h>

#include <string>

#include "plot/model/label_text.h"
#include "plot/model/labels.h"

namespace {
namespace label_text_test {

LabelItem Item(int type, int sx, int sy, int ex, int ey) {
  LabelItem item;
  item.type = type;
  item.startX = sx, item.startY = sy, item.endX = ex, item.endY = ey;
  return item;
}

TEST(LabelTextForm, BlocksHoldTheLinesOfTheirKind) {
  LabelItem text = Item(kLabelText, 10, -20, 0, 0);
  text.text = "two words";
  LabelItem ellipse = Item(kLabelEllipse, 1, 2, 3, 4);
  ellipse.inclination = 12.345;
  LabelItem poly = Item(kLabelPolyline, 5, 6, 7, 8);
  poly.groupId = 3;
  std::string out;
  LabelToText(text, &out);
  LabelToText(Item(kLabelBox, 1, 2, 3, 4), &out);
  LabelToText(Item(kLabelItemBox9, 1, 2, 3, 4), &out);
  LabelToText(poly, &out);
  LabelToText(ellipse, &out);
  EXPECT_EQ(out,
            "BEGIN LABEL\nTYPE TEXT\nSTART_POINT 10, -20\nTEXT two words\nEND LABEL\n"
            "BEGIN LABEL\nTYPE BOX\nSTART_POINT 1, 2\nEND_POINT 3, 4\nEND LABEL\n"
            // A type-9 box keeps its end point (it was written without one).
            "BEGIN LABEL\nTYPE BOX\nSTART_POINT 1, 2\nEND_POINT 3, 4\nEND LABEL\n"
            "BEGIN LABEL\nTYPE POLYLINE\nSTART_POINT 5, 6\nEND_POINT 7, 8\nID 3\nEND LABEL\n"
            "BEGIN LABEL\nTYPE ELLIPSE\nSTART_POINT 1, 2\nEND_POINT 3, 4\nINCLINATION 12.345\nEND LABEL\n");
}

TEST(LabelTextForm, EveryKindRoundTrips) {
  for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
    SCOPED_TRACE(type);
    LabelItem item = Item(type, -32767, 17, 32767, -5);
    if (type == kLabelText) {
      item.endX = item.endY = 0;  // a text has no end point
      item.text = "(1.5m,-3.25) and more words";
    }
    item.groupId = type == kLabelPolyline ? 12 : 0;
    item.inclination = type == kLabelEllipse ? -33.75 : 0;
    std::string out;
    LabelToText(item, &out);
    LabelItem back;
    ASSERT_EQ(LabelFromText(out.c_str(), &back), 1) << out;
    EXPECT_EQ(back.type, type == kLabelItemBox9 ? kLabelBox : type);
    EXPECT_EQ(back.startX, item.startX);
    EXPECT_EQ(back.startY, item.startY);
    EXPECT_EQ(back.endX, item.endX);
    EXPECT_EQ(back.endY, item.endY);
    EXPECT_EQ(back.text, item.text);
    EXPECT_EQ(back.groupId, item.groupId);
    EXPECT_EQ(back.inclination, item.inclination);
  }
}

TEST(LabelTextForm, ReadingAcceptsCrlfAndAnyCaseAndRefusesWhatIsNotABlock) {
  LabelItem item;
  ASSERT_EQ(LabelFromText("BEGIN LABEL\r\nTYPE polyline\r\nSTART_POINT 1, 2\r\nEND_POINT 3, 4\r\nID 7\r\nEND LABEL\r\n",
                          &item),
            1);
  EXPECT_EQ(item.type, kLabelPolyline);
  EXPECT_EQ(item.groupId, 7);
  EXPECT_EQ(item.endY, 4);

  // An unknown kind: type 0 and only the start point; the caller skips it.
  EXPECT_EQ(LabelFromText("BEGIN LABEL\nTYPE HEXAGON\nSTART_POINT 5, 6\nEND_POINT 1, 1\nEND LABEL\n", &item), 0);
  EXPECT_EQ(item.type, 0);
  EXPECT_EQ(item.startX, 5);
  EXPECT_EQ(item.endX, 0);

  const char* refused[] = {
      "",
      "TYPE LINE\nSTART_POINT 1, 2\nEND_POINT 3, 4\n",                       // no line before TYPE
      "BEGIN LABEL\nTYPE LINE\nSTART_POINT 1, 2\nEND LABEL\n",                // no end point
      "BEGIN LABEL\nTYPE LINE\nSTART_POINT 99999999999, 2\nEND_POINT 3, 4\n",  // beyond 32 bits
      "BEGIN LABEL\nTYPE LINE\nSTART_POINT 1 2\nEND_POINT 3, 4\n",            // no comma
      "BEGIN LABEL\nTYPE TEXT\nSTART_POINT 1, 2\nEND LABEL\n",                // no TEXT line
      "BEGIN LABEL\nTYPE ELLIPSE\nSTART_POINT 1, 2\nEND_POINT 3, 4\nINCLINATION x\n",
      "BEGIN LABEL\nTYPE POLYLINE\nSTART_POINT 1, 2\nEND_POINT 3, 4\n",
  };
  for (const char* text : refused) EXPECT_EQ(LabelFromText(text, &item), 0) << text;

  // A TEXT line is read whole up to its bound.
  const std::string longText(3000, 'w');
  ASSERT_EQ(LabelFromText(("\nTYPE TEXT\nSTART_POINT 0, 0\nTEXT " + longText + "\n").c_str(), &item), 1);
  EXPECT_EQ(item.text.size(), kLabelItemTextLimit);
}

}  // namespace label_text_test
}  // namespace
