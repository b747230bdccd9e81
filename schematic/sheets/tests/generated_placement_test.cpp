// Parts placed in rows that fill the sheet, ports placed on part pins, and
// the bias-point values of a solution on wires and pins. Positions are
// worked out by hand: boxes 20 wide starting at their origin, horizontal
// gap 10 on a sheet 100 wide go to 0, 30 and 60; the fourth would end at
// 110, so it opens a new row at x = 10.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "schematic/analysis/bias_point_results.h"
#include "schematic/design/design_seams.h"
#include "schematic/netlist/alias_table.h"
#include "schematic/objects/annotation_instance.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/port_instance.h"
#include "schematic/sheets/wire.h"

namespace {
namespace generated_placement_test {

struct Placement : ::testing::Test {
  Placement()
      : box(MakeTestSymbol("BOX", 'p', {}, CSchRect(0, 0, 20, 10))),
        title(MakeTestSymbol("TITLE", 'k', {}, CSchRect(0, 0, 20, 10))) {
    AddTestPage(&design, &page);
    page.SetStoredSize(100, 200, 'i', 'X');  // 100 x 200 drawing units
  }
  ~Placement() override { page.Clear(); }

  std::unique_ptr<CSymbol> box, title;
  TestSchematic design;
  CSchPage page{&design, nullptr};
};

TEST_F(Placement, RowsFillTheSheetWidthThenWrapBelowTheRow) {
  CSchPoint at(0, 0);
  std::vector<CSchPoint> placed;
  for (int i = 0; i < 4; ++i) {
    auto* part = new CPartInstance("BOX", box.get());
    ASSERT_EQ(page.PlaceInRow(part, &at, 10, 5), 0);
    placed.push_back(*part->GetPosition());
  }
  // The new row: y = gap 5 + the first row's bottom 10; the next place
  // after it is 10 + its right edge 30.
  EXPECT_EQ(placed, (std::vector<CSchPoint>{{0, 0}, {30, 0}, {60, 0}, {10, 15}}));
  EXPECT_EQ(at, CSchPoint(40, 15));
  EXPECT_EQ(page.GetPartList()->GetCount(), 4);
}

TEST_F(Placement, ATitleBlockInTheWayOpensANewRowAndAFullSheetRefuses) {
  page.GetTitleBlockList()->AddTail(new CAnnotationInstance("TITLE", title.get(), "h", 40, 0, 1));
  CSchPoint at(0, 0);
  auto* first = new CPartInstance("BOX", box.get());
  ASSERT_EQ(page.PlaceInRow(first, &at, 10, 5), 0);
  auto* second = new CPartInstance("BOX", box.get());
  ASSERT_EQ(page.PlaceInRow(second, &at, 10, 5), 0);  // 30..50 meets the block at 40
  EXPECT_EQ(*second->GetPosition(), CSchPoint(10, 15));

  page.SetStoredSize(100, 20, 'i', 'X');  // a new row would end at 5 + 25
  at = CSchPoint(90, 0);
  auto refused = std::make_unique<CPartInstance>("BOX", box.get());
  EXPECT_EQ(page.PlaceInRow(refused.get(), &at, 10, 5), 2900);
  EXPECT_EQ(at, CSchPoint(90, 0));
  EXPECT_EQ(page.GetPartList()->GetCount(), 2);
}

TEST_F(Placement, APortOnAPinAtNinetyDegreesIsTurnedOnceAndMirrored) {
  std::unique_ptr<CSymbol> gate(MakeTestSymbol("GATE", 'p', {}, CSchRect(0, 0, 40, 20)));
  AddTestPin(gate.get(), "A", 0, 10)->SetDirection('v');
  AddTestPin(gate.get(), "Y", 40, 10);
  std::unique_ptr<CSymbol> global(MakeTestSymbol("GLOBAL", 'g', {}, CSchRect(0, 0, 10, 10)));
  AddTestPin(global.get(), "1", 0, 0);
  auto* part = new CPartInstance("GATE", gate.get(), "h", 100, 100, 1, &page);
  Append(part->GetAttributes(), new CAttribute(CAttribute::WK_REFDES, "U1", 13));
  page.GetPartList()->AddTail(part);

  auto* turned = new CPortInstance("GLOBAL", global.get());
  ASSERT_EQ(page.PlacePortAtPin(turned, "CLK", "U1", "a"), 0);  // pin names ignore case
  EXPECT_EQ(turned->GetRotation(), 900);
  EXPECT_EQ(turned->IsMirrored(), 1);
  EXPECT_EQ(*turned->GetPosition(), CSchPoint(100, 110));
  EXPECT_STREQ(GetAttrValueById(turned->GetAttributes(), CAttribute::WK_LABEL), "CLK");
  EXPECT_TRUE(PtrListHolds(page.GetPortList(), turned));

  auto* straight = new CPortInstance("GLOBAL", global.get());
  ASSERT_EQ(page.PlacePortAtPin(straight, "OUT", "U1", "Y"), 0);
  EXPECT_EQ(straight->GetRotation(), 0);
  EXPECT_EQ(straight->IsMirrored(), 0);
  EXPECT_EQ(*straight->GetPosition(), CSchPoint(140, 110));

  CPortInstance spare("GLOBAL", global.get());
  EXPECT_EQ(page.PlacePortAtPin(&spare, "X", "U9", "A"), 2901);
  EXPECT_EQ(page.PlacePortAtPin(&spare, "X", "u1", "A"), 2901) << "designators are matched exactly";
  EXPECT_EQ(page.PlacePortAtPin(&spare, "X", "U1", "Q"), 2854);
  page.Clear();
}

// Bias-point results of the tests: node voltages and pin currents by key.
struct Solution : CBiasPointFile {
  Solution() : CBiasPointFile("t.1op", 4) {}
  int FindEntry(const char* key, int kind, std::string* text) const override {
    const auto& table = kind == 0 ? voltages : currents;
    auto it = table.find(key);
    if (it == table.end()) return 0;
    *text = it->second;
    return 1;
  }
  // A name's values: its node voltage, named "V", and its pin current,
  // named "I".
  int FindValues(const char* key, std::vector<std::pair<std::string, std::string>>* values) const override {
    values->clear();
    if (auto it = voltages.find(key); it != voltages.end()) values->push_back({"V", it->second});
    if (auto it = currents.find(key); it != currents.end()) values->push_back({"I", it->second});
    return values->empty() ? 0 : 1;
  }
  std::map<std::string, std::string> voltages, currents;
};

CWireSeg* LabelledWire(unsigned long id, const char* label, int y) {
  auto* wire = new CWireSeg;
  wire->SetId(id, nullptr);
  CSchPoint a(0, y);
  auto* s = new CWireConnPoint(&a);
  s->SetEnd(CSchPoint(50, y));
  if (label) Append(s->EnsureSegmentAttributes(), new CAttribute(CAttribute::WK_LABEL, label, 13));
  wire->AddSegment(s);
  return wire;
}

CAttribute* BiasValue(CPtrDList* list, const char* name) {
  CAttribute* a = list ? FindAttrByName(list, name, 0) : nullptr;
  return a && a->IsProtected() ? a : nullptr;
}

TEST_F(Placement, WiresShowNodeVoltagesGroundWithoutValuesShowsZeroAndPinsTheirCurrents) {
  ASSERT_NE(design.aliasTable, nullptr);  // every design has one
  design.aliasTable->AddLines("_    _(GND=0)\n_    _(OUT=N1)\n");
  Solution solution;
  solution.voltages["N1"] = "2.5V";
  solution.currents["U1:A"] = "1mA";
  solution.currents["U1:B"] = "2mA";  // hidden pin
  solution.currents["U1:C"] = "3mA";  // tied to a global name
  CWireSeg* ground = LabelledWire(1, "GND", 0);
  CWireSeg* out = LabelledWire(2, "OUT", 10);
  CWireSeg* plain = LabelledWire(3, nullptr, 20);
  for (CWireSeg* w : {ground, out, plain}) page.GetWireList()->AddTail(w);

  std::unique_ptr<CSymbol> gate(MakeTestSymbol("GATE", 'p', {{"ipin(C)", "VCC"}}));
  AddTestPin(gate.get(), "A", 0, 0);
  AddTestPin(gate.get(), "B", 0, 10, 'i', 1);
  AddTestPin(gate.get(), "C", 0, 20);
  auto* part = new CPartInstance("GATE", gate.get(), "h", 100, 100, 4, &page);
  Append(part->GetAttributes(), new CAttribute(CAttribute::WK_REFDES, "U1", 13));
  auto* anonymous = new CPartInstance("GATE", gate.get(), "h", 200, 100, 5, &page);
  page.GetPartList()->AddTail(part);
  page.GetPartList()->AddTail(anonymous);

  EXPECT_EQ(page.ShowBiasValues(&solution), 0);
  CAttribute* zero = BiasValue(ground->GetAttributes(), "V");
  ASSERT_NE(zero, nullptr);
  EXPECT_STREQ(zero->GetValue(), "0V");
  EXPECT_EQ(zero->GetShownElement(), DE_SIM_VOLTAGES);
  CAttribute* node = BiasValue(out->GetAttributes(), "V");
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(node->GetValue(), "2.5V");
  EXPECT_EQ(BiasValue(plain->GetAttributes(), "V"), nullptr);

  CPartPinTable& pins = *part->GetPinTable();
  CAttribute* current = BiasValue(pins[0].attributes, "I");
  ASSERT_NE(current, nullptr);
  EXPECT_STREQ(current->GetValue(), "1mA");
  EXPECT_EQ(current->GetShownElement(), DE_SIM_CURRENTS);
  EXPECT_EQ(BiasValue(pins[1].attributes, "I"), nullptr);
  EXPECT_EQ(BiasValue(pins[2].attributes, "I"), nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(BiasValue((*anonymous->GetPinTable())[i].attributes, "I"), nullptr);

  // Shown again: one value per name, the new one.
  solution.voltages["N1"] = "3V";
  page.ShowBiasValues(&solution);
  int values = 0;
  for (CPtrDListNode* n = out->GetAttributes()->GetHead(); n; n = n->next)
    if (static_cast<CAttribute*>(n->data)->IsProtected()) ++values;
  EXPECT_EQ(values, 1);
  EXPECT_STREQ(BiasValue(out->GetAttributes(), "V")->GetValue(), "3V");
}

// The real reader's table: a wire shows every value of its node, each named
// by its unit. The file is made by hand: three 32-bit header words, an empty
// title, then records of a kind byte, a counted name (32-bit length) and the
// payload ('s' one level character, 'n' a little-endian binary64).
std::string Le32(std::uint32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}
std::string Named(char kind, const std::string& name) {
  return std::string(1, kind) + Le32(static_cast<std::uint32_t>(name.size())) + name;
}
std::string Volts(const std::string& name, double value) {
  std::string bytes(8, '\0');
  std::memcpy(bytes.data(), &value, 8);  // the test machine is little-endian, as the file
  return Named('n', name) + bytes;
}

// Each wire's bias values as "name=text" in list order.
std::vector<std::string> ShownValues(CWireSeg* wire) {
  std::vector<std::string> out;
  for (CPtrDListNode* n = wire->GetAttributes() ? wire->GetAttributes()->GetHead() : nullptr; n; n = n->next) {
    auto* a = static_cast<CAttribute*>(n->data);
    if (a->IsProtected()) out.push_back(std::string(a->GetName()) + "=" + a->GetValue());
  }
  return out;
}

TEST_F(Placement, AWireShowsEveryValueOfItsNodeNamedByItsUnit) {
  design.aliasTable->AddLines("_    _(GND=0)\n_    _(D1=D1)\n_    _(OUT=N1)\n");
  const std::string file = Le32(80) + Le32(0) + Le32(0) + Le32(0) + Named('s', "D1") + "1" + Volts("N1", 2.0) +
                           Named('s', "n1") + "Z" + Volts("0", 1.0);
  CBiasPointResults results(4);
  ASSERT_EQ(results.Read(reinterpret_cast<const unsigned char*>(file.data()), file.size()), 1);
  CWireSeg* ground = LabelledWire(1, "GND", 0);
  CWireSeg* digital = LabelledWire(2, "D1", 10);
  CWireSeg* both = LabelledWire(3, "OUT", 20);
  for (CWireSeg* w : {ground, digital, both}) page.GetWireList()->AddTail(w);
  page.ShowBiasValues(&results);
  // A level is one character under "LVL"; 2.0 V in four digits is "2V"
  // (trailing zeros dropped); node N1 and n1 are one entry, the voltage
  // first; ground is 0V without looking at the file's "0" record.
  EXPECT_EQ(ShownValues(digital), (std::vector<std::string>{"LVL=1"}));
  EXPECT_EQ(ShownValues(both), (std::vector<std::string>{"V=2V", "LVL=Z"}));
  EXPECT_EQ(ShownValues(ground), (std::vector<std::string>{"V=0V"}));
}

// The real reader's table: a pin shows every value of its entry, each
// named by its unit. Here the entry "U1:A" holds a current (1.5 mA, four
// digits: "1.5mA") and a voltage of a node named like the pin (2 V: "2V");
// two current records that differ only in case make one entry whose later
// value ("3mA") is the one the pin keeps under "I".
TEST_F(Placement, APinShowsEveryValueOfItsEntryNamedByItsUnit) {
  auto amps = [](const std::string& name, double value) {
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &value, 8);  // the test machine is little-endian, as the file
    return Named('p', name) + bytes;
  };
  const std::string file = Le32(80) + Le32(0) + Le32(0) + Le32(0) + amps("U1:A", 1.5e-3) + Volts("U1:A", 2.0) +
                           amps("U1:B", 1e-3) + amps("u1:b", 3e-3);
  CBiasPointResults results(4);
  ASSERT_EQ(results.Read(reinterpret_cast<const unsigned char*>(file.data()), file.size()), 1);
  std::unique_ptr<CSymbol> gate(MakeTestSymbol("GATE", 'p', {}));
  AddTestPin(gate.get(), "A", 0, 0);
  AddTestPin(gate.get(), "B", 0, 10);
  auto* part = new CPartInstance("GATE", gate.get(), "h", 100, 100, 4, &page);
  Append(part->GetAttributes(), new CAttribute(CAttribute::WK_REFDES, "U1", 13));
  page.GetPartList()->AddTail(part);
  page.ShowBiasValues(&results);
  CPartPinTable& pins = *part->GetPinTable();
  auto shown = [](CPtrDList* list) {
    std::vector<std::string> out;
    for (CPtrDListNode* n = list ? list->GetHead() : nullptr; n; n = n->next) {
      auto* a = static_cast<CAttribute*>(n->data);
      if (a->IsProtected()) out.push_back(std::string(a->GetName()) + "=" + a->GetValue());
    }
    return out;
  };
  EXPECT_EQ(shown(pins[0].attributes), (std::vector<std::string>{"I=1.5mA", "V=2V"}));
  EXPECT_EQ(shown(pins[1].attributes), (std::vector<std::string>{"I=3mA"}));
  CAttribute* voltage = BiasValue(pins[0].attributes, "V");
  ASSERT_NE(voltage, nullptr);
  EXPECT_EQ(voltage->GetShownElement(), DE_SIM_CURRENTS);
  page.Clear();
}

}  // namespace generated_placement_test
}  // namespace
