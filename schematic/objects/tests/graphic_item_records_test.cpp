// Records of the box, polyline, arc and circle items read from and written
// to a managed file: exact texts both ways, the error codes of bad records
// and the line each reader hands back. Expected texts are worked out by hand
// from the record layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/objects/arc_item.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/circle_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/polyline_item.h"
#include "schematic/objects/tests/record_fuzz.h"

namespace {
namespace graphic_item_records_test {

using kstv::testing::TestDir;

struct Read {
  std::unique_ptr<CGraphicItem> item;
  int err = 0;
  std::string next;  // the line handed back, "<end>" for null
};

// Reads the first record of text with the item its letter names.
Read ReadRecord(const TestDir& t, const std::string& text) {
  t.write("work/in.txt", text);
  CManagedFile in(CPathName(t.win("work/in.txt").c_str()), "rb");
  char line[1024];
  Read r;
  if (!in.ReadLine(line, sizeof line)) return r;
  const RecordReaderEntry* entry = FindRecordReader(line[0]);
  if (!entry) return r;
  r.item.reset(entry->make());
  const char* next = r.item->Read(&in, line, sizeof line, &r.err);
  r.next = next ? next : "<end>";
  return r;
}

std::string Written(const TestDir& t, CGraphicItem& item) {
  {
    CManagedFile out(CPathName(t.win("work/out.txt").c_str()), "wb");
    EXPECT_EQ(item.Write(&out), 0);
  }
  return t.read("work/out.txt");
}

TEST(GraphicItemRecords, ExactTextBothWays) {
  TestDir t;
  struct Case {
    const char* in;
    const char* written;
  } cases[] = {
      // Corners stored normalised.
      {"r 0 10 20 0 5\nNEXT\n", "r 0 0 5 10 20\n"},
      {"v 0 1 2\n3 4\n;\nNEXT\n", "v 0 1 2\n3 4\n;\n"},
      // The sweep from (0,10) counter-clockwise to (0,-10) passes (10,0),
      // not the middle (-10,0): start and end are exchanged.
      {"a 0 0 10 -10 0 0 -10\nNEXT\n", "a 0 0 -10 -10 0 0 10 \n"},
      {"a 0 0 10 10 0 0 -10\nNEXT\n", "a 0 0 10 10 0 0 -10 \n"},
      {"c 0 100 100 20\nNEXT\n", "c 0 100 100 20\n"},
      {"r 0 1 2 3 4\r\nNEXT\r\n", "r 0 1 2 3 4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    Read r = ReadRecord(t, c.in);
    ASSERT_TRUE(r.item);
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(r.next, "NEXT");
    EXPECT_EQ(Written(t, *r.item), c.written);
  }
}

TEST(GraphicItemRecords, ReadValuesAndArcOrder) {
  TestDir t;
  Read box = ReadRecord(t, "r 0 10 20 0 5\n");
  auto* b = static_cast<CBoxItem*>(box.item.get());
  EXPECT_EQ(b->GetCorner1(), CSchPoint(0, 5));
  EXPECT_EQ(b->GetCorner2(), CSchPoint(10, 20));
  EXPECT_EQ(box.next, "<end>");

  Read arc = ReadRecord(t, "a 0 0 10 -10 0 0 -10\n");
  auto* a = static_cast<CArcItem*>(arc.item.get());
  EXPECT_EQ(a->GetStart(), CSchPoint(0, -10));
  EXPECT_EQ(a->GetMiddle(), CSchPoint(-10, 0));
  EXPECT_EQ(a->GetEnd(), CSchPoint(0, 10));

  Read circle = ReadRecord(t, "c 0 100 100 20\n");
  auto* c = static_cast<CCircleItem*>(circle.item.get());
  EXPECT_EQ(*c->GetPosition(), CSchPoint(100, 100));
  EXPECT_EQ(c->GetRadius(), 20);
}

TEST(GraphicItemRecords, BadRecordsReportTheirCodeAndHandBackTheNextLine) {
  TestDir t;
  struct Case {
    const char* in;
    int err;
    const char* next;
    int vertices;  // polylines: vertices kept
  } cases[] = {
      {"r 0 10 20 0\nNEXT\n", 2212, "NEXT", -1},
      {"a 0 0 10 -10 0 0\nNEXT\n", 2209, "NEXT", -1},
      {"c 0 100 100\nNEXT\n", 2211, "NEXT", -1},
      {"v 0 1\nNEXT\n", 2210, "NEXT", 0},
      // A single vertex is no line; the ';' line is consumed.
      {"v 0 1 2\n;\nNEXT\n", 2210, "NEXT", 1},
      // A bad vertex keeps what was read and skips to the ';' line.
      {"v 0 1 2\n3 4\nx 5\n6 7\n;\nNEXT\n", 2210, "NEXT", 2},
      // End of file right after the first line.
      {"v 0 1 2\n", 2210, "<end>", 1},
      // Without ';' the list ends at the end of the file.
      {"v 0 1 2\n3 4\n5 6\n", 0, "<end>", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    Read r = ReadRecord(t, c.in);
    ASSERT_TRUE(r.item);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.next, c.next);
    if (c.vertices >= 0) {
      EXPECT_EQ(static_cast<CPolylineItem*>(r.item.get())->GetVertexCount(), c.vertices);
    }
  }
  // A short box record leaves the item's corners as they were.
  Read box = ReadRecord(t, "r 0 10 20 0\n");
  EXPECT_EQ(static_cast<CBoxItem*>(box.item.get())->GetCorner2(), CSchPoint(0, 0));
}

TEST(GraphicItemRecords, DisplayOverridesRoundTrip) {
  TestDir t;
  // Only the line colour overridden: pure red, thirteen empty fields.
  const std::string token = "d_info:,255/0/0,,,,,,,,,,,,,";
  for (const std::string head : {"r 0 0 0 10 10", "c 0 5 5 3"}) {
    SCOPED_TRACE(head);
    Read r = ReadRecord(t, head + " " + token + "\n");
    ASSERT_EQ(r.err, 0);
    EXPECT_EQ(r.item->GetAttrRef().GetLineColor(), 0x0000ffu);
    EXPECT_EQ(Written(t, *r.item), head + " " + token + " \n");
  }
  Read arc = ReadRecord(t, "a 0 0 10 10 0 0 -10 " + token + "\n");
  EXPECT_EQ(Written(t, *arc.item), "a 0 0 10 10 0 0 -10  " + token + " \n");
  Read line = ReadRecord(t, "v 0 1 2 " + token + "\n3 4\n;\n");
  EXPECT_EQ(Written(t, *line.item), "v 0 1 2 " + token + " \n3 4\n;\n");

  // A token that does not parse keeps the element's defaults, and nothing
  // is written back for it.
  Read plain = ReadRecord(t, "c 0 5 5 3 d_info:garbage\n");
  EXPECT_EQ(plain.err, 0);
  EXPECT_TRUE(plain.item->GetAttrRef().IsAllInherited());
  EXPECT_EQ(Written(t, *plain.item), "c 0 5 5 3\n");
}

// A face with blanks and the size after it survive writing and reading
// back: the record keeps one blank-free token (each blank of the face
// written as 0xA0), which readers that cut the token at the first blank
// still take whole. Lines written with the face's blanks as they stand
// (by earlier writers) read whole too; a blank-free face reads as always.
TEST(GraphicItemRecords, FaceNamesWithBlanksAndTheirSizeComeBack) {
  TestDir t;
  const struct {
    const char* in;
    const char* face;
    int height;
    const char* written;
  } cases[] = {
      {"r 0 0 0 10 10 d_info:,,,,,,,,,,,,Courier\xA0New,10, \n", "Courier New", 10,
       "r 0 0 0 10 10 d_info:,,,,,,,,,,,,Courier\xA0New,10, \n"},
      {"r 0 0 0 10 10 d_info:,,,,,,,,,,,,Courier New,10, \n", "Courier New", 10,
       "r 0 0 0 10 10 d_info:,,,,,,,,,,,,Courier\xA0New,10, \n"},
      {"c 0 5 5 3 d_info:,,,,,,,,,,,,Lucida Sans Unicode,12,\r\n", "Lucida Sans Unicode", 12,
       "c 0 5 5 3 d_info:,,,,,,,,,,,,Lucida\xA0Sans\xA0Unicode,12, \n"},
      {"c 0 5 5 3 d_info:,,,,,,,,,,,,Courier,14, \n", "Courier", 14, "c 0 5 5 3 d_info:,,,,,,,,,,,,Courier,14, \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    Read r = ReadRecord(t, c.in);
    ASSERT_TRUE(r.item);
    EXPECT_EQ(r.err, 0);
    EXPECT_STREQ(r.item->GetAttrRef().GetFontName().c_str(), c.face);
    EXPECT_EQ(r.item->GetAttrRef().GetFontHeight(), c.height);
    const std::string written = Written(t, *r.item);
    EXPECT_EQ(written, c.written);
    // What a reader that stops at the first blank takes: all fourteen
    // fields, the size last.
    const std::size_t at = written.find("d_info:");
    const std::string word = written.substr(at, written.find(' ', at) - at);
    EXPECT_EQ(std::count(word.begin(), word.end(), ','), 14) << word;
    EXPECT_NE(word.find("," + std::to_string(c.height) + ","), std::string::npos) << word;
  }
}

}  // namespace graphic_item_records_test
}  // namespace
