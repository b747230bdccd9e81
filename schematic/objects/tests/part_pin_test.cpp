// The placed pin records of a part: where new pin attributes are placed,
// showing and hiding simulation values, deleting and replacing, drawing
// through the scratch element, the leader between an attribute and its pin
// and the refused value edit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/window/testdriver.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/part_pin.h"
#include "schematic/objects/tests/support/recording_device.h"

namespace {
namespace part_pin_test {

namespace td = kstv::testdriver;

// A simulation value: a current shown on SIM_CURRENTS, its name hidden.
CAttribute* Current(const char* name, const char* value) {
  auto* a = new CAttribute(name, value);
  a->SetDisplayProps(DE_SIM_CURRENTS, 0, 'h', 'l', 'n', 100);
  return a;
}

// Keeps a display element as it was.
class KeptElement {
 public:
  explicit KeptElement(int n) : m_n(n), m_saved(GetDisplayMap().GetItem(n)) {}
  ~KeptElement() { GetDisplayMap().GetItem(m_n) = m_saved; }

 private:
  int m_n;
  CDisplayElement m_saved;
};

// The record's point (x, y) is the pin's connection point on the page; the
// body end E of a normal pin lies 10 from it. A new attribute goes to E and
// is aligned by E against that point: on its row, left-aligned when E lies
// left of it, else right-aligned, on the baseline; in its column,
// left-aligned, on the baseline when the point lies above E, else hanging.
TEST(PlacedPinAttributes, PlacedAtTheBodyEnd) {
  struct Case {
    char direction;
    CSchPoint part;  // the part's position, the symbol origin being (0, 0)
    int rotation;
    CSchPoint onPage;  // the pin's connection point there
    char hAlign, vAlign;
  };
  const Case cases[] = {
      {'h', CSchPoint(0, 0), 0, CSchPoint(0, 0), 'r', 'n'},  // E (10, 0)
      {'u', CSchPoint(0, 0), 0, CSchPoint(0, 0), 'l', 'n'},  // E (-10, 0)
      {'d', CSchPoint(0, 0), 0, CSchPoint(0, 0), 'l', 'n'},  // E (0, 10)
      {'v', CSchPoint(0, 0), 0, CSchPoint(0, 0), 'l', 't'},  // E (0, -10)
      // Turned a quarter about (100, 100): (x, y) goes to (y, -x) around
      // it, so E = (10, 0) shows at (100, 90), above the point.
      {'h', CSchPoint(100, 100), 900, CSchPoint(100, 100), 'l', 't'},
  };
  for (const Case& c : cases) {
    CSymbolPin pin("A", 'n', nullptr);
    pin.SetDirection(c.direction);
    CPartPin record;
    record.SetFromSymbolPin(&pin);
    record.x = c.onPage.x;
    record.y = c.onPage.y;
    const CSchPoint origin;
    CAttribute source("NOTE", "x");
    EXPECT_EQ(record.UpdateAttribute(&source, &c.part, &origin, c.rotation, 0), 1);
    CAttribute* placed = record.FindAttribute("note");
    ASSERT_NE(placed, nullptr);
    CSchPoint e;
    pin.GetEnds(nullptr, nullptr, 0, 0, nullptr, &e);
    EXPECT_EQ(*placed->GetPosition(), e) << c.direction << c.rotation << ": kept in symbol coordinates";
    EXPECT_EQ(placed->GetHAlign(), c.hAlign) << c.direction << c.rotation;
    EXPECT_EQ(placed->GetVAlign(), c.vAlign) << c.direction << c.rotation;
  }
}

TEST(PlacedPinAttributes, UpdatesNamesAndTheRecordsOwnList) {
  CSymbolPin pin("OUT", 'n', "3");
  CPartPin record;
  EXPECT_STREQ(record.GetPinName(), "");
  record.SetFromSymbolPin(&pin);
  EXPECT_STREQ(record.GetPinName(), "OUT");
  EXPECT_EQ(record.attributes, nullptr) << "the pin's only attribute is its number";

  const CSchPoint zero;
  CAttribute first("NOTE", "x");
  record.UpdateAttribute(&first, &zero, &zero, 0, 0);
  CAttribute* own = record.FindAttribute("NOTE");
  ASSERT_NE(own, nullptr);
  own->SetAttrFlags(own->GetAttrFlags() | 0x400u);
  CAttribute second("note", "y");
  record.UpdateAttribute(&second, &zero, &zero, 0, 0);
  EXPECT_EQ(record.attributes->GetCount(), 1) << "the same name updates the record's own copy";
  EXPECT_STREQ(own->GetValue(), "y");
  EXPECT_EQ(own->GetAttrFlags() & 0x400u, 0u);

  auto* replacement = new CAttribute("NOTE", "z");
  CAttribute stranger("NOTE", "q");
  EXPECT_EQ(record.ReplaceAttribute(&stranger, replacement), 1) << "not the record's attribute";
  EXPECT_EQ(record.FindAttribute("NOTE"), own);
  EXPECT_EQ(record.ReplaceAttribute(own, replacement), 0);
  EXPECT_EQ(record.FindAttribute("NOTE"), replacement);

  record.MoveAttribute(replacement, 3, -4);
  EXPECT_EQ(*replacement->GetPosition(), CSchPoint(3, -4)) << "a replacement keeps its own place";
  record.ClearAttributes();
  EXPECT_EQ(record.attributes->GetCount(), 0);
}

TEST(PlacedPinAttributes, SimulationValuesAreHiddenNotDeleted) {
  CPartPin record;
  record.attributes = new CPtrDList;
  CAttribute* i1 = Current("I1", "1mA");
  CAttribute* i2 = Current("I2", "2mA");
  CAttribute* note = new CAttribute("NOTE", "x");
  record.attributes->AddTail(i1);
  record.attributes->AddTail(i2);
  record.attributes->AddTail(note);

  int state = -1;
  EXPECT_EQ(record.QueryAttributesOfElement(DE_SIM_CURRENTS, &state), 2);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(record.ShowAttributesOfElement(DE_SIM_CURRENTS, 0, 0, 0), 2);
  EXPECT_EQ(i1->GetShownElement(), 0);
  EXPECT_EQ(i1->GetElement(), 0) << "the name is hidden too";
  state = -1;
  EXPECT_EQ(record.QueryAttributesOfElement(DE_SIM_CURRENTS, &state), 2);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(record.ShowAttributesOfElement(DE_SIM_CURRENTS, 0, 0, 0), 0) << "nothing left to hide";
  EXPECT_EQ(record.ShowAttributesOfElement(DE_SIM_CURRENTS, 1, 0, 0), 2);
  EXPECT_EQ(i2->GetShownElement(), DE_SIM_CURRENTS);
  record.ShowAttributesOfElement(DE_SIM_CURRENTS, 0, 0, 0);
  record.ShowAttributesOfElement(DE_SIM_CURRENTS, 1, 0, 0);
  state = -1;
  i1->SetDisplayProps(0, 0, 'h', 'l', 'n', 100);
  record.QueryAttributesOfElement(DE_SIM_CURRENTS, &state);
  EXPECT_EQ(state, 2) << "shown and hidden mixed";

  record.DeleteAttribute(i2);
  EXPECT_TRUE(PtrListHolds(record.attributes, i2)) << "a current value stays, hidden";
  EXPECT_EQ(i2->GetShownElement(), 0);
  record.DeleteAttribute(note);
  EXPECT_EQ(record.attributes->GetCount(), 2);

  record.ClearSimulationValues();
  EXPECT_STREQ(i1->GetValue(), "");
}

// With the with-values flag a shown simulation value is drawn through the
// scratch element OBSOLETE_SIM_CURRENT, which takes its element's settings;
// the attribute's own elements are back afterwards.
TEST(PlacedPinAttributes, SimulationValuesDrawThroughTheScratchElement) {
  KeptElement keptScratch(DE_OBSOLETE_SIM_CURRENT), keptCurrents(DE_SIM_CURRENTS);
  CDisplayElement& currents = GetDisplayMap().GetItem(DE_SIM_CURRENTS);
  CDisplayElement& scratch = GetDisplayMap().GetItem(DE_OBSOLETE_SIM_CURRENT);
  currents.m_display = 1;
  currents.m_attrs.m_lineColor = 0x123456;
  scratch.m_attrs.m_lineColor = 0x654321;
  const CString scratchName = scratch.m_name;

  CRecordingDevice device;
  COutputDevice* previous = SetCurrentOutputDevice(&device);
  CSymbolPin pin("A", 'n', nullptr);
  CPartPin record;
  record.SetFromSymbolPin(&pin);
  record.attributes = new CPtrDList;
  CAttribute* i1 = Current("I1", "1mA");
  record.attributes->AddTail(i1);
  const CSchPoint zero;

  record.Draw(&zero, &zero, 0, 0, 0);
  EXPECT_EQ(scratch.m_attrs.m_lineColor, 0x654321u) << "without the flag the scratch element is left alone";
  EXPECT_FALSE(device.CallsNamed("DrawText").empty());

  device.Clear();
  record.Draw(&zero, &zero, 0, 0, 1);
  EXPECT_EQ(scratch.m_attrs.m_lineColor, 0x123456u);
  EXPECT_STREQ(scratch.m_name, scratchName) << "its ini key stays its own";
  EXPECT_EQ(i1->GetShownElement(), DE_SIM_CURRENTS);
  EXPECT_EQ(i1->GetLastElement(), DE_SIM_CURRENTS);
  EXPECT_FALSE(device.CallsNamed("DrawText").empty());

  device.Clear();
  record.DrawAlt(&zero, &zero, 0, 0, 0);
  EXPECT_TRUE(device.CallsNamed("DrawText").empty()) << "the alternative drawing erases";
  SetCurrentOutputDevice(previous);
}

// A normal pin at (0, 0) pointing right and an attribute at (20, 5): the
// arrow runs from (0, 0) to the body end (10, 0) with a head of
// 10 / 3 + 1 = 4, the line from (20, 5) to (0, 0).
TEST(PlacedPinAttributes, LeaderBetweenAttributeAndPin) {
  CRecordingDevice device;
  COutputDevice* previous = SetCurrentOutputDevice(&device);
  CSymbolPin pin("A", 'n', nullptr);
  CPartPin record;
  record.SetFromSymbolPin(&pin);
  CAttribute note("NOTE", "x");
  note.SetPosition(CSchPoint(20, 5));
  const CSchPoint zero;

  record.DrawLeader(&note, &zero, &zero, 0, 0, 0);
  ASSERT_EQ(device.CallsNamed("DrawArrow").size(), 1u);
  EXPECT_EQ(device.CallsNamed("DrawArrow")[0].Describe(), "DrawArrow 0 0 10 0 4 4 1 1 0");
  ASSERT_EQ(device.CallsNamed("DrawLine").size(), 1u);
  const RecordedCall line = device.CallsNamed("DrawLine")[0];
  EXPECT_EQ(line.Describe(), "DrawLine 20 5 0 0");
  EXPECT_EQ(line.lineColor, GetDisplayMap().GetItem(DE_SELECTION).m_attrs.m_lineColor);
  EXPECT_EQ(device.GetLineColorValue(), COLORREF(0)) << "the colour is put back";

  device.Clear();
  record.DrawLeader(&note, &zero, &zero, 0, 0, 1);
  ASSERT_EQ(device.CallsNamed("EraseLine").size(), 1u);
  EXPECT_EQ(device.CallsNamed("DrawArrow")[0].lineColor, GetDisplayMap().GetItem(DE_BACKGROUND).m_attrs.m_lineColor);

  // The larger of the boxes (20, 5)-(0, 0) and (20, 5)-(10, 0), grown by
  // PIN's pen width and the head size.
  device.Clear();
  record.InvalidateLeader(&note, &zero, &zero, 0, 0);
  const int grow = GetDisplayMap().GetItem(DE_PIN).m_attrs.m_lineWidth + 4;
  ASSERT_EQ(device.CallsNamed("Invalidate").size(), 1u);
  EXPECT_EQ(device.CallsNamed("Invalidate")[0].Describe(),
            "Invalidate " + std::to_string(-grow) + " " + std::to_string(-grow) + " " + std::to_string(20 + grow) +
                " " + std::to_string(5 + grow) + " 0");
  SetCurrentOutputDevice(previous);
}

TEST(PlacedPinAttributes, ValuesAreNotEditedInPlace) {
  td::ClearMessageBoxLog();
  CPartPin record;
  CAttribute note("NOTE", "x");
  int answer = -1;
  EXPECT_EQ(record.CheckValueEdit(&note, &answer), 0);
  EXPECT_EQ(answer, 0);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(record.CheckValueEdit(&note, nullptr), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Attribute value cannot be changed: NOTE"), std::string::npos)
      << td::MessageBoxLog()[0];
}

}  // namespace part_pin_test
}  // namespace
