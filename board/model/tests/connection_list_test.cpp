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
#include <tuple>
#include <utility>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/connection.h"
#include "board/model/connection_list.h"
#include "board/model/layer_messages.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/keeping_client.h"
#include "board/model/tests/support/test_components.h"
#include "board/model/tests/support/test_items.h"
#include "common/managedfile.h"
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
  for (int k = 0; k < 1000; ++k) {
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

// The joining the optimisation must match, done the long way: for each
// join, every pair u (group 1), v (outside) is scanned, u then v in node
// order, and the first pair strictly closest is taken. Groups come from a
// union-find over the nearest-neighbour links, not from the list's own
// connectivity sets.
std::vector<std::pair<int, int>> ScannedJoins(const std::vector<Pin>& nodes) {
  const int n = static_cast<int>(nodes.size());
  auto d2 = [&nodes](int a, int b) {
    const double dx = nodes[a].x - nodes[b].x, dy = nodes[a].y - nodes[b].y;
    return dx * dx + dy * dy;
  };
  std::vector<std::pair<int, int>> links;
  std::vector<int> parent(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) parent[i] = i;
  auto root = [&parent](int i) {
    while (parent[i] != i) i = parent[i];
    return i;
  };
  std::vector<std::pair<int, int>> made;
  for (int i = 0; i < n; ++i) {
    double best = 1000000.0;
    int near = -1;
    for (int j = 0; j < n; ++j)
      if (j != i && d2(i, j) < best) best = d2(i, j), near = j;
    if (near < 0 || std::find(made.begin(), made.end(), std::make_pair(near, i)) != made.end()) continue;
    made.emplace_back(i, near);
    links.emplace_back(nodes[i].id, nodes[near].id);
    parent[root(i)] = root(near);
  }
  std::vector<int> inFirst(static_cast<std::size_t>(n), 0);
  for (int i = 0; i < n; ++i) inFirst[i] = root(i) == root(0);
  while (true) {
    double best = 1000000.0;
    int bu = -1, bv = -1;
    for (int u = 0; u < n; ++u)
      for (int v = 0; v < n; ++v)
        if (inFirst[u] && !inFirst[v] && d2(u, v) < best) best = d2(u, v), bu = u, bv = v;
    if (bu < 0) break;
    const int joined = root(bv);
    for (int i = 0; i < n; ++i)
      if (root(i) == joined) inFirst[i] = 1;
    links.emplace_back(nodes[bu].id, nodes[bv].id);
  }
  return links;
}

TEST_F(ConnectionList, OptimiseJoinsByThePairAFullScanChoosesTiesIncluded) {
  // Pins on a coarse grid in clusters far apart: many distances tie, so
  // the order in which pairs are preferred shows.
  std::mt19937 rng(2616);
  for (int k = 0; k < 300; ++k) {
    const int count = 3 + k % 29;
    const int clusters = 2 + k % 5;
    std::vector<Pin> pins;
    for (int i = 0; i < count; ++i) {
      const int c = static_cast<int>(rng() % clusters);
      pins.push_back({i + 1, 4.0 * c + 0.5 * static_cast<int>(rng() % 4), 0.5 * static_cast<int>(rng() % 4) + c % 2});
    }
    // One pin per grid point: two pins at one place would be one point.
    std::sort(pins.begin(), pins.end(), [](const Pin& a, const Pin& b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); });
    pins.erase(std::unique(pins.begin(), pins.end(), [](const Pin& a, const Pin& b) { return a.x == b.x && a.y == b.y; }),
               pins.end());
    if (pins.size() < 3) continue;
    std::shuffle(pins.begin(), pins.end(), rng);
    // A chain in this order: the nodes come in this order too.
    Pairs_t chain;
    for (std::size_t i = 1; i < pins.size(); ++i) chain.emplace_back(pins[i - 1].id, pins[i].id);
    std::unique_ptr<ConnectionIter> list(ListOf(pins, chain));
    std::unique_ptr<ConnectionIter> optimised(list->Optimise(&seams_.canvas, &net_));
    ASSERT_NE(optimised.get(), list.get());
    EXPECT_EQ(Pairs(*optimised), ScannedJoins(pins)) << "set " << k;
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
  // Nothing is borrowed any more: the list frees both, the owned one
  // keeping the mark.
  EXPECT_EQ(list.BorrowedCount(), 0);
  EXPECT_EQ(list.GetFrontMark(), owned);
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
  // The copy is the list's own, and the first: it carries the mark.
  EXPECT_EQ(list.BorrowedCount(), 0);
  EXPECT_EQ(list.GetFrontMark(), copy);
}

TEST_F(ConnectionList, RetargetChangesTheListsOwnConnectionsInPlaceWhateverTheirFlag) {
  const std::vector<Pin> pins = {{1, 0, 0}, {2, 1, 0}, {3, 2, 0}};
  std::unique_ptr<PCBConnection> older(Link(Find(pins, 1), Find(pins, 2)));
  ConnectionIter list;
  list.AddBorrowed(older.get());
  PCBConnection* marked = Link(Find(pins, 2), Find(pins, 3));
  PCBConnection* last = Link(Find(pins, 3), Find(pins, 1));
  list.AddOwned(marked);
  list.AddOwned(last);
  // Flags an older walk left: the owned ones are changed where they are
  // all the same (a copy of the marked one would leave it in no list).
  marked->flags |= kPCBConnectionShared;
  last->flags |= kPCBConnectionShared;
  ASSERT_EQ(list.GetFrontMark(), marked);

  PCBNetTerminal moved(7, 8, 0, "3", nullptr, nullptr, 3, 0);
  PolyItemIter newPins;
  newPins.Append(&moved);
  EXPECT_EQ(list.Retarget(&newPins), 0);
  // The borrowed one ends on no moved pin: it stays, flagged.
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.First(), older.get());
  EXPECT_NE(older->flags & kPCBConnectionShared, 0u);
  EXPECT_EQ(list.Next(), marked);
  EXPECT_DOUBLE_EQ(marked->x2, 7.0);
  EXPECT_DOUBLE_EQ(marked->y2, 8.0);
  EXPECT_EQ(list.Next(), last);
  EXPECT_DOUBLE_EQ(last->x1, 7.0);
  EXPECT_EQ((marked->flags | last->flags) & kPCBConnectionShared, 0u);
  EXPECT_EQ(list.BorrowedCount(), 1);
  EXPECT_EQ(list.GetFrontMark(), marked);
}

// --- Unrouted entries ------------------------------------------------------------

TEST_F(ConnectionList, UnroutedEntriesNameTheEndsOfEachConnectionStillToRoute) {
  AddTestComponent(design_, "U1", 1, {{"1", 11, 0, 0}, {"2", 12, 1, 0}});
  AddTestComponent(design_, "U2", 2, {{"3", 23, 2, 0}});
  // "CONNECTOR1.2" fills the report's column (12 characters); a longer
  // name is listed all the same.
  AddTestComponent(design_, "CONNECTOR1", 3, {{"2", 32, 3, 0}, {"12", 312, 4, 0}});
  const std::vector<Pin> pins = {{11, 0, 0}, {12, 1, 0}, {23, 2, 0}, {32, 3, 0}, {312, 4, 0}, {99, 5, 0}};
  std::unique_ptr<ConnectionIter> list(ListOf(pins, {{11, 23}, {12, 23}, {23, 32}, {23, 312}, {11, 99}, {32, 12}}));
  // The second is routed; 23-312 names "CONNECTOR1.12" (13 characters,
  // still listed); pin 99 is no pin of the design (left out).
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
      {"GND", "U1.1", "U2.3"},
      {"GND", "U2.3", "CONNECTOR1.2"},
      {"GND", "U2.3", "CONNECTOR1.12"},
      {"GND", "CONNECTOR1.2", "U1.2"}};
  EXPECT_EQ(got, want);

  // Nothing to add: 0, and the list is left as it was.
  std::unique_ptr<ConnectionIter> routed(ListOf(pins, {{11, 12}}));
  routed->First()->shown = 0;
  EXPECT_EQ(routed->AddUnroutedEntries(&entries, &net_, &design_), 0);
  EXPECT_EQ(entries.Count(), 4);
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
  EXPECT_EQ(list->AnyUnrouted(), 1);
  list->First();
  list->Next()->shown = 0;
  EXPECT_EQ(list->CountUnrouted(), 2);
  // One still to route, the last, is enough; none once all are routed.
  list->First()->shown = 0;
  EXPECT_EQ(list->AnyUnrouted(), 1);
  list->Next();
  list->Next()->shown = 0;
  EXPECT_EQ(list->AnyUnrouted(), 0);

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
  EXPECT_EQ(empty.AnyUnrouted(), 0);
  EXPECT_EQ(empty.DeselectSelected(&ctx_), 0);
}

TEST_F(ConnectionList, FindByIdDrawableCountEditLevelAndAnyAnswer) {
  const std::vector<Pin> pins = {{1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {4, 3, 0}};
  std::unique_ptr<ConnectionIter> list(ListOf(pins, {{1, 2}, {2, 3}, {3, 4}}));
  std::vector<PCBConnection*> c;
  for (PCBConnection* each = list->First(); each != nullptr; each = list->Next()) c.push_back(each);
  // The first connection with an end on the pin item of the id, either
  // end: pin 2 ends the first two, pin 4 only the last.
  const std::vector<std::pair<int, PCBConnection*>> found = {
      {1, c[0]}, {2, c[0]}, {3, c[1]}, {4, c[2]}, {5, nullptr}, {0, nullptr}};
  for (const auto& [id, want] : found) EXPECT_EQ(list->FindById(id), want) << id;

  // Drawn: those still to route on a layer that shows; none without a
  // canvas or once the layer is hidden.
  EXPECT_EQ(list->CountDrawable(&seams_.canvas), 3);
  c[1]->shown = 0;
  EXPECT_EQ(list->CountDrawable(&seams_.canvas), 2);
  EXPECT_EQ(list->CountDrawable(nullptr), 0);
  top_->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
  EXPECT_EQ(list->CountDrawable(&seams_.canvas), 0);
  top_->Flag(PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
  EXPECT_EQ(list->CountDrawable(&seams_.canvas), 2);

  // A connection carries no edit level of its own: each answers 0.
  EXPECT_EQ(list->AnyMemberAtEditLevel(0), 1);
  EXPECT_EQ(list->AnyMemberAtEditLevel(3), 0);

  // A yes/no operation: one connection answering it is enough.
  EXPECT_EQ(list->AnyMemberAnswers(&PCBConnection::IsSelected), 0);
  c[2]->SetSelected(1);
  EXPECT_EQ(list->AnyMemberAnswers(&PCBConnection::IsSelected), 1);
  EXPECT_EQ(list->AnyMemberAnswers(&PCBConnection::IsPicked), 0);
  EXPECT_EQ(list->AnyMemberAnswers(nullptr), 0);

  ConnectionIter empty;
  EXPECT_EQ(empty.FindById(1), nullptr);
  EXPECT_EQ(empty.CountDrawable(&seams_.canvas), 0);
  EXPECT_EQ(empty.AnyMemberAtEditLevel(0), 0);
  EXPECT_EQ(empty.AnyMemberAnswers(&PCBConnection::IsSelected), 0);
}

// --- Read ------------------------------------------------------------------------

TEST_F(ConnectionList, ReadTakesPinPairsAndChainsSinglePins) {
  AddTestComponent(design_, "U1", 1, {{"1", 11, 0, 0}, {"2", 12, 1, 0}});
  AddTestComponent(design_, "U2", 2, {{"3", 23, 2, 0}});
  AddTestComponent(design_, "U3", 3, {{"2", 32, 3, 0}});
  AddTestComponent(design_, "U4", 4, {{"1", 41, 4, 0}});
  struct Case {
    const char* text;    // the "+" block and the line after it
    int status;          // what Read answers in its status
    const char* next;    // the line answered ("<eof>": none)
    Pairs_t links;       // the connections made, as pin ids
    const char* report;  // what the first message begins with ("": none)
  };
  const Case cases[] = {
      // A two-pin line and the same two pins on lines of their own make
      // the same connection.
      {"+ U1.1 U2.3\n*end\n", 0, "*end", {{11, 23}}, ""},
      {"+ U1.1\n+ U2.3\n@seg x\n", 0, "@seg x", {{11, 23}}, ""},
      {"+ U1.1\n+ U2.3\n+ U3.2\n", 0, "<eof>", {{11, 23}, {23, 32}}, ""},
      // A single pin goes on from the first pin of a two-pin line.
      {"+ U1.1 U2.3\n+ U3.2\n", 0, "<eof>", {{11, 23}, {11, 32}}, ""},
      {"+ U3.2\n*end\n", BOARD_MSG_NET_SINGLE_PIN, "*end", {}, "Single pin net found during file readin:  GND"},
      {"+\n", BOARD_MSG_CONNECTION_SYNTAX, "+", {}, "+ : syntax error:  +"},
      {"+ U1.1 U2\n", BOARD_MSG_CONNECTION_SYNTAX, "+ U1.1 U2", {}, "+ : syntax error:  + U1.1 U2"},
      {"+ U1.1\n+\tU2.3\n", BOARD_MSG_CONNECTION_SYNTAX, "+\tU2.3", {}, "+ : syntax error:  +\tU2.3"},
      // A line without a token ends the block where it stands.
      {"+ U1.1 U2.3\n   \n+ U3.2\n", BOARD_MSG_END_OF_LINE, "   ", {{11, 23}},
       "Unexpected end of line during file readin"},
      // U4.1 is on another net already: the short ends the block.
      {"+ U1.1 U2.3\n+ U4.1 U3.2\n+ U1.2\n", BOARD_MSG_CONNECTION_SYNTAX, "+ U4.1 U3.2", {{11, 23}},
       "Net is shorted: U4.1"},
      {"+ U1.1 U9.1\n", BOARD_MSG_NET_PIN_MISSING, "+ U1.1 U9.1", {}, "Error during file readin U9.1"},
  };
  PCBNet owner;
  owner.SetName("GND");
  owner.SetNetId(5);
  kstv::testing::TestDir t;
  for (const Case& c : cases) {
    for (std::int32_t id : {11, 12, 23, 32, 41}) {
      PCBItem* pin = nullptr;
      ASSERT_EQ(design_.FindPinById(id, nullptr, &pin), 0);
      pin->SetNetId(id == 41 ? 9 : 0);
    }
    KeptBoardReports reports;
    t.write("work/in.tza", c.text);
    CManagedFile in(CPathName(t.win("work/in.tza").c_str()), "rb");
    char buffer[256];
    int code = 0;
    char* line = in.ReadLine(buffer, sizeof buffer, &code);
    PCBConnectionList list;
    int status = -1;
    char* next = list.Read(&ctx_, &design_, &in, line, sizeof buffer, &owner, &status);
    EXPECT_EQ(status, c.status) << c.text;
    EXPECT_EQ(next != nullptr ? std::string(next) : "<eof>", c.next) << c.text;
    EXPECT_EQ(Pairs(list), c.links) << c.text;
    if (*c.report == '\0') {
      EXPECT_TRUE(reports.client.Texts().empty()) << c.text;
    } else {
      ASSERT_FALSE(reports.client.Texts().empty()) << c.text;
      EXPECT_EQ(reports.client.Texts()[0].rfind(c.report, 0), 0u) << reports.client.Texts()[0];
    }
  }
}

}  // namespace connection_list_test
