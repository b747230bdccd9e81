// A net's connection list: rebuilt without the pins that leave the net,
// optimised into the shortest links joining its pins, and re-targeted to
// pins that moved. Small cases are worked out by hand at each test; random
// nets are checked against networkx's minimum spanning tree
// (rat_reference.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/connection.h"
#include "board/model/connection_list.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/keeping_client.h"
#include "board/model/tests/support/test_components.h"
#include "board/model/tests/support/test_items.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace connection_list_test {

struct Pin {
  std::int32_t id;
  double x;
  double y;
};

class ConnectionList : public ::testing::Test {
 protected:
  void SetUp() override {
    top_ = table_.FindByName("Component", 0);
    table_.SetCurrent(top_);
    design_.SetLayerTable(&table_);
    seams_.canvas.design = &design_;
    ctx_.design = &design_;
    ctx_.layers = &table_;
    ctx_.canvas = &seams_.canvas;
    net_.keys = {PCBKey::NETNAME};
    net_.properties[PCBKey::NETNAME] = "GND";
  }
  // A connection from a to b whose component ids are the pin ids times 10.
  PCBConnection* Link(const Pin& a, const Pin& b) {
    return new PCBConnection(a.x, a.y, a.id * 10, a.id, b.x, b.y, b.id * 10, b.id, &ctx_);
  }
  // An owned list of links between the pins of pins named by the pairs.
  ConnectionIter* ListOf(const std::vector<Pin>& pins, const std::vector<std::pair<int, int>>& pairs) {
    auto* list = new ConnectionIter;
    for (const auto& [a, b] : pairs) list->AddOwned(Link(Find(pins, a), Find(pins, b)));
    return list;
  }
  static Pin Find(const std::vector<Pin>& pins, int id) {
    for (const Pin& p : pins)
      if (p.id == id) return p;
    ADD_FAILURE() << "no pin " << id;
    return {};
  }
  // The pin ids of each connection, in list order.
  static std::vector<std::pair<int, int>> Pairs(ConnectionIter& list) {
    std::vector<std::pair<int, int>> out;
    for (PCBConnection* c = list.First(); c != nullptr; c = list.Next()) out.emplace_back(c->pinId1, c->pinId2);
    return out;
  }
  using Pairs_t = std::vector<std::pair<int, int>>;

  BoardSeams seams_;
  PCBLayerTable table_{0, 1};
  PCBDesign design_;
  PCBItemContext ctx_;
  PCBLayer* top_ = nullptr;
  TestItem net_;
};

// --- Rebuild -------------------------------------------------------------------

TEST_F(ConnectionList, RebuildChainsTheDistinctPinsFirstEndsFirst) {
  const std::vector<Pin> pins = {{1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {4, 3, 0}};
  std::unique_ptr<ConnectionIter> list(ListOf(pins, {{1, 2}, {3, 1}, {2, 4}}));
  std::unique_ptr<ConnectionIter> rebuilt(list->Rebuild(&seams_.canvas, &net_, nullptr));
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(Pairs(*rebuilt), (Pairs_t{{1, 2}, {2, 3}, {3, 4}}));
  PCBConnection* second = rebuilt->First();
  second = rebuilt->Next();
  // The ends keep the positions and component ids the old ends had.
  EXPECT_DOUBLE_EQ(second->x1, 1.0);
  EXPECT_DOUBLE_EQ(second->x2, 2.0);
  EXPECT_EQ(second->componentId2, 30);
  EXPECT_EQ(second->layer, top_);
  EXPECT_EQ(Pairs(*list), (Pairs_t{{1, 2}, {3, 1}, {2, 4}}));
}

// The pins that leave are logged by the net's new version, over the
// design's components (the edit tests show the records).
TEST_F(ConnectionList, RebuildLeavesOutLeavingPins) {
  const std::vector<Pin> pins = {{1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {4, 3, 0}};
  std::unique_ptr<ConnectionIter> list(ListOf(pins, {{1, 2}, {2, 3}, {3, 4}}));
  std::vector<PCBConnectionEnd> leaving = {{0, 0, 20, 2, nullptr}};
  std::unique_ptr<ConnectionIter> rebuilt(list->Rebuild(&seams_.canvas, &net_, &leaving));
  EXPECT_EQ(Pairs(*rebuilt), (Pairs_t{{1, 3}, {3, 4}}));
  EXPECT_EQ(leaving.size(), 1u);
}

TEST_F(ConnectionList, RebuildSendsALonePinAfterTheOthers) {
  const std::vector<Pin> pins = {{1, 0, 0}, {2, 1, 0}};
  std::unique_ptr<ConnectionIter> list(ListOf(pins, {{1, 2}}));
  std::vector<PCBConnectionEnd> leaving = {{0, 0, 20, 2, nullptr}};
  std::unique_ptr<ConnectionIter> rebuilt(list->Rebuild(&seams_.canvas, &net_, &leaving));
  EXPECT_EQ(rebuilt->Count(), 0);
  ASSERT_EQ(leaving.size(), 2u);
  EXPECT_EQ(leaving[1].pinId, 1);
  EXPECT_EQ(leaving[1].componentId, 10);
}

// --- Optimise ------------------------------------------------------------------

TEST_F(ConnectionList, OptimiseLeavesASingleConnectionAlone) {
  const std::vector<Pin> pins = {{1, 0, 0}, {2, 5, 5}};
  std::unique_ptr<ConnectionIter> list(ListOf(pins, {{1, 2}}));
  EXPECT_EQ(list->Optimise(&seams_.canvas, &net_), list.get());
  EXPECT_EQ(Pairs(*list), (Pairs_t{{1, 2}}));
}

TEST_F(ConnectionList, OptimiseMakesFourPinsInARowTheirChain) {
  KeptBoardReports reports;
  const std::vector<Pin> pins = {{1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {4, 3, 0}};
  std::unique_ptr<ConnectionIter> list(ListOf(pins, {{1, 3}, {3, 2}, {2, 4}}));
  std::unique_ptr<ConnectionIter> optimised(list->Optimise(&seams_.canvas, &net_));
  ASSERT_NE(optimised.get(), list.get());
  // Nodes 1, 3, 2, 4: 1 takes 2; 3 takes 2 (before 4: ties go to the
  // first); 2's nearest is 1, already linked to it; 4 takes 3.
  EXPECT_EQ(Pairs(*optimised), (Pairs_t{{1, 2}, {3, 2}, {4, 3}}));
  EXPECT_TRUE(reports.client.Texts().empty());
}

TEST_F(ConnectionList, OptimiseJoinsTwoClustersOnceAtTheirClosestPins) {
  // Cluster 1 and 2 near the origin, 3 and 4 three inches away; the
  // closest pair across is 2 (0.2, 0) and 4 (3, 0.1).
  const std::vector<Pin> pins = {{1, 0, 0}, {2, 0.2, 0}, {3, 3.3, 0}, {4, 3, 0.1}};
  std::unique_ptr<ConnectionIter> list(ListOf(pins, {{1, 3}, {2, 4}, {4, 1}}));
  std::unique_ptr<ConnectionIter> optimised(list->Optimise(&seams_.canvas, &net_));
  EXPECT_EQ(Pairs(*optimised), (Pairs_t{{1, 2}, {3, 4}, {2, 4}}));
  PCBConnection* last = optimised->First();
  while (optimised->Next() != nullptr) last = optimised->Current();
  EXPECT_DOUBLE_EQ(last->x1, 0.2);
  EXPECT_DOUBLE_EQ(last->y2, 0.1);
  EXPECT_EQ(last->layer, top_);
}

TEST_F(ConnectionList, OptimiseReportsExcessRatsAndGoesOn) {
  struct Case {
    std::vector<Pin> pins;
    Pairs_t links;
    std::vector<std::string> texts;
    Pairs_t optimised;
  };
  const Case cases[] = {
      // Three links over three pins: one too many.
      {{{1, 0, 0}, {2, 1, 0}, {3, 0, 2}},
       {{1, 2}, {2, 3}, {3, 1}},
       {"Excess rats detected during optimization GND"},
       {{1, 2}, {3, 1}}},
      // Three links over two pins: more links than pins.
      {{{1, 0, 0}, {2, 1, 0}},
       {{1, 2}, {2, 1}, {1, 2}},
       {"Excess rats detected during optimization GND", "Checksum failure during optimization GND"},
       {{1, 2}}},
  };
  for (const Case& c : cases) {
    KeptBoardReports reports;
    std::unique_ptr<ConnectionIter> list(ListOf(c.pins, c.links));
    std::unique_ptr<ConnectionIter> optimised(list->Optimise(&seams_.canvas, &net_));
    EXPECT_EQ(reports.client.Texts(), c.texts);
    // The message list was brought up after the messages.
    ASSERT_FALSE(reports.client.records.empty());
    EXPECT_NE(reports.client.records.back().find("MW_ON_TOP"), std::string::npos);
    EXPECT_EQ(Pairs(*optimised), c.optimised);
  }
}

double Length(ConnectionIter& list) {
  double total = 0;
  for (PCBConnection* c = list.First(); c != nullptr; c = list.Next()) total += std::hypot(c->x2 - c->x1, c->y2 - c->y1);
  return total;
}

// Whether the links join all pins into one tree (n - 1 links, one piece).
bool IsSpanningTree(ConnectionIter& list, const std::vector<Pin>& pins) {
  std::map<int, int> parent;
  for (const Pin& p : pins) parent[p.id] = p.id;
  auto root = [&parent](int id) {
    while (parent[id] != id) id = parent[id];
    return id;
  };
  int links = 0;
  for (PCBConnection* c = list.First(); c != nullptr; c = list.Next()) {
    ++links;
    const int a = root(c->pinId1);
    const int b = root(c->pinId2);
    if (a == b) return false;
    parent[a] = b;
  }
  return links == static_cast<int>(pins.size()) - 1;
}

TEST_F(ConnectionList, OptimisedRandomNetsWeighTheirMinimumSpanningTree) {
  ASSERT_TRUE(kstv::testing::PythonHasModule("networkx")) << "python3-networkx is not installed";
  std::mt19937 rng(26169);
  auto uniform = [&rng](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  struct Net {
    std::vector<Pin> pins;
    double length = 0;
    bool tree = false;
  };
  std::vector<Net> nets;
  std::string cases;
  for (int k = 0; k < 60; ++k) {
    Net net;
    const int count = 3 + k % 37;
    // Clustered pins now and then, so that the nearest links leave groups.
    const int clusters = 1 + k % 4;
    for (int i = 0; i < count; ++i) {
      const double cx = 3.0 * (i % clusters);
      net.pins.push_back({i + 1, cx + uniform(0, 1.5), uniform(0, 1.5) + 2.0 * (i % clusters)});
    }
    // The connections as read: a chain in a shuffled order.
    std::vector<Pin> order = net.pins;
    std::shuffle(order.begin(), order.end(), rng);
    Pairs_t chain;
    for (std::size_t i = 1; i < order.size(); ++i) chain.emplace_back(order[i - 1].id, order[i].id);
    std::unique_ptr<ConnectionIter> list(ListOf(net.pins, chain));
    ConnectionIter* optimised = list->Optimise(&seams_.canvas, &net_);
    ASSERT_NE(optimised, nullptr);
    net.length = Length(*optimised);
    net.tree = IsSpanningTree(*optimised, net.pins);
    if (optimised != list.get()) delete optimised;
    cases += "net" + std::to_string(k);
    for (const Pin& p : net.pins) {
      char text[64];
      std::snprintf(text, sizeof text, " %.17g %.17g", p.x, p.y);
      cases += text;
    }
    cases += "\n";
    nets.push_back(net);
  }
  kstv::testing::TestDir t;
  t.write("work/nets.txt", cases);
  const std::string script = kstv::testing::SourceDir() + "/board/model/tests/rat_reference.py";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", script, t.host("work/nets.txt")}, &out, true), 0) << out;
  std::istringstream lines(out);
  for (std::size_t k = 0; k < nets.size(); ++k) {
    std::string name;
    double weight = -1;
    ASSERT_TRUE(lines >> name >> weight) << out.substr(0, 500);
    EXPECT_EQ(name, "net" + std::to_string(k));
    EXPECT_TRUE(nets[k].tree) << name;
    EXPECT_NEAR(nets[k].length, weight, 1e-9) << name;
  }
}

// --- Retarget ------------------------------------------------------------------

TEST_F(ConnectionList, RetargetMovesEndsAndCopiesSharedConnections) {
  const std::vector<Pin> pins = {{1, 0, 0}, {2, 1, 0}, {3, 2, 0}};
  // The borrowed connection 1-2 belongs to the older version as well.
  std::unique_ptr<PCBConnection> older(Link(Find(pins, 1), Find(pins, 2)));
  ConnectionIter list;
  list.AddBorrowed(older.get());
  list.AddOwned(Link(Find(pins, 2), Find(pins, 3)));
  PCBConnection* owned = list.Items()->GetTail() ? static_cast<PCBConnection*>(list.Items()->GetTail()->data) : nullptr;

  PCBNetTerminal moved(5, 6, 0, "2", nullptr, nullptr, 2, 0);
  PCBNetTerminal elsewhere(9, 9, 0, "7", nullptr, nullptr, 7, 0);
  PolyItemIter newPins;
  newPins.Append(&moved);
  newPins.Append(&elsewhere);
  EXPECT_EQ(list.Retarget(&newPins), 0);

  // The older version's connection is as it was, marked shared.
  EXPECT_DOUBLE_EQ(older->x2, 1.0);
  EXPECT_NE(older->flags & kPCBConnectionShared, 0u);
  // The list holds the owned one, moved in place, then the copy, moved.
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.First(), owned);
  EXPECT_DOUBLE_EQ(owned->x1, 5.0);
  EXPECT_DOUBLE_EQ(owned->y1, 6.0);
  EXPECT_DOUBLE_EQ(owned->x2, 2.0);
  PCBConnection* copy = list.Next();
  ASSERT_NE(copy, older.get());
  EXPECT_EQ(copy->pinId1, 1);
  EXPECT_DOUBLE_EQ(copy->x1, 0.0);
  EXPECT_DOUBLE_EQ(copy->x2, 5.0);
  EXPECT_DOUBLE_EQ(copy->y2, 6.0);
  EXPECT_EQ(copy->flags & kPCBConnectionShared, 0u);
  // Nothing is borrowed any more: the list frees both.
  EXPECT_EQ(list.GetFrontMark(), nullptr);
}

TEST_F(ConnectionList, RetargetMovesTheCopyOfASharedLastConnection) {
  const std::vector<Pin> pins = {{1, 0, 0}, {2, 1, 0}};
  // The only connection is borrowed: its copy is the list's last as well.
  std::unique_ptr<PCBConnection> older(Link(Find(pins, 1), Find(pins, 2)));
  ConnectionIter list;
  list.AddBorrowed(older.get());
  PCBNetTerminal moved(3, 4, 0, "2", nullptr, nullptr, 2, 0);
  PolyItemIter newPins;
  newPins.Append(&moved);
  EXPECT_EQ(list.Retarget(&newPins), 0);

  EXPECT_DOUBLE_EQ(older->x2, 1.0);
  ASSERT_EQ(list.Count(), 1);
  PCBConnection* copy = list.First();
  ASSERT_NE(copy, older.get());
  EXPECT_DOUBLE_EQ(copy->x1, 0.0);
  EXPECT_DOUBLE_EQ(copy->x2, 3.0);
  EXPECT_DOUBLE_EQ(copy->y2, 4.0);
  EXPECT_EQ(list.GetFrontMark(), nullptr);
}

// --- Unrouted entries ------------------------------------------------------------

TEST_F(ConnectionList, UnroutedEntriesNameTheEndsOfEachConnectionStillToRoute) {
  AddTestComponent(design_, "U1", 1, {{"1", 11, 0, 0}, {"2", 12, 1, 0}});
  AddTestComponent(design_, "U2", 2, {{"3", 23, 2, 0}});
  // "CONNECTOR1.2" is the longest name the report takes (12 characters).
  AddTestComponent(design_, "CONNECTOR1", 3, {{"2", 32, 3, 0}, {"12", 312, 4, 0}});
  const std::vector<Pin> pins = {{11, 0, 0}, {12, 1, 0}, {23, 2, 0}, {32, 3, 0}, {312, 4, 0}, {99, 5, 0}};
  std::unique_ptr<ConnectionIter> list(ListOf(pins, {{11, 23}, {12, 23}, {23, 32}, {23, 312}, {11, 99}, {32, 12}}));
  // The second is routed; 23-312 names "CONNECTOR1.12" (13 characters);
  // pin 99 is no pin of the design.
  list->First();
  list->Next()->shown = 0;
  CPtrDList records;
  PCBReportList entries(&records);
  EXPECT_EQ(list->AddUnroutedEntries(&entries, &net_, &design_), 1);
  std::vector<std::vector<std::string>> got;
  for (PCBReportRecord* r = entries.First(); r != nullptr; r = entries.Next()) {
    auto* e = dynamic_cast<PCBUnroutedRecord*>(r);
    ASSERT_NE(e, nullptr);
    got.push_back({e->net, e->end1, e->end2});
  }
  const std::vector<std::vector<std::string>> want = {
      {"GND", "U1.1", "U2.3"}, {"GND", "U2.3", "CONNECTOR1.2"}, {"GND", "CONNECTOR1.2", "U1.2"}};
  EXPECT_EQ(got, want);

  // Nothing to add: 0, and the list is left as it was.
  std::unique_ptr<ConnectionIter> routed(ListOf(pins, {{11, 12}}));
  routed->First()->shown = 0;
  EXPECT_EQ(routed->AddUnroutedEntries(&entries, &net_, &design_), 0);
  EXPECT_EQ(entries.Count(), 3);
  EXPECT_EQ(list->AddUnroutedEntries(nullptr, &net_, &design_), 0);
  EXPECT_EQ(list->AddUnroutedEntries(&entries, &net_, nullptr), 0);
  entries.DeleteAll();
  EXPECT_EQ(entries.Count(), 0);
}

// --- pin ends, unrouted count, deselection -----------------------------------

TEST_F(ConnectionList, PinEndsUnroutedCountAndDeselection) {
  const std::vector<Pin> pins = {{1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {4, 3, 0}};
  std::unique_ptr<ConnectionIter> list(ListOf(pins, {{1, 2}, {2, 3}, {3, 1}}));
  // Either end counts; pin 4 ends no connection.
  const std::vector<std::pair<int, int>> ends = {{1, 1}, {2, 1}, {3, 1}, {4, 0}, {0, 0}};
  for (const auto& [pin, want] : ends) EXPECT_EQ(list->AnyEndOnPin(pin), want) << pin;

  // New connections are shown (still to route); the second is routed.
  EXPECT_EQ(list->CountUnrouted(), 3);
  list->First();
  list->Next()->shown = 0;
  EXPECT_EQ(list->CountUnrouted(), 2);

  // The first and the last selected, all three picked and the first in a
  // move: the two selected are deselected and counted, and every mark of
  // the move and the pick goes.
  int i = 0;
  for (PCBConnection* c = list->First(); c != nullptr; c = list->Next(), ++i) {
    if (i != 1) c->SetSelected(1);
    c->flags |= PCB_PICKED;
    c->end1Flags |= PCB_PICKED;
    c->end2Flags |= PCB_PICKED;
  }
  list->First()->flags |= PCB_RUBBER_BAND;
  EXPECT_EQ(list->DeselectSelected(&ctx_), 2);
  for (PCBConnection* c = list->First(); c != nullptr; c = list->Next()) {
    EXPECT_EQ(c->IsSelected(), 0);
    EXPECT_EQ(c->flags & (PCB_PICKED | PCB_RUBBER_BAND), 0u);
    EXPECT_EQ((c->end1Flags | c->end2Flags) & PCB_PICKED, 0u);
  }
  EXPECT_EQ(list->DeselectSelected(&ctx_), 0);
  ConnectionIter empty;
  EXPECT_EQ(empty.AnyEndOnPin(1), 0);
  EXPECT_EQ(empty.CountUnrouted(), 0);
  EXPECT_EQ(empty.DeselectSelected(&ctx_), 0);
}

}  // namespace connection_list_test
