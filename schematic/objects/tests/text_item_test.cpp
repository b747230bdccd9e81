// The text item's records ("z" with its raw text, the one-line "s"), bad
// input, copies of shared texts and the anchor-only moves. Expected record
// texts are the record layouts written out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/text_item.h"

namespace {
namespace text_item_test {

constexpr int kLineSize = 1024;

struct ReadOutcome {
  int err = 0;
  std::string next;  // the line the reader answered ("<eof>" for null)
};

// Reads the first record of text into item, as the symbol and page readers
// do (the record line is read first, the item reads the rest).
ReadOutcome ReadRecord(const kstv::testing::TestDir& t, CTextItem& item, const std::string& text, bool legacy) {
  t.write("work/in.txt", text);
  CManagedFile in(CPathName(t.win("work/in.txt").c_str()), "rb");
  char line[kLineSize];
  EXPECT_NE(in.ReadLine(line, sizeof line), nullptr);
  ReadOutcome out;
  char* next = legacy ? item.ReadLegacy(&in, line, sizeof line, &out.err) : item.Read(&in, line, sizeof line, &out.err);
  out.next = next ? next : "<eof>";
  return out;
}

std::string Written(const kstv::testing::TestDir& t, CTextItem& item) {
  {
    CManagedFile out(CPathName(t.win("work/out.txt").c_str()), "wb");
    EXPECT_EQ(item.Write(&out), 0);
  }
  return t.read("work/out.txt");
}

std::string Letters(const CTextItem& item) {
  return std::string{item.GetOrientationLetter(), item.GetHAlign(), item.GetVAlign()};
}

TEST(TextItemRecord, ReadsAndWritesTheExactText) {
  kstv::testing::TestDir t;
  struct Case {
    const char* file;
    const char* text;  // null: no text
    int element, x, y;
    const char* letters;
    int size;
    const char* next;
    const char* written;
  } cases[] = {
      {"z 26 100 200 hln 100 5\nHello\nr 0 1 2 3 4\n", "Hello", 26, 100, 200, "hln", 100, "r 0 1 2 3 4",
       "z 26 100 200 hln 100 5\nHello\n"},
      // Readers take CR LF line ends; the raw text is counted in bytes.
      {"z 9 -5 7 vrt 150 5\r\nHello\r\nr 0 1 2 3 4\r\n", "Hello", 9, -5, 7, "vrt", 150, "r 0 1 2 3 4",
       "z 9 -5 7 vrt 150 5\nHello\n"},
      // A length 0 leaves the text null; the next record follows.
      {"z 10 0 0 hln 100 0\n\nv 0 1 2\n", nullptr, 10, 0, 0, "hln", 100, "v 0 1 2", "z 10 0 0 hln 100 0\n\n"},
      // The raw text may hold blanks, backslashes and line ends.
      {"z 26 1 2 ucb 100 8\nA\\B C\nDE\n", "A\\B C\nDE", 26, 1, 2, "ucb", 100, "<eof>",
       "z 26 1 2 ucb 100 8\nA\\B C\nDE\n"},
  };
  for (const Case& c : cases) {
    CTextItem item("old");
    ReadOutcome r = ReadRecord(t, item, c.file, false);
    SCOPED_TRACE(c.file);
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(r.next, c.next);
    if (c.text)
      EXPECT_STREQ(item.GetText(), c.text);
    else
      EXPECT_EQ(item.GetText(), nullptr);
    EXPECT_EQ(item.GetElement(), c.element);
    EXPECT_EQ(*item.GetPosition(), CSchPoint(c.x, c.y));
    EXPECT_EQ(Letters(item), c.letters);
    EXPECT_EQ(item.GetSize(), c.size);
    EXPECT_EQ(Written(t, item), c.written);
  }
}

TEST(TextItemRecord, BadFieldsFallBackAndReport) {
  kstv::testing::TestDir t;
  {
    // Letters outside their sets, a size not above 0 and an element outside
    // 0..36.
    CTextItem item("old");
    ReadOutcome r = ReadRecord(t, item, "z 40 0 0 xqy -5 0\nnext 1\n", false);
    EXPECT_EQ(r.err, 1);
    EXPECT_EQ(r.next, "next 1");
    EXPECT_EQ(item.GetElement(), 0);
    EXPECT_EQ(Letters(item), "hcn");
    EXPECT_EQ(item.GetSize(), 100);
    EXPECT_EQ(item.GetText(), nullptr);
  }
  {
    // A text that follows and reads well replaces the letter error by its
    // own result (0); the letter still falls back.
    CTextItem item(nullptr);
    ReadOutcome r = ReadRecord(t, item, "z 26 0 0 hqn 100 2\nAB\nnext 2\n", false);
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(Letters(item), "hcn");
    EXPECT_STREQ(item.GetText(), "AB");
    EXPECT_EQ(r.next, "next 2");
  }
  {
    // A letter error with a text whose read fails: the read's error.
    CTextItem item(nullptr);
    ReadOutcome r = ReadRecord(t, item, "z 26 0 0 xln 100 2000000000\nAB\n", false);
    EXPECT_EQ(r.err, 810);
    EXPECT_EQ(Letters(item), "hln");
  }
  {
    // A length beyond the bytes the file holds is a read error: no text is
    // taken from it and reading goes on with the next line.
    CTextItem item("old");
    ReadOutcome r = ReadRecord(t, item, "z 26 0 0 hln 100 2000000000\nHello\n", false);
    EXPECT_EQ(r.err, 810);
    EXPECT_EQ(item.GetText(), nullptr);
    EXPECT_EQ(r.next, "Hello");
  }
  {
    // Exactly the bytes left (no final line end) still read.
    CTextItem item(nullptr);
    ReadOutcome r = ReadRecord(t, item, "z 26 0 0 hln 100 5\nHello", false);
    EXPECT_EQ(r.err, 0);
    EXPECT_STREQ(item.GetText(), "Hello");
    EXPECT_EQ(r.next, "<eof>");
  }
}

TEST(TextItemRecord, OneLineForm) {
  kstv::testing::TestDir t;
  {
    CTextItem item("kept");
    item.SetTextProps(9, 1, 2, 'v', 'r', 't', 50, nullptr);
    ReadOutcome r = ReadRecord(t, item, "s 10 0 0 hln 100\nnext\n", true);
    EXPECT_EQ(r.err, 2213);
    EXPECT_EQ(r.next, "next");
    EXPECT_STREQ(item.GetText(), "kept");
    EXPECT_EQ(item.GetElement(), 9);
    EXPECT_EQ(*item.GetPosition(), CSchPoint(1, 2));
    EXPECT_EQ(Letters(item), "vrt");
    EXPECT_EQ(item.GetSize(), 50);
  }
  {
    CTextItem item(nullptr);
    item.GetAttrRef().SetFontHeight(40);
    ReadOutcome r = ReadRecord(t, item, "s 26 5 -6 dcb 0 Two words\r\nnext\r\n", true);
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(r.next, "next");
    EXPECT_STREQ(item.GetText(), "Two words");
    EXPECT_EQ(*item.GetPosition(), CSchPoint(5, -6));
    EXPECT_EQ(Letters(item), "dcb");
    EXPECT_EQ(item.GetSize(), 100);
    // The form has no overrides: the element's own set.
    EXPECT_TRUE(item.GetAttrRef().IsAllInherited());
    EXPECT_EQ(item.GetAttrRef().GetDefaults(), &GetDisplayMap().GetItem(DE_SYMTEXT).m_attrs);
    EXPECT_EQ(Written(t, item), "z 26 5 -6 dcb 100 9\nTwo words\n");
  }
}

TEST(TextItemRecord, OverridesTravelWithTheRecord) {
  kstv::testing::TestDir t;
  CTextItem item("Hi");
  item.SetTextProps(26, 3, 4, 'h', 'l', 'n', 100, nullptr);
  item.GetAttrRef().SetFontHeight(20);
  const std::string first = Written(t, item);
  ASSERT_EQ(first.rfind("z 26 3 4 hln 100 2 d_info:", 0), 0u) << first;
  ASSERT_EQ(first.substr(first.size() - 5), " \nHi\n") << first;

  CTextItem back(nullptr);
  ReadOutcome r = ReadRecord(t, back, first, false);
  EXPECT_EQ(r.err, 0);
  EXPECT_EQ(back.GetAttrRef().GetFontHeight(), 20);
  // The element's set stays the base of the properties not overridden.
  EXPECT_EQ(back.GetAttrRef().GetDefaults(), &GetDisplayMap().GetItem(DE_SYMTEXT).m_attrs);
  EXPECT_EQ(Written(t, back), first);
}

TEST(TextItem, InlineFormAndProperties) {
  kstv::testing::TestDir t;
  CTextItem item(nullptr);
  item.SetTextProps(13, 10, -20, 'u', 'r', 'b', 0, "VALUE=1k");
  int element = 0, size = 0;
  char o = 0, h = 0, v = 0;
  EXPECT_EQ(item.GetTextProps(&element, &o, &h, &v, &size), 0);
  EXPECT_EQ(element, 13);
  EXPECT_EQ(std::string({o, h, v}), "urb");
  EXPECT_EQ(size, 100);
  EXPECT_EQ(item.HasDisplayElement(), 1);
  EXPECT_EQ(item.GetAttrRef().GetDefaults(), &GetDisplayMap().GetItem(DE_ATTRIBUTES).m_attrs);
  {
    CManagedFile out(CPathName(t.win("work/inline.txt").c_str()), "wb");
    EXPECT_EQ(item.WriteInline(&out), 0);
  }
  EXPECT_EQ(t.read("work/inline.txt"), "13 10 -20 urb 100 VALUE=1k");
  EXPECT_EQ(item.GetKindLetter(), 's');
  EXPECT_EQ(item.GetItemKind(), 1);
  EXPECT_EQ(CTextItem("x").HasDisplayElement(), 0);
}

TEST(TextItem, SharedTextsStayShared) {
  static const char kName[] = "REFDES";
  auto item = std::make_unique<CTextItem>(nullptr);
  item->ShareText(kName);
  item->SetFlags(item->GetFlags() | CTextItem::kFixedPlacement);
  std::unique_ptr<CGraphicItem> copy(item->Clone());
  auto* text = dynamic_cast<CTextItem*>(copy.get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText(), kName);  // the same pointer
  EXPECT_EQ(text->GetFlags(), CTextItem::kTextNotOwned | CTextItem::kFixedPlacement);
  copy.reset();  // frees nothing it does not own
  item.reset();

  CTextItem owned("own");
  CTextItem deep(owned);
  EXPECT_NE(deep.GetText(), owned.GetText());
  EXPECT_STREQ(deep.GetText(), "own");
  EXPECT_EQ(deep.CopyFrom(deep), 1);
}

TEST(TextItem, TurnsAndFlipsMoveOnlyTheAnchor) {
  CTextItem item("T");
  item.SetTextProps(26, 10, 0, 'h', 'l', 'n', 100, nullptr);
  // (10, 0) about (0, 0) by a quarter turn: (0, -10); the letter stays.
  EXPECT_EQ(item.Rotate(CSchPoint(0, 0), nullptr), 0);
  EXPECT_EQ(*item.GetPosition(), CSchPoint(0, -10));
  EXPECT_EQ(item.GetOrientationLetter(), 'h');
  // Mirrored about x = 20: x becomes 40.
  EXPECT_EQ(item.Flip(CSchPoint(20, 0), nullptr), 0);
  EXPECT_EQ(*item.GetPosition(), CSchPoint(40, -10));
  // About x = 10 it would land on -20, left of the minimum: refused.
  EXPECT_EQ(item.Flip(CSchPoint(10, 0), nullptr), 1);
  EXPECT_EQ(*item.GetPosition(), CSchPoint(40, -10));
  const CSchPoint least(-30, 0);
  EXPECT_EQ(item.Flip(CSchPoint(10, 0), &least), 0);
  EXPECT_EQ(*item.GetPosition(), CSchPoint(-20, -10));
  item.Move(CSchPoint(5, 5));
  EXPECT_EQ(*item.GetPosition(), CSchPoint(-15, -5));
  item.MoveTo(CSchPoint(1, 2));
  EXPECT_EQ(*item.GetPosition(), CSchPoint(1, 2));
}

// Only the elements of the display map (0..36) are stored; any other
// number would index past the map and becomes 0, as in the records.
TEST(TextItem, AnElementOutsideTheMapIsStoredAsNone) {
  const int cases[][2] = {{36, 36}, {37, 0}, {-1, 0}, {1000, 0}};
  for (const auto& c : cases) {
    CTextItem item("A");
    item.SetTextProps(c[0], 0, 0, 'h', 'l', 'n', 100, nullptr);
    EXPECT_EQ(item.GetElement(), c[1]) << c[0];
  }
}

}  // namespace text_item_test
}  // namespace
