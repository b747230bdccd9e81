// The symbol pin: default places of its name and number, its ends, its
// letters, its drawing on the recording device, its turns and mirror images
// in the symbol editor, and the placed pin record made from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/part_pin.h"
#include "schematic/objects/tests/support/recording_device.h"

namespace {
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

struct TextPlace {
  CSchPoint at;
  char orientation, hAlign, vAlign;
};

void ExpectPlace(CTextItem* text, const TextPlace& want, const std::string& what) {
  ASSERT_NE(text, nullptr) << what;
  EXPECT_EQ(*text->GetPosition(), want.at) << what;
  EXPECT_EQ(text->GetOrientationLetter(), want.orientation) << what;
  EXPECT_EQ(text->GetHAlign(), want.hAlign) << what;
  EXPECT_EQ(text->GetVAlign(), want.vAlign) << what;
}

// Four quarter turns of a normal pin at (0, 0) about (0, 0). A turn maps
// (x, y) to (y, -x) (the page's counter-clockwise turn, y down), so +x
// becomes -y: h, v, u, d and back. The body end E lies 10 along the new
// direction; the name goes to E + (2, 2) for h, (-2, 2) for d, (-1, 2) for
// u and (-2, -2) for v, the number to E itself.
TEST(SymbolPinEditing, QuarterTurnsPlaceNameAndNumberBesideTheBodyEnd) {
  CSymbolPin pin("A", 'n', "1");
  CAttribute* swap = new CAttribute("SWAP", "1");
  swap->SetPosition(CSchPoint(5, 5));
  pin.GetAttributes()->AddTail(swap);
  struct Step {
    char direction;
    TextPlace name, number;
  };
  const Step steps[] = {
      {'v', {CSchPoint(-2, -12), 'd', 'r', 'n'}, {CSchPoint(0, -10), 'd', 'l', 'b'}},
      {'u', {CSchPoint(-11, 2), 'h', 'r', 'n'}, {CSchPoint(-10, 0), 'h', 'l', 'b'}},
      {'d', {CSchPoint(-2, 12), 'd', 'l', 'n'}, {CSchPoint(0, 10), 'd', 'r', 'b'}},
      {'h', {CSchPoint(12, 2), 'h', 'l', 'n'}, {CSchPoint(10, 0), 'h', 'r', 'b'}},
  };
  for (const Step& step : steps) {
    ASSERT_EQ(pin.Rotate90(CSchPoint(0, 0)), 0);
    const std::string what = std::string("turned to ") + step.direction;
    EXPECT_EQ(pin.GetDirection(), step.direction) << what;
    EXPECT_EQ(pin.GetLocalPosition(), CSchPoint(0, 0)) << what;
    ExpectPlace(pin.GetNameText(), step.name, what + ", name");
    ExpectPlace(PinAttr(pin, "PIN"), step.number, what + ", number");
    if (step.direction == 'v') {
      EXPECT_EQ(*swap->GetPosition(), CSchPoint(5, -5)) << "other attributes turn too";
    }
  }
  EXPECT_EQ(*swap->GetPosition(), CSchPoint(5, 5));
  EXPECT_EQ(pin.GetNameText()->GetElement(), DE_PINNAME);

  // About another point: (20, 10) about (10, 10) goes to (10 + 0, 10 - 10).
  CSymbolPin away("B", 'n', nullptr);
  away.MoveTo(CSchPoint(20, 10));
  away.Rotate90(CSchPoint(10, 10));
  EXPECT_EQ(away.GetLocalPosition(), CSchPoint(10, 0));
}

// A turn within a limit is refused when the connection point, or the point
// one unit along the new direction, would lie left of or above the limit.
TEST(SymbolPinEditing, TurnsThatLeaveTheAreaAreRefused) {
  struct Case {
    CSchPoint at;
    char direction;
    int result;
    char after;
  };
  const Case cases[] = {
      {CSchPoint(5, 5), 'h', 1, 'h'},  // the point goes to (5, -5)
      {CSchPoint(0, 0), 'h', 1, 'h'},  // stays, but now points to (0, -1)
      {CSchPoint(0, 0), 'u', 0, 'd'},  // stays and points to (0, 1)
      {CSchPoint(0, 8), 'd', 0, 'h'},  // goes to (8, 0) and points to (9, 0)
  };
  for (const Case& c : cases) {
    CSymbolPin pin("A", 'n', "1");
    pin.SetDirection(c.direction);
    pin.MoveTo(c.at);
    const CSchPoint name = *pin.GetNameText()->GetPosition();
    EXPECT_EQ(pin.RotateWithin(CSchPoint(0, 0), CSchPoint(0, 0)), c.result) << c.at.x << "," << c.at.y;
    EXPECT_EQ(pin.GetDirection(), c.after);
    if (c.result) {
      EXPECT_EQ(pin.GetLocalPosition(), c.at) << "a refused turn leaves the pin as it was";
      EXPECT_EQ(*pin.GetNameText()->GetPosition(), name);
    }
  }
}

// Two turns of an h pin at (20, 20) about itself. The name (32, 22) turns
// to (22, 8) reading up (v, still left-aligned), then to (8, 18), where
// upside down (u) it is read as h and right-aligned instead: it still ends
// beside the body end (10, 20), now to its left. The number (29, 18) turns
// to (18, 11) with letters v r, then to (11, 22) with h l, moved 4 down.
TEST(SymbolPinEditing, TurnedNameStaysReadable) {
  CSymbolPin pin("A", 'n', "1");
  pin.MoveTo(CSchPoint(20, 20));
  const CSchPoint about(20, 20), limit(0, 0);
  ASSERT_EQ(pin.RotateWithin(about, limit), 0);
  ExpectPlace(pin.GetNameText(), {CSchPoint(22, 8), 'v', 'l', 'n'}, "first turn, name");
  ExpectPlace(PinAttr(pin, "PIN"), {CSchPoint(18, 11), 'v', 'r', 'b'}, "first turn, number");
  ASSERT_EQ(pin.RotateWithin(about, limit), 0);
  EXPECT_EQ(pin.GetDirection(), 'u');
  ExpectPlace(pin.GetNameText(), {CSchPoint(8, 18), 'h', 'r', 'n'}, "second turn, name");
  ExpectPlace(PinAttr(pin, "PIN"), {CSchPoint(11, 26), 'h', 'l', 'b'}, "second turn, number");
}

// Mirroring about the vertical through (30, 20): x becomes 60 - x. The h
// pin at (20, 20) points left from (40, 20); its name (32, 22) goes to
// (28, 22) right-aligned, so that it still reads into the body; the
// number (29, 18) and the SWAP text (25, 25) follow to (31, 18) and
// (35, 25). A pin pointing down keeps pointing down.
TEST(SymbolPinEditing, MirrorImageAboutAVerticalLine) {
  CSymbolPin pin("A", 'n', "1");
  CAttribute* swap = new CAttribute("SWAP", "1");
  swap->SetPosition(CSchPoint(5, 5));
  pin.GetAttributes()->AddTail(swap);
  pin.MoveTo(CSchPoint(20, 20));
  ASSERT_EQ(pin.MirrorWithin(CSchPoint(30, 20), CSchPoint(0, 0)), 0);
  EXPECT_EQ(pin.GetLocalPosition(), CSchPoint(40, 20));
  EXPECT_EQ(pin.GetDirection(), 'u');
  ExpectPlace(pin.GetNameText(), {CSchPoint(28, 22), 'h', 'r', 'n'}, "name");
  ExpectPlace(PinAttr(pin, "PIN"), {CSchPoint(31, 18), 'h', 'l', 'b'}, "number");
  EXPECT_EQ(*swap->GetPosition(), CSchPoint(35, 25));

  CSymbolPin down("B", 'n', nullptr);
  down.SetDirection('d');
  down.MoveTo(CSchPoint(20, 20));
  ASSERT_EQ(down.MirrorWithin(CSchPoint(30, 20), CSchPoint(0, 0)), 0);
  EXPECT_EQ(down.GetLocalPosition(), CSchPoint(40, 20));
  EXPECT_EQ(down.GetDirection(), 'd');

  CSymbolPin edge("C", 'n', nullptr);
  edge.MoveTo(CSchPoint(5, 0));
  EXPECT_EQ(edge.MirrorWithin(CSchPoint(0, 0), CSchPoint(0, 0)), 1) << "(-5, 0) lies left of the limit";
  EXPECT_EQ(edge.GetLocalPosition(), CSchPoint(5, 0));
  EXPECT_EQ(edge.GetDirection(), 'h');
}

std::string DrawingLog(const CRecordingDevice& device) {
  std::string log;
  for (const RecordedCall& call : device.Calls())
    if (call.name.rfind("Draw", 0) == 0 || call.name.rfind("Erase", 0) == 0)
      log += call.Describe() + (call.drawMode == DRAWMODE_INVERT ? " inverted\n" : "\n");
  return log;
}

// The rubber bands of an unnamed normal pin at offset (100, 50): the line
// from (100, 50) to (110, 50); the X mark of half-size m = twice PIN's pen
// width (at least 1) at the connection point.
TEST(SymbolPinEditing, RubberBandsAndTheErasingFigure) {
  CRecordingDevice device;
  COutputDevice* previous = SetCurrentOutputDevice(&device);
  const CSchPoint offset(100, 50), anchor(0, 0);
  CSymbolPin pin("", 'n', nullptr);
  const int m = std::max(1, 2 * GetDisplayMap().GetItem(DE_PIN).m_attrs.m_lineWidth);
  auto line = [](int x1, int y1, int x2, int y2) {
    return "DrawLine " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
           std::to_string(y2) + " inverted\n";
  };

  pin.DrawAlt(&offset, nullptr, 0, 0, DE_PIN, 0, 0, nullptr, nullptr);
  EXPECT_EQ(DrawingLog(device), "EraseLine 100 50 110 50\n");

  device.Clear();
  pin.DrawDragShape(&offset);
  EXPECT_EQ(DrawingLog(device), line(100, 50, 110, 50) + line(100 - m, 50 - m, 100 + m, 50 + m) +
                                    line(100 - m, 50 + m, 100 + m, 50 - m));
  EXPECT_EQ(device.GetDrawModeValue(), DRAWMODE_COPY) << "the mode is put back";

  device.Clear();
  pin.DrawDrag(&offset, &anchor, 0, 0);
  EXPECT_EQ(DrawingLog(device), line(100, 50, 110, 50)) << "a full placement: the pin line only";

  CSymbolPin hidden("", 'n', nullptr), bare("", 'z', nullptr);
  hidden.SetHidden(1);
  device.Clear();
  hidden.DrawDragShape(&offset, &anchor);
  bare.DrawDragShape(&offset, &anchor);
  EXPECT_EQ(DrawingLog(device), "");

  device.Clear();
  pin.DrawBox(&offset);
  const CSchRect box = pin.GetBox(&offset, nullptr, 0, 0, 0, 0);
  EXPECT_EQ(DrawingLog(device), "DrawRect " + std::to_string(box.left) + " " + std::to_string(box.top) + " " +
                                    std::to_string(box.right) + " " + std::to_string(box.bottom) + " inverted\n");
  SetCurrentOutputDevice(previous);
}

TEST(SymbolPinEditing, BoxesAndDistances) {
  // A pin at (10, 10) lies in a box when the box spans its whole line.
  struct Case {
    char direction;
    CSchRect box;
    bool inside;
  };
  const Case cases[] = {
      {'h', CSchRect(10, 10, 20, 10), true},  {'h', CSchRect(10, 10, 19, 10), false},
      {'u', CSchRect(0, 10, 10, 10), true},   {'u', CSchRect(10, 10, 20, 10), false},
      {'d', CSchRect(10, 10, 10, 20), true},  {'v', CSchRect(10, 20, 10, 0), true},
  };
  for (const Case& c : cases) {
    CSymbolPin pin("", 'n', nullptr);
    pin.SetDirection(c.direction);
    pin.MoveTo(CSchPoint(10, 10));
    EXPECT_EQ(pin.InBox(c.box), c.inside) << c.direction << " " << c.box.left << ".." << c.box.right;
  }

  CSymbolPin pin("", 'n', nullptr);
  pin.MoveTo(CSchPoint(10, 10));
  EXPECT_EQ(pin.Distance(CSchPoint(15, 10)), 0);
  EXPECT_EQ(pin.Distance(CSchPoint(15, 20)), 10);
  EXPECT_EQ(pin.Distance(CSchPoint(23, 14)), 5) << "3-4-5 from the body end";
  CHitInfo hit;
  int distance = -1;
  EXPECT_EQ(pin.HitTest(CSchPoint(15, 11), nullptr, 2, 0, &distance, &hit), 1);
  EXPECT_EQ(distance, 0);
  EXPECT_EQ(hit.hitDistance, 0);
  EXPECT_EQ(hit.outlineDistance, 1);
  EXPECT_EQ(hit.centreDistance, 1) << "centre (15, 10) of the segment's box";

  CSymbolPin named("A", 'n', nullptr);
  named.SetHidden(1);
  EXPECT_EQ(named.NameDistance(CSchPoint(0, 0)), -1);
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
}  // namespace
