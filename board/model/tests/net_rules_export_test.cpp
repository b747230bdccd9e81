// The rule set's snapshot of the board (export lists, padstacks, via
// clearance), its default via's definition, and the net rules handed back
// to the nets as attributes. Expected values are worked by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/autorouter_rule.h"
#include "board/model/document_link.h"
#include "board/model/footprint.h"
#include "board/model/hole.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/net_rules.h"
#include "board/model/pad_shape.h"
#include "board/model/padstack.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/test_components.h"
#include "board/model/via.h"

namespace net_rules_export_test {
namespace {

// A component that files itself into the export lists as a board
// component does: its own list and the shapes.
class ExportedComponent : public TestBoardComponent {
 public:
  using TestBoardComponent::TestBoardComponent;
  void AddToLists(PCBItemList* lists) override {
    lists[0].AddTail(this);
    lists[1].AddTail(this);
  }
};

class NetRulesExport : public ::testing::Test {
 protected:
  NetRulesExport() {
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.units = &seams.units;
  }
  PCBPadstack* Define(const char* name, std::int32_t id, double clearance) {
    auto definition = std::make_unique<PCBPadstack>(name);
    definition->id = id;
    auto pad = std::make_unique<PCBPadShape>();
    pad->clearance = clearance;
    definition->AddPad(std::move(pad));
    return design.GetPadstackDefinitions().Append(std::move(definition));
  }
  PCBNet* AddNet(const char* name) {
    auto* net = new PCBNet;
    net->SetName(name);
    design.AddToHistory(net);
    return net;
  }
  void Set(PCBNet* net, int key, const char* value) {
    PCBAttribute attr(key);
    attr.SetValue(value);
    attr.Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
    ASSERT_NE(net->SetAttributeIn(&ctx, &attr), 0);
  }
  // The value of the net's own attribute of key, "<none>" when its list
  // has none.
  std::string Value(PCBItem* net, int key) {
    PCBAttributeList* list = static_cast<PCBNet*>(net)->Attributes();
    PCBAttribute* attr = list != nullptr ? list->FindByKey(key) : nullptr;
    if (attr == nullptr) return "<none>";
    return attr->GetValue() != nullptr ? attr->GetValue() : "";
  }
  // The pin's padstack number and the definition it finds, as the
  // component's binding leaves them.
  void Bind(TestBoardComponent* part, const char* pin, std::int32_t padstack) {
    part->Pin(pin)->SetPadstack(padstack);
    part->Pin(pin)->SetPadstackDef(design.GetPadstackDefinitions().FindById(padstack));
  }
  std::vector<std::string> Names(const std::vector<PCBPadstack*>& list) {
    std::vector<std::string> names;
    for (const PCBPadstack* p : list) names.push_back(p->GetName());
    return names;
  }

  BoardSeams seams;
  PCBDesign design;
  PCBItemContext ctx;
};

TEST_F(NetRulesExport, TheSnapshotHoldsTheCurrentItemsAndThePadstacksTheyUse) {
  Define("VIA20", 1, 0.012);
  Define("PIN60", 2, 0.02);
  Define("VIAX", 3, 0.01);
  PCBNetRules& rules = design.GetNetRules();
  rules.SetViaPadstack("via20");  // names compare without case
  PCBNet* gnd = AddNet("GND");
  PCBLayer* top = design.GetLayerTable()->GetTop();
  gnd->AddVia(new PCBVia(0, 0, 1, top, top, 1));
  gnd->AddVia(new PCBVia(1, 0, 1, top, top, 2));
  Set(gnd, PCBKey::NET_PADSTACK, "VIAX");
  auto* u1 = new ExportedComponent("U1", 1, {{"1", 11, 0, 0}, {"2", 12, 0, 0}});
  Bind(u1, "1", 2);
  Bind(u1, "2", 2);
  design.AddToHistory(u1);
  PCBNet* old = AddNet("OLD");
  old->SetFlagged();  // superseded: not exported

  ASSERT_EQ(rules.CollectExportItems(), 0);
  ASSERT_EQ(rules.ExportNets().GetCount(), 1);
  EXPECT_EQ(rules.ExportNets().GetHead()->data, static_cast<PCBItem*>(gnd));
  ASSERT_EQ(rules.ExportComponents().GetCount(), 1);
  EXPECT_EQ(rules.ExportComponents().GetHead()->data, static_cast<PCBItem*>(u1));
  EXPECT_EQ(rules.ExportShapes().GetCount(), 2);
  // The default via first, each padstack once.
  EXPECT_EQ(Names(rules.ViaPadstacks()), (std::vector<std::string>{"VIA20", "VIAX"}));
  EXPECT_EQ(Names(rules.PinPadstacks()), (std::vector<std::string>{"PIN60"}));
  // The largest clearance of both lists (above the 0.006 minimum).
  EXPECT_DOUBLE_EQ(rules.viaClearance, 0.02);
  // A via clearance already set stays; a refresh finds the same again.
  rules.viaClearance = 0.001;
  ASSERT_EQ(rules.CollectExportItems(), 0);
  EXPECT_DOUBLE_EQ(rules.viaClearance, 0.001);
  EXPECT_EQ(rules.ExportNets().GetCount(), 1);
  EXPECT_EQ(rules.ViaPadstacks().size(), 2u);

  // A net padstack the board lacks: 10165, and no padstack list.
  Set(gnd, PCBKey::NET_PADSTACK, "NOPE");
  EXPECT_EQ(rules.CollectExportItems(), 10165);
  EXPECT_TRUE(rules.ViaPadstacks().empty());
  EXPECT_TRUE(rules.PinPadstacks().empty());
  // So does a pin padstack id the definitions lack.
  Set(gnd, PCBKey::NET_PADSTACK, "VIAX");
  Bind(u1, "2", 99);
  EXPECT_EQ(rules.CollectExportItems(), 10165);
  EXPECT_TRUE(rules.ViaPadstacks().empty());
  EXPECT_TRUE(rules.PinPadstacks().empty());
}

TEST_F(NetRulesExport, ABoardHoleIsHandedOverAmongTheShapes) {
  PCBLayerTable* layers = design.GetLayerTable();
  auto* hole = new PCBHole(1.0, 2.0, 0.0, 0.125, 0.01, layers->GetTop(), layers->GetBottom());
  design.AddToHistory(hole);
  PCBNet* gnd = AddNet("GND");
  PCBNetRules& rules = design.GetNetRules();
  ASSERT_EQ(rules.CollectExportItems(), 0);
  // The hole is neither a net nor a component: only the shapes hold it,
  // in board order.
  EXPECT_EQ(rules.ExportNets().GetCount(), 1);
  EXPECT_EQ(rules.ExportComponents().GetCount(), 0);
  ASSERT_EQ(rules.ExportShapes().GetCount(), 2);
  EXPECT_EQ(rules.ExportShapes().GetHead()->data, static_cast<PCBItem*>(hole));
  EXPECT_EQ(rules.ExportShapes().GetHead()->next->data, static_cast<PCBItem*>(gnd));
}

// A document whose padstack library holds what the test puts in it.
class LibraryDocument : public PCBDocumentLink {
 public:
  int LoadPadstackLibrary(PCBDesign* design) override {
    ++loads;
    for (const std::string& name : library) design->GetPadstackDefinitions().Append(std::make_unique<PCBPadstack>(name));
    return 0;
  }
  std::vector<std::string> library;
  int loads = 0;
};

TEST_F(NetRulesExport, TheDefaultViasDefinitionIsLookedForInTheLibraryOnlyWhenTheBoardHasNone) {
  PCBNetRules& rules = design.GetNetRules();
  struct Case {
    const char* via;
    std::vector<std::string> board;
    std::vector<std::string> library;
    int result;
    int loads;
  } cases[] = {
      {nullptr, {"V1"}, {}, 1, 0},
      {"v1", {"V0", "V1"}, {}, 0, 0},
      {"V2", {"V1"}, {"V2"}, 2, 0},  // the board has definitions: no library load
      {"V2", {}, {"V1", "V2"}, 0, 1},
      {"V2", {}, {"V1"}, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.via != nullptr ? c.via : "(none)");
    design.GetPadstackDefinitions().Clear();
    for (const std::string& name : c.board) design.GetPadstackDefinitions().Append(std::make_unique<PCBPadstack>(name));
    rules.SetViaPadstack(c.via);
    LibraryDocument document;
    document.library = c.library;
    PCBPadstack* found = nullptr;
    EXPECT_EQ(rules.FindViaPadstack(&document, &found), c.result);
    EXPECT_EQ(document.loads, c.loads);
    if (c.result == 0) {
      ASSERT_NE(found, nullptr);
      EXPECT_STRCASEEQ(found->GetName().c_str(), c.via);
    } else {
      EXPECT_EQ(found, nullptr);
    }
  }
}

std::unique_ptr<PCBRule> NetRule(int category, int param, const char* net, const char* padstack, double value) {
  return std::make_unique<PCBRule>(PCB_RULE_NET, category, param, net, nullptr, padstack, nullptr, value, 0.0);
}

TEST_F(NetRulesExport, NetRulesBecomeTheNetsAttributesInOneEditStep) {
  PCBNet* clk = AddNet("CLK");
  Set(clk, PCBKey::NET_CLEARANCE, "9");  // replaced
  Set(clk, PCBKey::NET_PRIORITY, "1");   // deleted: no rule gives it back
  PCBNet* d0 = AddNet("D0");
  PCBNetRules& rules = design.GetNetRules();
  rules.AddRule(NetRule(PCB_RULE_BASICNET, PCB_RULE_NET_TRACE_WIDTH, "clk", nullptr, 0.01));
  rules.AddRule(NetRule(PCB_RULE_BASICNET, PCB_RULE_NET_TRACE_WIDTH, "CLK", nullptr, 0.02));  // goes with the first
  rules.AddRule(NetRule(PCB_RULE_BASICNET, PCB_RULE_NET_CLEARANCE, "CLK", nullptr, 0.005));
  rules.AddRule(NetRule(PCB_RULE_BASICNET, PCB_RULE_NET_FIXED, "CLK", nullptr, 0));
  rules.AddRule(NetRule(PCB_RULE_ADV, PCB_RULE_USE_VIA, "CLK", "VB", 0));
  // These stay rules: another category, another parameter, a net not
  // exported, another kind.
  rules.AddRule(NetRule(PCB_RULE_FST, PCB_RULE_ROUTING_PRIORITY, "CLK", nullptr, 3));
  rules.AddRule(NetRule(PCB_RULE_BASICNET, PCB_RULE_MAX_VIAS_PER_CONN, "CLK", nullptr, 3));
  rules.AddRule(NetRule(PCB_RULE_BASICNET, PCB_RULE_NET_TRACE_WIDTH, "A9", nullptr, 0.01));
  rules.AddRule(std::make_unique<PCBRule>(PCB_RULE_CLASS, PCB_RULE_BASIC, PCB_RULE_NET_TRACE_WIDTH, "CLK", nullptr,
                                          nullptr, nullptr, 0.01, 0.0));
  ASSERT_EQ(rules.CollectExportItems(), 0);
  const std::int32_t level = design.GetEditLevel();

  // D0 had nothing to change, but its change list of deletions is accepted
  // as a change, so it gets a version too.
  EXPECT_EQ(rules.StoreNetRulesAsAttributes(&ctx), 2);
  EXPECT_EQ(design.GetEditLevel(), level + 1);
  EXPECT_NE(clk->IsFlagged(), 0);
  EXPECT_NE(d0->IsFlagged(), 0);
  // The new version is on the board and in the snapshot.
  PCBItem* version = design.FindNetByName("CLK");
  ASSERT_NE(version, nullptr);
  ASSERT_NE(version, static_cast<PCBItem*>(clk));
  EXPECT_EQ(version->GetEditLevel(), level + 1);
  EXPECT_EQ(rules.ExportNets().GetHead()->data, version);
  // Lengths in the document's unit.
  EXPECT_EQ(Value(version, PCBKey::NET_TRACE_WIDTH), "10mil");
  EXPECT_EQ(Value(version, PCBKey::NET_CLEARANCE), "5mil");
  EXPECT_EQ(Value(version, PCBKey::NET_PADSTACK), "VB");
  EXPECT_EQ(Value(version, PCBKey::NET_PRIORITY), "<none>");
  EXPECT_NE(*version->GetFlagWord() & PCB_FIXED, 0u);
  EXPECT_EQ(Value(clk, PCBKey::NET_CLEARANCE), "9mil");  // the old version keeps its own
  std::vector<int> left;
  for (const auto& r : rules.Rules()) left.push_back(r->ParamId());
  EXPECT_EQ(left, (std::vector<int>{PCB_RULE_ROUTING_PRIORITY, PCB_RULE_MAX_VIAS_PER_CONN, PCB_RULE_NET_TRACE_WIDTH,
                                    PCB_RULE_NET_TRACE_WIDTH}));

  // A priority rule gives "%d".
  rules.AddRule(NetRule(PCB_RULE_BASICNET, PCB_RULE_ROUTING_PRIORITY, "D0", nullptr, 7));
  PCBItem* d0Before = design.FindNetByName("D0");
  EXPECT_EQ(rules.StoreNetRulesAsAttributes(&ctx), 2);
  EXPECT_EQ(design.GetEditLevel(), level + 2);
  PCBItem* d0Version = design.FindNetByName("D0");
  ASSERT_NE(d0Version, d0Before);
  EXPECT_EQ(Value(d0Version, PCBKey::NET_PRIORITY), "7");
}

// The pins of the board's own footprints count as pins too, placed or
// not: the design file writes every footprint as an image whose pins name
// their padstacks.
TEST_F(NetRulesExport, ThePinPadstacksIncludeThoseOfTheBoardsFootprints) {
  Define("PIN60", 2, 0.02);
  Define("PAD40", 4, 0.03);
  auto* u1 = new ExportedComponent("U1", 1, {{"1", 11, 0, 0}});
  Bind(u1, "1", 2);
  design.AddToHistory(u1);
  PCBFootprint* dip = design.AdoptFootprint(
      std::unique_ptr<PCBFootprint>(PCBFootprint::Synthesize(&design, 4, "DIP2", {"1", "2"})));
  ASSERT_NE(dip, nullptr);
  PCBNetRules& rules = design.GetNetRules();
  ASSERT_EQ(rules.CollectExportItems(), 0);
  // The components' pins first, then the footprints'; nothing placed
  // from the footprint, so the components are only U1.
  EXPECT_EQ(rules.ExportComponents().GetCount(), 1);
  EXPECT_EQ(Names(rules.PinPadstacks()), (std::vector<std::string>{"PIN60", "PAD40"}));
  // The larger of the two clearances, 0.02 and 0.03.
  EXPECT_DOUBLE_EQ(rules.viaClearance, 0.03);
  // A footprint pin whose padstack the board lacks: 10165, both lists empty.
  static_cast<PCBPin*>(dip->Pins()->GetTail()->data)->SetPadstack(77);
  EXPECT_EQ(rules.CollectExportItems(), 10165);
  EXPECT_TRUE(rules.PinPadstacks().empty());
  EXPECT_TRUE(rules.ViaPadstacks().empty());
}

}  // namespace
}  // namespace net_rules_export_test
