// The symbol definition: defaults, the AKO link, copies, pins and the
// placed drawing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/diagreport.h"
#include "common/mvrecord.h"
#include "platform/kernel/strings.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/tests/support/recording_device.h"

namespace symbol_test {

// Exercises CSymbol through its public calls and compares the results with numbers worked out by
// hand. Most tests start from the symbol that Base() builds and bind it to another, copy it, place
// it or draw it. Drawing and check reports go through a current output device and a library
// reporter that are set globally, so a test that swaps one in keeps the previous one and puts it
// back before its own local goes away.
CAttribute* Attr(const char* name, const char* value) { return new CAttribute(name, value); }

// A base with an attribute, a view, a pin and a box.
std::unique_ptr<CSymbol> Base(const char* name, const char* attribute) {
  auto s = std::make_unique<CSymbol>(name);
  s->GetAttributes()->AddTail(Attr(attribute, "1"));
  s->SetImplementation("DEFAULT", name);
  s->AddPin(new CSymbolPin("A", 'n', "1"));
  s->AddGraphic(new CBoxItem(0, 0, 30, 10, DE_SYMBOLS));
  s->SetSize(30, 10);
  // The origin lies inside the box, not at its corner, so placing the symbol at (100, 100) shifts
  // its coordinates by 95 and a forgotten origin shows up in the results.
  s->SetOrigin(CSchPoint(5, 5));
  return s;
}

TEST(Symbol, NewSymbolDefaults) {
  CSymbol s("X");
  EXPECT_EQ(s.GetType(), 'p');
  EXPECT_EQ(s.GetWidth(), 40);
  EXPECT_EQ(s.GetHeight(), 20);
  EXPECT_EQ(s.GetDisplayElement(), DE_SYMBOLS);
  EXPECT_EQ(s.GetPinCount(), 0);
  EXPECT_EQ(s.GetState(), CSymbol::kNew);
  EXPECT_EQ(s.GetVersionMajor(), 0);
  EXPECT_STREQ(s.GetDescription(), "");
}

TEST(Symbol, AkoBaseSharesShapesAndInheritsWhatIsMissing) {
  // Both bases are declared before the derived symbol and so outlive it; it refers to them instead
  // of owning them.
  auto first = Base("FIRST", "F");
  auto second = Base("SECOND", "S");
  CSymbol derived("D");
  derived.GetAttributes()->AddTail(Attr("OWN", "x"));
  derived.GetAttributes()->AddTail(Attr("S", "mine"));  // hides the second base's S
  derived.AddPin(new CSymbolPin("OLD", 'n', nullptr));

  ASSERT_EQ(derived.SetAkoBase("FIRST", nullptr, first.get()), 0);
  EXPECT_TRUE(derived.SharesPinsWith(first.get())) << "its own pins dropped";
  EXPECT_EQ(derived.GetGraphicCount(), 1);
  EXPECT_EQ(derived.GetWidth(), 30);
  EXPECT_EQ(*derived.GetOrigin(), CSchPoint(5, 5));
  EXPECT_NE(derived.FindAttributeNamedLike("F"), nullptr);
  EXPECT_STREQ(derived.GetDefaultImplementation(), "FIRST");

  // Binding to a second base without releasing the first must undo everything the first one lent.
  ASSERT_EQ(derived.SetAkoBase("SECOND", nullptr, second.get()), 0);
  EXPECT_EQ(derived.FindAttributeNamedLike("F"), nullptr) << "the first base's attributes are gone";
  ASSERT_NE(derived.FindAttributeNamedLike("S"), nullptr);
  EXPECT_STREQ(derived.FindAttributeNamedLike("S")->GetValue(), "mine");
  EXPECT_NE(derived.FindAttributeNamedLike("OWN"), nullptr);
  // The two are OWN and the symbol's own S. F left with the first base, and the second base's S is
  // not added beside the one that hides it.
  EXPECT_EQ(derived.GetAttributes()->GetCount(), 2);
  EXPECT_STREQ(derived.GetDefaultImplementation(), "SECOND");
  EXPECT_TRUE(derived.SharesPinsWith(second.get()));

  derived.ReleaseAkoBase(true);
  EXPECT_EQ(derived.GetAkoBase(), nullptr);
  EXPECT_STREQ(derived.GetAkoName(), "");
  EXPECT_EQ(derived.GetPinCount(), 0);
  EXPECT_EQ(derived.GetGraphicCount(), 0);
  // Without a base the size is 0 by 0; it does not return to the 40 by 20 of a new symbol.
  EXPECT_EQ(derived.GetWidth(), 0);
  EXPECT_EQ(derived.GetHeight(), 0);
  EXPECT_EQ(derived.GetAttributes()->GetCount(), 2) << "its own attributes only";
  EXPECT_EQ(second->GetPinCount(), 1) << "the base keeps its pins";
}

TEST(Symbol, CopiesOwnTheirShapes) {
  auto base = Base("B", "X");
  {
    // The inner block destroys the copy while the base lives on, so the pin count read from the
    // base at the end also shows that the copy took nothing with it.
    CSymbol copy("C");
    copy.AssignFrom(*base);
    EXPECT_EQ(copy.GetPinCount(), 1);
    EXPECT_NE(copy.GetPin(0), base->GetPin(0));
    EXPECT_STREQ(copy.GetPin(0)->GetPinNumber(), "1");
    EXPECT_NE(copy.GetGraphic(0), base->GetGraphic(0));
    EXPECT_STREQ(copy.GetName(), "C");
  }
  // A resolved copy of a derived symbol is derived from the same base.
  CSymbol derived("D");
  derived.SetAkoBase("B", nullptr, base.get());
  CSymbol resolved("R");
  EXPECT_EQ(resolved.AssignResolved(derived, 0), 0);
  EXPECT_EQ(resolved.GetAkoBase(), base.get());
  // The derived symbol's list already shows the inherited X, and the new link to the base brings X
  // again; copying both would give 2.
  EXPECT_EQ(resolved.GetAttributes()->GetCount(), 1) << "the inherited attribute once";
  EXPECT_EQ(base->GetPinCount(), 1);
}

TEST(Symbol, PlacedPinPositionsAndExtent) {
  auto s = Base("B", "X");  // origin (5, 5), pin A at (0, 0) pointing +x, box (0,0)-(30,10)
  CSchPoint p;
  // The position is placement minus origin plus pin point: 100 - 5 + 0 = 95 on both axes.
  s->GetPinPosition(0, &p, 100, 100, 0, 0);
  EXPECT_EQ(p, CSchPoint(95, 95));
  CSchRect r;
  const CSchPoint at(100, 100);
  s->GetPlacedExtent(&at, 0, 0, &r);
  EXPECT_EQ(r, CSchRect(95, 95, 125, 105));
  // Rotation counts in tenths of a degree, so 900 is a quarter turn and the 30 by 10 box becomes
  // 10 by 30.
  s->GetPlacedExtent(&at, 900, 0, &r);
  EXPECT_EQ(r.right - r.left, 10) << "turned a quarter";
  EXPECT_EQ(r.bottom - r.top, 30);
}

TEST(Symbol, DrawsItsItemsThenItsPins) {
  auto s = Base("B", "X");
  CRecordingDevice device;
  COutputDevice* previous = SetCurrentOutputDevice(&device);
  const CSchPoint at(100, 100);
  s->Draw(&at, 0, 0, nullptr, 1);
  std::string log;
  for (const RecordedCall& call : device.Calls())
    if (call.name == "DrawRect" || call.name == "DrawLine") log += call.Describe() + "\n";
  // The box comes first, then the pin's line, which runs 10 units in +x from the pin's point at
  // (95, 95).
  EXPECT_EQ(log, "DrawRect 95 95 125 105\nDrawLine 95 95 105 95\n");
  SetCurrentOutputDevice(previous);
}

// The symbol's check reports as the message viewer gets them: the text of
// the code, a blank and the detail.
class DroppingClient : public CMessageViewerClient {
 public:
  DroppingClient() : CMessageViewerClient(nullptr, "h.hlp", nullptr) {}
  int SendRecord(const char*) override { return 1; }
};

class KeepingReporter : public CDiagReporter {
 public:
  KeepingReporter() : CDiagReporter("Drevna", 0) {}
  const char* DecorateText(const char* text, const char*, const char*, int, double, double, double, double, char*,
                           int) override {
    // Stored as a std::string, so the report stays readable after the caller's buffer is reused.
    reports.push_back(text);
    return text;
  }
  std::vector<std::string> reports;
};

TEST(Symbol, CheckReportsCarryTheirTexts) {
  // The texts of the symbol definition's own checks, byte for byte as the
  // symbol editor has always shown them.
  const struct {
    unsigned id;
    const char* text;
  } texts[] = {
      {3219, "Unknown rotation: "},
      {3240, "No views "},
      {3257, "Invalid pin name "},
      {3259, "Invalid pin number "},
      {3275, "Duplicate pin name:"},
      {3276, "Duplicate pin number: "},
      {3277, "Coincident pin connection points: "},
      {3278, "Pins not integral grids from origin or not in bbox: "},
      {3279, "Pin Name not within two grid space units of its pin : "},
  };
  for (const auto& t : texts) {
    char buffer[200];
    LoadString(nullptr, t.id, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, t.text) << t.id;
  }

  // Through the library's reporter: a rotation it does not know, the same
  // pin name (any case) and number twice.
  DroppingClient client;
  KeepingReporter reporter;
  reporter.SetViewerClient(&client);
  CDiagReporter* previous = SetLibraryReporter(&reporter);
  CRecordingDevice device;
  COutputDevice* previousDevice = SetCurrentOutputDevice(&device);
  CSymbol s("EX");
  s.SetSize(40, 20);
  s.SetOrigin(CSchPoint(0, 10));
  CSchRect r;
  // 450 is half a quarter turn. The call is made only for its report, which comes before those of
  // the pin check.
  s.GetPlacedBox(100, 100, 0, 450, &r);
  s.AddPin(new CSymbolPin("A", 'n', "1"));
  s.AddPin(new CSymbolPin("a", 'n', "1"));
  // The pins get separate points, 0 and 10 units from the origin and on the box's left edge, so
  // that neither the coincidence nor the grid check adds a report.
  s.GetPin(0)->MoveTo(CSchPoint(0, 10));
  s.GetPin(1)->MoveTo(CSchPoint(0, 20));
  std::string text;
  // Counts the duplicate name and the duplicate number; the rotation report was made earlier and
  // is not included.
  EXPECT_EQ(s.CheckPins(10, &text), 2);
  SetCurrentOutputDevice(previousDevice);
  SetLibraryReporter(previous);
  // The double blanks are real: one ends the text of the code, the other joins it to the detail.
  // The text for a duplicate name ends in its colon, so only one blank follows there.
  const std::vector<std::string> expected{"Unknown rotation:  450 (EX)", "Duplicate pin name: A",
                                          "Duplicate pin number:  1"};
  EXPECT_EQ(reporter.reports, expected);
}

}  // namespace symbol_test
