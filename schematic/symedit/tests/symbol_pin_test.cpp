// The symbol pin: default places of its name and number, its ends, its
// letters, its drawing on the recording device, and the placed pin record
// made from it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/part_pin.h"
#include "schematic/render/tests/recording_device.h"
#include "schematic/symedit/symbol.h"

namespace symbol_pin_test {

CAttribute* PinAttr(CSymbolPin& pin, const char* name) { return FindAttrByName(pin.GetAttributes(), name, 0); }

TEST(SymbolPin, DefaultPlacesOfNameAndNumber) {
  struct Case {
    char type;
    CSchPoint name;
    CSchPoint number;
  };
  // Name at (length + 2, 2); number at length - 1 for the short pin, half
  // the length for the long one, and (-2, 2) without a line.
  const Case cases[] = {
      {'n', CSchPoint(12, 2), CSchPoint(9, -2)},
      {'r', CSchPoint(32, 2), CSchPoint(15, -2)},
      {'z', CSchPoint(2, 2), CSchPoint(-2, 2)},
  };
  for (const Case& c : cases) {
    CSymbolPin pin("A", c.type, "7");
    EXPECT_EQ(*pin.GetNameText()->GetPosition(), c.name) << c.type;
    EXPECT_EQ(pin.GetNameText()->GetElement(), DE_PINNAME);
    CAttribute* number = PinAttr(pin, "PIN");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(*number->GetPosition(), c.number) << c.type;
    EXPECT_EQ(number->GetShownElement(), DE_PINNO);
    EXPECT_STREQ(pin.GetPinNumber(), "7");
  }
  CSymbolPin bare("A", 'n', nullptr);
  EXPECT_EQ(bare.GetAttributes()->GetCount(), 0) << "no number, no PIN attribute";
  EXPECT_EQ(bare.GetPinNumber(), nullptr);
}

TEST(SymbolPin, EndsFollowTheOrientation) {
  CSymbolPin pin("A", 'n', nullptr);
  pin.SetDirection('u');
  CSchPoint p, e;
  pin.GetEnds(nullptr, nullptr, 0, 0, &p, &e);
  EXPECT_EQ(p, CSchPoint(0, 0));
  EXPECT_EQ(e, CSchPoint(-10, 0));
  pin.SetDirection('d');
  pin.SetLocalPosition(CSchPoint(5, 5));
  pin.GetEnds(nullptr, nullptr, 0, 0, &p, &e);
  EXPECT_EQ(e, CSchPoint(5, 15));
  EXPECT_EQ(pin.GetAngle(), 2700);
}

TEST(SymbolPin, ErcAndFloatLetters) {
  CSymbolPin pin("A", 'n', nullptr);
  EXPECT_EQ(pin.GetErc(), 'x');
  EXPECT_EQ(pin.GetFloat(), 'e');
  pin.SetErc('q');
  EXPECT_EQ(pin.GetErc(), 'x') << "a letter outside the table reads as don't care";
  pin.SetErc('o');
  pin.SetFloat('r');
  EXPECT_EQ(pin.GetErc(), 'o');
  EXPECT_EQ(pin.GetFloat(), 'r');
  EXPECT_EQ(PinAttr(pin, "ERC")->GetShownElement(), 0) << "added hidden";
}

TEST(SymbolPin, LongerTypeMovesTheName) {
  CSymbolPin pin("A", 'n', "1");
  pin.ChangeType('r', 1);
  EXPECT_EQ(*pin.GetNameText()->GetPosition(), CSchPoint(32, 2));
  EXPECT_EQ(*PinAttr(pin, "PIN")->GetPosition(), CSchPoint(15, -2));
  pin.ChangeType('n', 0);
  EXPECT_EQ(*pin.GetNameText()->GetPosition(), CSchPoint(32, 2)) << "without adjusting nothing moves";
}

// The figure of each kind of pin, drawn at offset (100, 50) without a name.
TEST(SymbolPin, DrawingOnTheRecordingDevice) {
  CRecordingDevice device;
  COutputDevice* previous = SetCurrentOutputDevice(&device);
  struct Case {
    char type;
    const char* log;
  };
  // A pin of orientation h at (0, 0): body end E = (10, 0) (30 for the
  // long ones). Decoration size 6: clock ">" from (E.x, -3) to (E.x + 3, 0)
  // to (E.x, 3); bubble radius 3 centred 3 before E, the line ending 6
  // before E; ANSI marks 6 back along the pin and 3 up.
  const Case cases[] = {
      {'n', "DrawLine 100 50 110 50\n"},
      {'c', "DrawLine 110 47 113 50\nDrawLine 113 50 110 53\nDrawLine 100 50 110 50\n"},
      {'b', "DrawCircle 107 50 3\nDrawLine 100 50 104 50\n"},
      {'i', "DrawLine 110 50 104 47\nDrawLine 104 47 104 50\nDrawLine 100 50 110 50\n"},
      {'o', "DrawLine 110 47 104 50\nDrawLine 100 50 110 50\n"},
      {'z', ""},
  };
  const CSchPoint offset(100, 50);
  for (const Case& c : cases) {
    CSymbolPin pin("", c.type, nullptr);
    device.Clear();
    pin.DrawPin(&offset, nullptr, 0, 0, DE_PIN, 0, 0, nullptr, nullptr);
    std::string log;
    for (const RecordedCall& call : device.Calls())
      if (call.name.rfind("Draw", 0) == 0) log += call.Describe() + "\n";
    EXPECT_EQ(log, c.log) << c.type;
  }
  SetCurrentOutputDevice(previous);
}

TEST(SymbolPin, HiddenPinDrawsNothingWhileHiddenPinsAreOff) {
  CDisplayElement& hidden = GetDisplayMap().GetItem(DE_HIDDENPINS);
  const int saved = hidden.m_display;
  CRecordingDevice device;
  COutputDevice* previous = SetCurrentOutputDevice(&device);
  CSymbolPin pin("A", 'n', nullptr);
  pin.SetHidden(1);
  hidden.m_display = 0;
  pin.DrawPin(nullptr, nullptr, 0, 0, DE_PIN, 0, 0, nullptr, nullptr);
  EXPECT_TRUE(device.CallsNamed("DrawLine").empty());
  EXPECT_TRUE(pin.GetExtent(nullptr, nullptr, 0, 0).IsEmpty());
  hidden.m_display = 1;
  pin.DrawPin(nullptr, nullptr, 0, 0, DE_PIN, 0, 0, nullptr, nullptr);
  ASSERT_EQ(device.CallsNamed("DrawLine").size(), 1u);
  EXPECT_EQ(device.CallsNamed("DrawLine")[0].lineColor, hidden.m_attrs.m_lineColor);
  hidden.m_display = saved;
  SetCurrentOutputDevice(previous);
}

TEST(PlacedPin, RecordLeavesOutNumberTypeAndFloat) {
  CSymbolPin pin("A", 'n', "3");
  pin.SetErc('i');
  pin.SetFloat('r');
  pin.GetAttributes()->AddTail(new CAttribute("SWAP", "1"));
  CPartPin record;
  record.SetFromSymbolPin(&pin);
  ASSERT_NE(record.attributes, nullptr);
  ASSERT_EQ(record.attributes->GetCount(), 1);
  EXPECT_STREQ(static_cast<CAttribute*>(record.attributes->GetHead()->data)->GetName(), "SWAP");
  EXPECT_EQ(record.symbolPin, &pin);
}

TEST(PlacedPin, AssignKeepsANameThatDiffersOnlyInCase) {
  CPartPin a, b;
  a.SetPackagePin("a1");
  b.SetPackagePin("A1");
  const char* kept = a.packagePin;
  a = b;
  EXPECT_EQ(a.packagePin, kept);
  EXPECT_STREQ(a.packagePin, "a1");
}

}  // namespace symbol_pin_test
