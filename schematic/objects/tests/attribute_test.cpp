// Attributes: the "a" record read and written exactly, the well-known table,
// the constructors' defaults and the display text. Expected texts and flags
// are worked out by hand from the record layout and the table.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/tests/support/recording_device.h"

namespace {
namespace attribute_test {

using kstv::testing::TestDir;

std::string Written(const TestDir& t, CAttribute& a) {
  {
    CManagedFile out(CPathName(t.win("out.txt").c_str()), "wb");
    EXPECT_EQ(a.Write(&out), 0);
  }
  return t.read("out.txt");
}

std::unique_ptr<CAttribute> FromRecord(const char* text, int* err) {
  std::vector<char> line(text, text + std::strlen(text) + 1);
  return std::make_unique<CAttribute>(line.data(), err);
}

TEST(AttributeRecord, ReadsAndWritesExactly) {
  TestDir t;
  struct Case {
    const char* line;
    const char* name;
    const char* value;
    int index;
    unsigned flags;
    int shown, last, nameElement;
  } cases[] = {
      // 'p' clears the changeable bit; MODEL is row 11.
      {"a 0 sp 13 0 15 25 hln 100 MODEL=D1", "MODEL", "D1", 11, 0x002, 13, 13, 0},
      {"a 0 u 13 0 0 0 hln 100 COST=5", "COST", "5", -1, 0x001, 13, 13, 0},
      {"a 0 u 13:9 0 0 0 hln 100 COST=5", "COST", "5", -1, 0x001, 13, 9, 0},
      {"a 0 u 0:13 0 0 0 hln 100 COST=5", "COST", "5", -1, 0x001, 0, 13, 0},
      // Every kind letter at once, in writing order; 'a' and 'x' first letters.
      {"a 4 aprf 9 27 -5 7 vrt 80 REFDES=R1", "REFDES", "R1", 23, 0x342, 9, 9, 27},
      {"a 0 xr 9 0 1 2 hcb 100 REFDES=R?", "REFDES", "R?", 23, 0x123, 9, 9, 0},
      // A value holding '=' and blanks; a name without a value.
      {"a 0 u 13 0 0 0 hln 100 EXPR=a = b", "EXPR", "a = b", -1, 0x001, 13, 13, 0},
      {"a 0 u 13 0 0 0 hln 100 LONELY=", "LONELY", "", -1, 0x001, 13, 13, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    int err = -1;
    auto a = FromRecord(c.line, &err);
    EXPECT_EQ(err, 0);
    EXPECT_STREQ(a->GetName(), c.name);
    EXPECT_STREQ(a->GetValue(), c.value);
    EXPECT_EQ(a->GetIndex(), c.index);
    EXPECT_EQ(a->GetAttrFlags(), c.flags);
    EXPECT_EQ(a->GetShownElement(), c.shown);
    EXPECT_EQ(a->GetLastElement(), c.last);
    EXPECT_EQ(a->GetElement(), c.nameElement);
    EXPECT_EQ(Written(t, *a), std::string(c.line) + "\n");
  }
}

TEST(AttributeRecord, TextItemFlagOfLetterF) {
  int err = 0;
  auto a = FromRecord("a 0 sf 13 0 0 0 hln 100 MODEL=X", &err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(a->GetAttrFlags(), 0x203u);
  EXPECT_TRUE(a->GetFlags() & CTextItem::kFixedPlacement);
}

TEST(AttributeRecord, SimulationValuesAreWrittenWithoutTheirValue) {
  TestDir t;
  int err = 0;
  auto a = FromRecord("a 0 u 13:33 0 0 0 hln 100 V(out)=2.5", &err);
  EXPECT_EQ(err, 0);
  EXPECT_TRUE(a->IsProtected());
  EXPECT_EQ(Written(t, *a), "a 0 u 13:33 0 0 0 hln 100 V(out)=\n");
}

TEST(AttributeRecord, BadRecords) {
  struct Case {
    const char* line;
    int err;
    int shown, last, nameElement;
    const char* letters;
  } cases[] = {
      {"a 0 u 13 0 0 0 hln", 1201, 13, 13, 0, "hln"},       // seven fields
      {"a 0 u 13 0 0 0 hln 100", 1201, 13, 13, 0, "hln"},   // no text after eight
      {"a 0 u 13 0 0 0 hln 100   ", 1201, 13, 13, 0, "hln"},
      {"a", 1201, 13, 13, 0, "hln"},
      // Element numbers outside 0..36: shown and last fall back to 13, the
      // name element to 0.
      {"a 0 u 37:-1 99 0 0 hln 100 N=1", 0, 13, 13, 0, "hln"},
      {"a 0 u 99999999999999999999 0 0 0 hln 100 N=1", 0, 13, 13, 0, "hln"},
      // Letters outside their sets: 'h', 'c', 'n' and error bit 1.
      {"a 0 u 13 0 0 0 xyz 100 N=1", 1, 13, 13, 0, "hcn"},
      {"a 0 u 13 0 0 0 h 100 N=1", 1, 13, 13, 0, "hcn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    int err = -1;
    auto a = FromRecord(c.line, &err);
    EXPECT_EQ(err, c.err);
    // Never null texts, whatever the record held.
    ASSERT_NE(a->GetValue(), nullptr);
    ASSERT_NE(a->GetText(), nullptr);
    if (c.err == 1201) continue;
    EXPECT_EQ(a->GetShownElement(), c.shown);
    EXPECT_EQ(a->GetLastElement(), c.last);
    EXPECT_EQ(a->GetElement(), c.nameElement);
    const std::string letters = {a->GetOrientationLetter(), a->GetHAlign(), a->GetVAlign()};
    EXPECT_EQ(letters, c.letters);
  }
}

TEST(AttributeTable, SortedLookupOfEveryRow) {
  const char* names[] = {"BIASVALUE", "COLOR",      "COMPONENT", "ERC",     "FAMILY",         "FLOAT",
                         "GATE",      "GATETYPE",   "IMPL",      "LABEL",   "MARKERTYPE",     "MODEL",
                         "NODE",      "PAGECOUNT",  "PAGENO",    "PAGESIZE", "PAGETITLE",     "PART",
                         "PIN",       "PKGREF",     "PKGTYPE",   "PLMODEL", "PROBEVAR",       "REFDES",
                         "SIMULATIONONLY", "SOURCE", "STIMTYPE", "STIMULUS", "SWAP",          "TAG",
                         "TEMPLATE"};
  ASSERT_EQ(sizeof names / sizeof names[0], 31u);
  for (int i = 0; i < 31; ++i) {
    SCOPED_TRACE(names[i]);
    std::string lower = names[i];
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const CWellKnownAttr* row = CAttribute::FindWellKnown(lower.c_str());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->index, i);
    EXPECT_STREQ(row->name, names[i]);
  }
  for (const char* absent : {"", "A", "ZZZ", "MODELS", "PAG", "TAGX"}) EXPECT_EQ(CAttribute::FindWellKnown(absent), nullptr);
}

TEST(AttributeConstruct, ByIndexAndByName) {
  // Index -1 takes the TAG row (shown in 14, instance, flags 3) and stays -1.
  CAttribute tag(-1, "x", 13);
  EXPECT_EQ(tag.GetIndex(), -1);
  EXPECT_STREQ(tag.GetName(), "TAG");
  EXPECT_EQ(tag.GetShownElement(), 14);
  EXPECT_EQ(tag.GetLastElement(), 14);
  EXPECT_EQ(tag.GetAttrFlags(), 0x083u);

  // REFDES by index: shown in 9, flags 2 only; a display other than 13 wins.
  CAttribute refdes(CAttribute::WK_REFDES, nullptr, 13);
  EXPECT_EQ(refdes.GetShownElement(), 9);
  EXPECT_EQ(refdes.GetAttrFlags(), 0x002u);
  EXPECT_STREQ(refdes.GetValue(), "");
  CAttribute placed(CAttribute::WK_GATE, "A", 5);
  EXPECT_EQ(placed.GetShownElement(), 5);
  EXPECT_EQ(placed.GetAttrFlags(), 0x083u);
  // A hidden row keeps lastElement at the display asked for.
  CAttribute hidden(CAttribute::WK_COLOR, "red", 13);
  EXPECT_EQ(hidden.GetShownElement(), 0);
  EXPECT_EQ(hidden.GetLastElement(), 13);

  CAttribute byName("label", "N1");
  EXPECT_STREQ(byName.GetName(), "LABEL");
  EXPECT_EQ(byName.GetIndex(), 9);
  EXPECT_EQ(byName.GetShownElement(), 3);
  EXPECT_EQ(byName.GetAttrFlags(), 0x183u);
  CAttribute user("Cost", "5");
  EXPECT_EQ(user.GetIndex(), -1);
  EXPECT_EQ(user.GetAttrFlags(), 0x001u);
  EXPECT_EQ(user.GetShownElement(), 13);

  // Copies lose the taken-over mark, keep the rest.
  user.SetAttrFlags(user.GetAttrFlags() | CAttribute::kTakenOver);
  CAttribute copy(user);
  EXPECT_EQ(copy.GetAttrFlags(), 0x001u);
  std::unique_ptr<CAttribute> clone(user.CloneAttribute());
  EXPECT_EQ(clone->GetAttrFlags(), 0x001u);
  EXPECT_STREQ(clone->GetName(), "Cost");
  EXPECT_STREQ(clone->GetValue(), "5");
  EXPECT_EQ(clone->IsPathAttribute(), 0);
}

TEST(AttributeDisplay, DisplayTextFollowsTheTwoElements) {
  ASSERT_TRUE(GetDisplayMap().GetItem(DE_ATTRIBUTES).IsVisible());
  char buf[64];
  CAttribute a("COST", "");
  // Name element 0: only the value, and nothing while it is empty.
  EXPECT_EQ(a.IsVisible(), 0);
  EXPECT_EQ(a.FormatDisplayText(buf, sizeof buf), nullptr);
  a.SetValue("5");
  EXPECT_STREQ(a.FormatDisplayText(buf, sizeof buf), "5");
  // Name element VALUEDEF: name and value, only with a value.
  a.SetDisplayProps(13, DE_VALUEDEF, 'h', 'l', 'n', 100);
  EXPECT_STREQ(a.FormatDisplayText(buf, sizeof buf), "COST=5");
  a.SetValue("");
  EXPECT_EQ(a.IsVisible(), 0);
  EXPECT_EQ(a.FormatDisplayText(buf, sizeof buf), nullptr);
  // Another name element: the name shows even with the value hidden.
  a.SetValue("5");
  a.SetDisplayProps(0, DE_ATTRIBUTES, 'h', 'l', 'n', 100);
  EXPECT_EQ(a.GetLastElement(), 13);
  EXPECT_STREQ(a.FormatDisplayText(buf, sizeof buf), "COST=");
  // Never more than size - 1 characters.
  a.SetDisplayProps(13, DE_ATTRIBUTES, 'h', 'l', 'n', 100);
  EXPECT_STREQ(a.FormatDisplayText(buf, 4), "COS");
  // Hidden attributes have no box and are far away.
  CAttribute none("N", "");
  CSchRect box(1, 2, 3, 4);
  none.GetTextBox(nullptr, nullptr, 0, 0, &box);
  EXPECT_TRUE(box.IsEmpty());
  EXPECT_EQ(none.CentreDistance(CSchPoint(0, 0), nullptr, nullptr, 0, 0), CHitInfo::kFar);
}

TEST(AttributeCompare, SameAttributeValueAndWildcards) {
  CAttribute a("REFDES", "R12"), b(CAttribute::WK_REFDES, "R7", 13), c("refdes", "R12");
  EXPECT_TRUE(a.IsSameAttribute(&b));
  EXPECT_FALSE(a.HasSameValue(&b));
  EXPECT_TRUE(a.HasSameValue(&c));
  CAttribute u1("Cost", "1"), u2("COST", "2");
  EXPECT_TRUE(u1.IsSameAttribute(&u2));
  CAttribute pattern("refdes", "R1?");
  EXPECT_TRUE(a.Matches(&pattern));
  CAttribute star("REFDES", "C*");
  EXPECT_FALSE(a.Matches(&star));
}

}  // namespace attribute_test
}  // namespace

namespace {
namespace attribute_drawing_test {

// The recording device's fixed metrics: 6 units a character, 10 a cell.
TEST(AttributeDrawing, DrawsTheDisplayTextWithTheValueElement) {
  CRecordingDevice device;
  CCurrentDeviceScope scope(&device);
  // The value element gets a colour of its own for the test.
  COLORREF& colour = GetDisplayMap().GetItem(DE_ATTRIBUTES).m_attrs.m_lineColor;
  const COLORREF saved = colour;
  colour = 0x123456;
  struct Restore {
    COLORREF& c;
    COLORREF v;
    ~Restore() { c = v; }
  } restore{colour, saved};
  ASSERT_NE(GetDisplayMap().GetItem(DE_VALUEDEF).m_attrs.m_lineColor, 0x123456u);
  CAttribute a("COST", "5");
  a.SetDisplayProps(DE_ATTRIBUTES, DE_VALUEDEF, 'h', 'l', 'n', 100);
  a.MoveTo(CSchPoint(100, 200));
  const CSchPoint owner(1000, 2000);
  EXPECT_EQ(a.Draw(&owner, nullptr, 0, 0, nullptr, 1), 0);
  const auto texts = device.CallsNamed("DrawText");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "COST=5");
  ASSERT_GE(texts[0].args.size(), 2u);
  EXPECT_EQ(texts[0].args[0], 1100);
  EXPECT_EQ(texts[0].args[1], 2200);
  EXPECT_EQ(texts[0].lineColor, 0x123456u);
  // The name and its element come back after drawing.
  EXPECT_STREQ(a.GetText(), "COST");
  EXPECT_EQ(a.GetElement(), DE_VALUEDEF);

  // The text box holds the anchor's neighbourhood and is where hits land.
  CHitInfo hit;
  const CSchPoint inside(1105, 2197);
  EXPECT_EQ(a.HitTest(&inside, &owner, nullptr, 0, 0, &hit), 1);
  EXPECT_EQ(hit.hitDistance, 0);
  const CSchPoint far(5000, 5000);
  EXPECT_EQ(a.HitTest(&far, &owner, nullptr, 0, 0, &hit), 0);
  EXPECT_EQ(hit.hitDistance, CHitInfo::kFar);

  // A clip elsewhere: 1 and nothing drawn; an empty value: nothing drawn.
  device.Clear();
  const CSchRect clip(0, 0, 50, 50);
  EXPECT_EQ(a.Draw(&owner, nullptr, 0, 0, &clip, 1), 1);
  a.SetValue("");
  EXPECT_EQ(a.Draw(&owner, nullptr, 0, 0, nullptr, 1), 0);
  EXPECT_TRUE(device.CallsNamed("DrawText").empty());
}

TEST(AttributeDrawing, ListsMoveDrawAndMeasureTheirAttributes) {
  CRecordingDevice device;
  CCurrentDeviceScope scope(&device);
  CPtrDList list;
  CAttribute value("COST", "5"), hidden("NOTE", "");
  value.MoveTo(CSchPoint(10, 20));
  Append(&list, &value);
  Append(&list, &hidden);
  const int offset[2] = {5, 6};
  EXPECT_EQ(MoveAll(&list, offset), 0);
  EXPECT_EQ(*value.GetPosition(), CSchPoint(15, 26));
  value.MoveText(1, 1, nullptr, nullptr, 0, 0);
  EXPECT_EQ(*value.GetPosition(), CSchPoint(16, 27));
  DrawAll(&list, 1);
  const auto texts = device.CallsNamed("DrawText");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "5");
  CSchRect all, one;
  EXPECT_EQ(ExtentAll(&list, nullptr, nullptr, 0, 0, &all), 1);
  value.GetTextBox(nullptr, nullptr, 0, 0, &one);
  EXPECT_EQ(all, one);
  CPtrDList none;
  Append(&none, &hidden);
  EXPECT_EQ(ExtentAll(&none, nullptr, nullptr, 0, 0, &all), 0);
  EXPECT_TRUE(all.IsEmpty());
}

}  // namespace attribute_drawing_test
}  // namespace
