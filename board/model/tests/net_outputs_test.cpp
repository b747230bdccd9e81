// What a net hands on besides its own record: the records of the board
// reports (connections still to route, its share of the statistics, its
// user attributes), the status a click at a member gives the trace tool,
// the test points the autorouter sends back, and the pins block of its
// autorouter entry. The expectations are worked by hand at each case.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/autorouter_rule.h"
#include "board/model/connection.h"
#include "board/model/dsn_net_rules.h"
#include "board/model/net_rules.h"
#include "board/model/item_iter.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pad_item.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/report_list.h"
#include "board/model/segment.h"
#include "board/model/test_point_record.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/test_components.h"
#include "board/model/via.h"
#include "common/managedfile.h"
#include "common/ptrlist.h"
#include "platform/testing/testdir.h"

namespace net_outputs_test {

class NetOutputs : public ::testing::Test {
 protected:
  NetOutputs() : table(0, 1) {
    top = table.FindByName("Component", 0);
    bottom = table.FindByName("Solder", 0);
    top->SetOrder(1);
    bottom->SetOrder(2);
    design.SetLayerTable(&table);
    ctx.design = &design;
    ctx.layers = &table;
    ctx.canvas = &seams.canvas;
    seams.canvas.design = &design;
    // U1 pins 1 (0,0) and 2 (1,0); U2 pin 3 (2,0); all on net 1.
    u1 = AddTestComponent(design, "U1", 1, {{"1", 11, 0, 0}, {"2", 12, 1, 0}});
    u2 = AddTestComponent(design, "U2", 2, {{"3", 23, 2, 0}});
    for (PCBNetTerminal* pin : {u1->Pin("1"), u1->Pin("2"), u2->Pin("3")}) pin->SetNetId(1);
  }

  // A net GND (id 1) with connections between the given pins.
  std::unique_ptr<PCBNet> NetWith(const std::vector<std::pair<PCBNetTerminal*, PCBNetTerminal*>>& links) {
    auto net = std::make_unique<PCBNet>();
    net->SetName("GND");
    net->SetNetId(1);
    for (const auto& [a, b] : links)
      net->AddConnection(new PCBConnection(a->GetX(), a->GetY(), a == u2->Pin("3") ? 2 : 1, a->GetId(), b->GetX(),
                                           b->GetY(), b == u2->Pin("3") ? 2 : 1, b->GetId(), &ctx));
    return net;
  }
  PCBVia* AddVia(PCBNet* net, double x, double y, std::uint32_t bits) {
    auto* via = new PCBVia(x, y, 0, top, bottom, 0);
    *via->GetFlagWord() |= bits;
    net->AddVia(via);
    return via;
  }

  BoardSeams seams;
  PCBLayerTable table;
  PCBDesign design;
  PCBItemContext ctx;
  PCBLayer* top = nullptr;
  PCBLayer* bottom = nullptr;
  TestBoardComponent* u1 = nullptr;
  TestBoardComponent* u2 = nullptr;
};

// --- reports -----------------------------------------------------------------

TEST_F(NetOutputs, ReportsGetTheUnroutedConnectionsTheCountsAndTheUserAttributes) {
  std::unique_ptr<PCBNet> net = NetWith({{u1->Pin("1"), u2->Pin("3")}, {u1->Pin("2"), u2->Pin("3")}});
  net->Connections()->First()->shown = 1;
  net->Connections()->Next()->shown = 0;  // routed
  net->AddSegment(new PCBSegment(1, 0, 2, 0, 0.01, 0, top));
  AddVia(net.get(), 1.5, 0, 0);
  PCBAttribute colour;
  colour.SetName("COLOUR");
  colour.SetValue("red");
  // As the board file's reader offers them.
  colour.Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
  ASSERT_EQ(net->SetAttribute(&colour), 1);
  PCBAttribute priority(PCBKey::NET_PRIORITY);
  priority.SetValue("3");
  priority.Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
  net->SetAttribute(&priority);

  CPtrDList records;
  {
    PCBReportList list(&records);
    EXPECT_EQ(net->WriteConnections(&list, &ctx), 1);
    net->CollectUserAttributes(&list);
    // A net with only keyed attributes adds no attribute record, and
    // nothing still to route adds no connection record.
    std::unique_ptr<PCBNet> plain = NetWith({{u1->Pin("1"), u1->Pin("2")}});
    plain->Connections()->First()->shown = 0;
    EXPECT_EQ(plain->WriteConnections(&list, &ctx), 0);
    plain->CollectUserAttributes(&list);
    EXPECT_EQ(list.Count(), 2);

    PCBReportCounts counts;
    net->AddCounts(&counts);
    plain->AddCounts(&counts);
    EXPECT_EQ(counts.nets, 2);
    EXPECT_EQ(counts.connections, 3);
    EXPECT_EQ(counts.segments, 1);
    EXPECT_EQ(counts.vias, 1);
    EXPECT_EQ(counts.components, 0);
    EXPECT_EQ(counts.pins, 0);
  }
  // The cursor is gone; the list and its records stay for the report.
  ASSERT_EQ(records.GetCount(), 2);
  PCBReportList list(&records);
  auto* unrouted = dynamic_cast<PCBUnroutedRecord*>(list.First());
  ASSERT_NE(unrouted, nullptr);
  EXPECT_EQ(unrouted->net, "GND");
  EXPECT_EQ(unrouted->end1, "U1.1");
  EXPECT_EQ(unrouted->end2, "U2.3");
  auto* user = dynamic_cast<PCBUserAttributeRecord*>(list.Next());
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->hasKind, 0);
  EXPECT_EQ(user->name, "GND");
  ASSERT_EQ(user->attributes.Count(), 1);
  EXPECT_STREQ(user->attributes.First()->GetName(), "COLOUR");
  EXPECT_STREQ(user->attributes.First()->GetValue(), "red");
  EXPECT_EQ(list.Next(), nullptr);
  list.DeleteAll();
  EXPECT_EQ(records.GetCount(), 0);
  EXPECT_EQ(list.First(), nullptr);
  // Without a list nothing is written.
  EXPECT_EQ(net->WriteConnections(nullptr, &ctx), 0);
}

// --- the trace tool's status at a member ---------------------------------------

TEST_F(NetOutputs, AClickAtTheOneSelectedMembersStartTurnsStatusOneIntoFour) {
  struct Case {
    const char* what;
    int selectSegment, selectVia, selectConnection;
    double x, y;
    int status, want;
  };
  // The segment runs (1,0)-(2,0), the via sits at (3,0); both are within
  // 1e-5 of a point that differs by 5e-6.
  const std::vector<Case> cases = {
      {"segment start, 1", 1, 0, 0, 1.000005, 0, 1, 4},
      {"segment start, 4 stays", 1, 0, 0, 1, 0, 4, 4},
      {"segment start, 2", 1, 0, 0, 1, 0, 2, 0},
      {"segment end", 1, 0, 0, 2, 0, 1, 1},
      {"via centre, 1", 0, 1, 0, 3, 0, 1, 4},
      {"via centre, 7", 0, 1, 0, 3, 0, 7, 0},
      {"segment and via", 1, 1, 0, 1, 0, 1, 1},
      {"nothing selected", 0, 0, 0, 1, 0, 1, 1},
      {"a connection selected", 1, 0, 1, 1, 0, 1, 1},
      {"too far", 1, 0, 0, 1.00002, 0, 1, 1},
  };
  for (const Case& c : cases) {
    std::unique_ptr<PCBNet> net = NetWith({{u1->Pin("1"), u2->Pin("3")}});
    auto* segment = new PCBSegment(1, 0, 2, 0, 0.01, 0, top);
    net->AddSegment(segment);
    PCBVia* via = AddVia(net.get(), 3, 0, 0);
    if (c.selectSegment) segment->SetSelected(1);
    if (c.selectVia) via->SetSelected(1);
    if (c.selectConnection) net->Connections()->First()->SetSelected(1);
    int status = c.status;
    const PCBPoint at{c.x, c.y};
    EXPECT_EQ(net->NearestMember(nullptr, &status, &at), 0) << c.what;
    EXPECT_EQ(status, c.want) << c.what;
    // Without a point the status is left alone.
    status = c.status;
    net->NearestMember(nullptr, &status, nullptr);
    EXPECT_EQ(status, c.status) << c.what;
  }
}

// --- test points -------------------------------------------------------------

TEST_F(NetOutputs, TestPointsFromTheAutorouterMakeAVersionOnlyWhenAViaDiffers) {
  constexpr std::uint32_t T = PCB_PAD_TESTPOINT_TOP;
  constexpr std::uint32_t B = PCB_PAD_TESTPOINT_BOTTOM;
  struct Case {
    const char* what;
    std::vector<PCBTestPointRecord> records;
    std::uint32_t before;     // the via's bits at (5,5)
    int answer;               // DiffTestPoints
    std::uint32_t after;      // the version's via bits (when made)
    std::int32_t pinId;       // what the record at (2,0) took, when any
  };
  const std::vector<Case> cases = {
      {"a new side", {{5, 5, "Top", "GND"}}, 0, 1, T, 0},
      {"the side in any case", {{5.0000005, 5, "bOTh", "GND"}}, T, 1, T | B, 0},
      {"same side", {{5, 5, "Bottom", "GND"}}, B, 0, B, 0},
      {"no record takes it away", {}, T | B, 1, 0, 0},
      {"another net's record", {{5, 5, "Top", "VCC"}}, 0, 0, 0, 0},
      {"an unknown side is none", {{5, 5, "Left", "GND"}}, T, 1, 0, 0},
      {"a pin when no via differs", {{5, 5, "Top", "GND"}, {2, 0, "Bottom", "GND"}}, T, 0, T, 23},
      {"1e-6 away is elsewhere", {{5.000001, 5, "Top", "GND"}}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::unique_ptr<PCBNet> net = NetWith({{u1->Pin("1"), u2->Pin("3")}});
    PCBVia* via = AddVia(net.get(), 5, 5, c.before);
    std::vector<PCBTestPointRecord> records = c.records;
    // Asked only, nothing is made.
    EXPECT_EQ(net->DiffTestPoints(&records, 0, nullptr), c.answer) << c.what;
    PCBItem* out = nullptr;
    EXPECT_EQ(net->DiffTestPoints(&records, 1, &out), c.answer) << c.what;
    EXPECT_EQ(out != nullptr, c.answer == 1) << c.what;
    // The net itself keeps its via as it was.
    EXPECT_EQ(*via->GetFlagWord() & (T | B), c.before) << c.what;
    if (out != nullptr) {
      auto* version = static_cast<PCBNet*>(out);
      ASSERT_EQ(version->Vias()->Count(), 1) << c.what;
      PCBVia* copy = version->Vias()->First();
      EXPECT_NE(copy, via) << c.what;
      EXPECT_EQ(*copy->GetFlagWord() & (T | B), c.after) << c.what;
      EXPECT_EQ(version->Connections()->First(), net->Connections()->First()) << c.what;
      delete version;
    }
    for (const PCBTestPointRecord& r : records)
      if (r.x == 2 && r.y == 0) {
        EXPECT_EQ(r.pinId, c.pinId) << c.what;
        EXPECT_EQ(r.componentId, 2) << c.what;
      }
  }
}

TEST_F(NetOutputs, ApplyingTestPointsCopiesOnlyBorrowedViasAndAListOfNetsCollectsItsVersions) {
  std::unique_ptr<PCBNet> old = NetWith({{u1->Pin("1"), u2->Pin("3")}});
  PCBVia* kept = AddVia(old.get(), 1, 1, 0);
  PCBVia* changed = AddVia(old.get(), 2, 2, 0);
  std::unique_ptr<PCBNet> other = NetWith({});
  other->SetName("VCC");
  other->SetNetId(2);
  AddVia(other.get(), 4, 4, 0);
  std::vector<PCBTestPointRecord> records = {{2, 2, "Top", "GND"}};

  CPtrDList nets;
  nets.AddTail(old.get());
  nets.AddTail(other.get());
  ItemIter walk(&nets);
  std::vector<PCBItem*> versions;
  EXPECT_EQ(walk.DiffTestPoints(&records, 1, &versions), 1);
  ASSERT_EQ(versions.size(), 1u);
  std::unique_ptr<PCBNet> version(static_cast<PCBNet*>(versions[0]));
  // The unchanged via is still the old one, borrowed; the changed one is a
  // copy the version owns.
  std::vector<PCBVia*> vias;
  for (PCBVia* v = version->Vias()->First(); v != nullptr; v = version->Vias()->Next()) vias.push_back(v);
  ASSERT_EQ(vias.size(), 2u);
  EXPECT_EQ(vias[0], kept);
  EXPECT_NE(vias[1], changed);
  EXPECT_EQ(version->Vias()->GetFrontMark(), kept);
  EXPECT_EQ(*vias[1]->GetFlagWord() & PCB_PAD_TESTPOINT_TOP, PCB_PAD_TESTPOINT_TOP);
  EXPECT_EQ(*changed->GetFlagWord() & PCB_PAD_TESTPOINT_TOP, 0u);

  // Applied again the version's own via changes in place.
  PCBVia* own = vias[1];
  records[0].side = "Bottom";
  EXPECT_EQ(version->ApplyTestPoints(&records), 0);
  EXPECT_EQ(version->Vias()->Count(), 2);
  EXPECT_EQ(*own->GetFlagWord() & (PCB_PAD_TESTPOINT_TOP | PCB_PAD_TESTPOINT_BOTTOM),
            static_cast<std::uint32_t>(PCB_PAD_TESTPOINT_BOTTOM));
  // The list form applies to every net; VCC has no record, so stays.
  walk.ApplyTestPoints(&records);
  EXPECT_EQ(*other->Vias()->First()->GetFlagWord() & PCB_PAD_TESTPOINT_TOP, 0u);
  nets.RemoveAll();
}

// --- the pins block of the autorouter entry --------------------------------------

TEST_F(NetOutputs, ThePinsBlockNamesEachPinAndListsSourcesAndTerminators) {
  TestBoardComponent* r1 = AddTestComponent(design, "R1", 3, {{"1", 31, 3, 0}, {"2", 32, 4, 0}});
  r1->Pin("1")->SetNetId(1);
  r1->Pin("2")->SetNetId(5);  // another net
  // A component without a reference designator writes nothing.
  AddTestComponent(design, "", 4, {{"1", 41, 5, 0}})->Pin("1")->SetNetId(1);
  // A terminal takes no PIN_TYPE through its properties; the type is put
  // straight into its attribute list, as a pin's record would hold it.
  auto type = [](PCBNetTerminal* pin, const char* value) {
    PCBAttributeList* list = nullptr;
    ASSERT_EQ(pin->GetAttributeKeys(nullptr, nullptr, &list), 0);
    ASSERT_NE(list, nullptr);
    auto* attr = new PCBAttribute(PCBKey::PIN_TYPE);
    attr->SetValue(value);
    list->Append(attr);
  };
  type(u2->Pin("3"), "Source");
  type(u1->Pin("1"), "source");
  type(r1->Pin("1"), "TERMINATION");
  std::unique_ptr<PCBNet> net = NetWith({});

  kstv::testing::TestDir dir;
  // Walking the board for the net, and reading the table that one walk
  // gathered for every net, give the same block.
  PCBDsnPinTable table;
  design.CollectDsnPins(&table);
  const PCBDsnPinTable* const walkOrTable[] = {nullptr, &table};
  for (const PCBDsnPinTable* pins : walkOrTable) {
    {
      CManagedFile file(CPathName(dir.win("work/pins.dsn").c_str()), "wb");
      EXPECT_EQ(design.WriteDsnNetPins(&file, net.get(), pins), 0);
      EXPECT_EQ(file.Close(), 0);
    }
    EXPECT_EQ(dir.read("work/pins.dsn"),
              "      (pins\n"
              "        U1-1\n"
              "        U1-2\n"
              "        U2-3\n"
              "        R1-1\n"
              "      )\n"
              "      (source\n"
              "        U1-1\n"
              "        U2-3\n"
              "      )\n"
              "      (terminator\n"
              "        R1-1\n"
              "      )\n");
  }
  CManagedFile unused(CPathName(dir.win("work/unused.dsn").c_str()), "wb");
  EXPECT_EQ(design.WriteDsnNetPins(nullptr, net.get()), 10263);
  EXPECT_EQ(design.WriteDsnNetPins(&unused, nullptr), 10262);
  net->SetNetId(0);
  EXPECT_EQ(design.WriteDsnNetPins(&unused, net.get()), 10262);
}

// --- the design's rule set as the autorouter entry asks it -------------------------

TEST_F(NetOutputs, TheDesignsRuleSetRaisesTheWidthNamesTheViasAndGivesTheNetsOwnRules) {
  ctx.units = &seams.units;  // lengths in mils
  PCBNetRules& set = design.GetNetRules();
  set.useMfgMinimum = 1;
  set.mfgWidth = 0.006;
  set.mfgClearance = 0.008;
  // A rule of GND written in the entry, one of GND's kinds written
  // elsewhere (routingPriority, 22), and one of another net.
  set.AddRule(std::make_unique<PCBRule>(PCB_RULE_NET, PCB_RULE_CATEGORY_NONE, 27, "GND", "", "", "Component", 0, 0));
  set.AddRule(std::make_unique<PCBRule>(PCB_RULE_NET, PCB_RULE_CATEGORY_NONE, 22, "GND", "", "", "", 5, 0));
  set.AddRule(std::make_unique<PCBRule>(PCB_RULE_NET, PCB_RULE_CATEGORY_NONE, 27, "VCC", "", "", "Solder", 0, 0));
  const std::string own = set.Rules().front()->Statement(1);
  ASSERT_FALSE(own.empty());

  std::unique_ptr<PCBNet> net = NetWith({{u1->Pin("1"), u2->Pin("3")}});
  for (const auto& [key, value] : std::vector<std::pair<int, const char*>>{
           {PCBKey::NET_TRACE_WIDTH, "4"}, {PCBKey::NET_CLEARANCE, "10"}, {PCBKey::NET_PADSTACK, "VIA20"}}) {
    PCBAttribute attr(key);
    attr.SetValue(value);
    attr.Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
    ASSERT_NE(net->SetAttributeIn(&ctx, &attr), 0);
  }
  PCBDsnNetRules rules(&design);
  kstv::testing::TestDir dir;
  {
    CManagedFile file(CPathName(dir.win("work/net.dsn").c_str()), "wb");
    EXPECT_EQ(net->WriteDsnNet(&ctx, &file, &rules), 0);
    EXPECT_EQ(file.Close(), 0);
  }
  // Every pin on the net is in the block (U1.2 too, without a connection);
  // 4 mils is raised to the 6 mil minimum; 10 mils is above 8 and stays.
  EXPECT_EQ(dir.read("work/net.dsn"), "    (net GND\n"
                                      "      (pins\n"
                                      "        U1-1\n"
                                      "        U1-2\n"
                                      "        U2-3\n"
                                      "      )\n"
                                      "      (rule (width 0.006000))\n"
                                      "      (rule (clearance 0.010000))\n"
                                      "      (circuit (use_via \n"
                                      "        VIA20\n"
                                      "      ))\n"
                                      "      " + own + "\n"
                                      "    )\n");
  // Minimums off: the net's own width.
  set.useMfgMinimum = 0;
  EXPECT_EQ(rules.UsesMinimums(), 0);
  EXPECT_EQ(rules.CountNetRules("GND", "NONE"), 2);
  EXPECT_EQ(rules.PlacedInOtherSection(rules.NetRuleKind("GND", "NONE", 1)), 1);
  char text[8] = "";
  EXPECT_EQ(rules.FormatNetRule("GND", "NONE", 5, text, sizeof text), -1);
  // Without a design the pins block says there is no board.
  PCBDsnNetRules none(nullptr);
  EXPECT_EQ(none.WritePins(nullptr, net.get()), 10263);
}

}  // namespace net_outputs_test
