// The symbol definition: defaults, the AKO link, copies, pins and the
// placed drawing.
#include <gtest/gtest.h>

#include <memory>

#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/render/tests/recording_device.h"

namespace symbol_test {

CAttribute* Attr(const char* name, const char* value) { return new CAttribute(name, value); }

// A base with an attribute, a view, a pin and a box.
std::unique_ptr<CSymbol> Base(const char* name, const char* attribute) {
  auto s = std::make_unique<CSymbol>(name);
  s->GetAttributes()->AddTail(Attr(attribute, "1"));
  s->SetImplementation("DEFAULT", name);
  s->AddPin(new CSymbolPin("A", 'n', "1"));
  s->AddGraphic(new CBoxItem(0, 0, 30, 10, DE_SYMBOLS));
  s->SetSize(30, 10);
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

  ASSERT_EQ(derived.SetAkoBase("SECOND", nullptr, second.get()), 0);
  EXPECT_EQ(derived.FindAttributeNamedLike("F"), nullptr) << "the first base's attributes are gone";
  ASSERT_NE(derived.FindAttributeNamedLike("S"), nullptr);
  EXPECT_STREQ(derived.FindAttributeNamedLike("S")->GetValue(), "mine");
  EXPECT_NE(derived.FindAttributeNamedLike("OWN"), nullptr);
  EXPECT_EQ(derived.GetAttributes()->GetCount(), 2);
  EXPECT_STREQ(derived.GetDefaultImplementation(), "SECOND");
  EXPECT_TRUE(derived.SharesPinsWith(second.get()));

  derived.ReleaseAkoBase(true);
  EXPECT_EQ(derived.GetAkoBase(), nullptr);
  EXPECT_STREQ(derived.GetAkoName(), "");
  EXPECT_EQ(derived.GetPinCount(), 0);
  EXPECT_EQ(derived.GetGraphicCount(), 0);
  EXPECT_EQ(derived.GetWidth(), 0);
  EXPECT_EQ(derived.GetHeight(), 0);
  EXPECT_EQ(derived.GetAttributes()->GetCount(), 2) << "its own attributes only";
  EXPECT_EQ(second->GetPinCount(), 1) << "the base keeps its pins";
}

TEST(Symbol, CopiesOwnTheirShapes) {
  auto base = Base("B", "X");
  {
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
  EXPECT_EQ(resolved.GetAttributes()->GetCount(), 1) << "the inherited attribute once";
  EXPECT_EQ(base->GetPinCount(), 1);
}

TEST(Symbol, PlacedPinPositionsAndExtent) {
  auto s = Base("B", "X");  // origin (5, 5), pin A at (0, 0) pointing +x, box (0,0)-(30,10)
  CSchPoint p;
  s->GetPinPosition(0, &p, 100, 100, 0, 0);
  EXPECT_EQ(p, CSchPoint(95, 95));
  CSchRect r;
  const CSchPoint at(100, 100);
  s->GetPlacedExtent(&at, 0, 0, &r);
  EXPECT_EQ(r, CSchRect(95, 95, 125, 105));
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
  EXPECT_EQ(log, "DrawRect 95 95 125 105\nDrawLine 95 95 105 95\n");
  SetCurrentOutputDevice(previous);
}

}  // namespace symbol_test
