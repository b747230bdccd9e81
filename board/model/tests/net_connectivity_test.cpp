// Node numbering of a net's copper and the sets over the node numbers.
// Small fixtures are numbered by hand from the numbering order (fills and
// their pieces, terminals, vias, then segment ends); the random nets are
// checked against the components networkx finds in a graph the test builds
// from the same geometry (net_connectivity_reference.py).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "board/model/connection.h"
#include "board/model/fill_piece.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net_connectivity.h"
#include "board/model/pad_shape.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/segment.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/via.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace net_connectivity_test {

constexpr std::uint32_t kAllBands = 0xFFFFFFFFu;

// An area fill as the numbering sees it: a layer, a node, pieces with
// nodes and touch lists, and a rectangle of copper.
class TestFill : public NetConnectivityFill {
 public:
  struct Piece {
    std::uint32_t node = 0;
    std::vector<std::uint32_t> touches;
  };
  PCBLayer* layer = nullptr;
  std::uint32_t node = 0;
  std::vector<Piece> pieces;
  PCBRect copper;  // left, top, right, bottom
  int refreshed = 0;

  void RefreshPieces(PCBCanvas*) override { ++refreshed; }
  std::uint32_t GetFillNode() const override { return node; }
  void SetFillNode(std::uint32_t n) override { node = n; }
  PCBLayer* GetFillLayer() const override { return layer; }
  int CountPieces() const override { return static_cast<int>(pieces.size()); }
  std::uint32_t GetPieceNode(int p) const override { return pieces[static_cast<std::size_t>(p)].node; }
  void SetPieceNode(int p, std::uint32_t n) override { pieces[static_cast<std::size_t>(p)].node = n; }
  // The pieces answer through the fill pieces' own operations.
  void RaisePieceNodes(std::uint32_t* highest) const override {
    for (const Piece& p : pieces) Real(p)->HighestNode(highest);
  }
  void JoinPieceTouches(NetConnectivity* sets) const override {
    for (const Piece& p : pieces) Real(p)->JoinTouches(sets, node);
  }
  int FillContainsPoint(const PCBPoint& point) const override {
    return point.x >= copper.left && point.x <= copper.right && point.y >= copper.bottom && point.y <= copper.top;
  }

 private:
  static std::unique_ptr<PCBFillPiece> Real(const Piece& p) {
    auto real = std::make_unique<PCBFillPiece>();
    real->node = p.node;
    for (std::uint32_t n : p.touches) real->touches.AddTail(new std::uint32_t(n));
    return real;
  }
};

// A net as the numbering sees it: its four lists and the terminals the
// design would give it.
class NetOwnerDouble : public NetConnectivityOwner {
 public:
  ConnectionIter connections;
  SegmentIter segments;
  ViaIter vias;
  std::vector<TestFill*> fills;
  std::vector<std::unique_ptr<PCBNetTerminal>> terminals;
  int collectFails = 0;
  int collected = 0;
  PCBCanvas* canvas = nullptr;

  ConnectionIter* GetConnections() override { return &connections; }
  SegmentIter* GetSegments() override { return &segments; }
  ViaIter* GetVias() override { return &vias; }
  int CountAreaFills() override { return static_cast<int>(fills.size()); }
  NetConnectivityFill* GetAreaFill(int i) override { return fills[static_cast<std::size_t>(i)]; }
  void SetConnectivityCanvas(PCBCanvas* c) override { canvas = c; }
  int CollectTerminals(PCBCanvas*, std::vector<PCBNetTerminal*>* out) override {
    ++collected;
    if (collectFails) return -1;
    for (auto& terminal : terminals) out->push_back(terminal.get());
    return 0;
  }

  PCBSegment* Segment(double x1, double y1, double x2, double y2, PCBLayer* layer) {
    auto* segment = new PCBSegment(x1, y1, x2, y2, 0.01, 0, layer);
    segment->xBandMask = segment->yBandMask = kAllBands;
    segments.AddOwned(segment);
    return segment;
  }
  PCBVia* Via(double x, double y, PCBLayer* start, PCBLayer* end) {
    auto* via = new PCBVia(x, y, 0, start, end, static_cast<std::int32_t>(vias.Count() + 1));
    via->SetStripMask(0, kAllBands);
    via->SetStripMask(1, kAllBands);
    vias.AddOwned(via);
    return via;
  }
  PCBNetTerminal* Terminal(double x, double y, PCBLayer* start, PCBLayer* end, std::int32_t pinId) {
    terminals.push_back(std::make_unique<PCBNetTerminal>(x, y, 0, "1", start, end, pinId, 0.0));
    PCBNetTerminal* terminal = terminals.back().get();
    terminal->SetStripMask(0, kAllBands);
    terminal->SetStripMask(1, kAllBands);
    return terminal;
  }
  PCBConnection* Connection(std::int32_t pin1, std::int32_t pin2) {
    auto* connection = new PCBConnection(0, 0, 1, pin1, 0, 0, 1, pin2, nullptr);
    connections.AddOwned(connection);
    return connection;
  }
};

std::uint32_t Start(const PCBSegment* s) { return s->tags[0]; }
std::uint32_t End(const PCBSegment* s) { return s->tags[1]; }
std::uint32_t Node(const PCBPadItem* pad) { return static_cast<std::uint32_t>(pad->GetNode()); }

class Connectivity : public ::testing::Test {
 protected:
  Connectivity() : table(0, 1) {
    // Three layers of orders 1 (top), 2 (inner) and 3 (bottom).
    layers[0] = table.FindByName("Component", 0);
    layers[1] = table.FindByName("SilkTop", 0);
    layers[2] = table.FindByName("Solder", 0);
    for (int i = 0; i < 3; ++i) layers[i]->SetOrder(i + 1);
    canvas = &seams.canvas;
  }
  void Number(NetOwnerDouble* owner) {
    NetConnectivity numbering;
    numbering.NumberNodes(canvas, owner);
  }

  BoardSeams seams;
  PCBLayerTable table;
  PCBLayer* layers[3] = {};
  PCBCanvas* canvas = nullptr;
};

TEST(PointsCoincide, BothDifferencesMustBeBelowTheTolerance) {
  struct {
    double ax, ay, bx, by;
    int coincide;
  } cases[] = {
      {0, 0, 0, 0, 1},
      {0, 0, 0.000005, 0.000005, 1},
      {1, 1, 1 - 0.0000099, 1 + 0.0000099, 1},
      {0, 0, 0.0000101, 0, 0},
      {0, 0, 0, -0.0000101, 0},
      {0, 0, 0.00002, 0, 0},
      {-3, 2, -3, 2.00002, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PointsCoincide(c.ax, c.ay, c.bx, c.by), c.coincide) << c.bx << " " << c.by;
    EXPECT_EQ(PointsCoincide(c.bx, c.by, c.ax, c.ay), c.coincide);
  }
}

TEST_F(Connectivity, SegmentEndsShareANodeOnlyWhenTheyCoincideOnOneLayerWithMeetingMasks) {
  struct {
    double dx, dy;
    std::uint32_t otherXMask;
    int share;
  } cases[] = {
      {0.000005, 0.000005, kAllBands, 1},
      {0.00002, 0, kAllBands, 0},
      {0, 0.00002, kAllBands, 0},
      // Band masks that share no bit never touch, however close the ends.
      {0, 0, 0x0000FFFFu, 1},
      {0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dx);
    NetOwnerDouble owner;
    PCBSegment* a = owner.Segment(0, 0, 1, 1, layers[0]);
    PCBSegment* b = owner.Segment(1 + c.dx, 1 + c.dy, 2, 0, layers[0]);
    b->xBandMask = c.otherXMask;
    Number(&owner);
    // a: 1, 2; b's start takes 2 when it coincides, else 3.
    EXPECT_EQ(Start(a), 1u);
    EXPECT_EQ(End(a), 2u);
    EXPECT_EQ(Start(b) == End(a), c.share == 1);
    NetConnectivity sets(&owner, NET_CONNECTIVITY_COPPER);
    EXPECT_EQ(sets.AreConnected(canvas, Start(a), End(b), 0), c.share);
  }
}

TEST_F(Connectivity, NumbersFillsTerminalsViasThenSegmentEndsInOrder) {
  NetOwnerDouble owner;
  TestFill fill;
  fill.layer = layers[0];
  fill.pieces.resize(2);
  fill.pieces[1].node = 40;  // already numbered: kept
  owner.fills.push_back(&fill);
  PCBNetTerminal* t1 = owner.Terminal(0, 0, layers[0], layers[2], 11);
  PCBNetTerminal* t2 = owner.Terminal(3, 0, layers[0], layers[0], 12);
  t1->MarkConnected(layers[1], 0);  // cleared by the numbering
  PCBVia* via = owner.Via(1, 0, layers[0], layers[2]);
  via->MarkConnected(layers[2], 1);
  PCBConnection* tied = owner.Connection(12, 11);
  PCBConnection* stray = owner.Connection(11, 99);  // pin 99 is no terminal of the net
  stray->node2 = 77;
  PCBSegment* toVia = owner.Segment(0, 0, 1, 0, layers[0]);
  PCBSegment* onward = owner.Segment(1, 0, 2, 0, layers[0]);
  PCBSegment* loose = owner.Segment(5, 5, 6, 6, layers[0]);
  PCBSegment* reversed = owner.Segment(3, 0, 2, 0, layers[0]);  // ends at onward's end
  Number(&owner);
  EXPECT_EQ(owner.canvas, canvas);
  EXPECT_EQ(fill.refreshed, 1);
  // fill 1, its first piece 2; terminals 3 and 4; the via 5.
  EXPECT_EQ(fill.node, 1u);
  EXPECT_EQ(fill.pieces[0].node, 2u);
  EXPECT_EQ(fill.pieces[1].node, 40u);
  EXPECT_EQ(Node(t1), 3u);
  EXPECT_EQ(Node(t2), 4u);
  EXPECT_EQ(Node(via), 5u);
  // Connection ends take their pins' nodes; an end whose pin is not
  // collected keeps its number.
  EXPECT_EQ(tied->node1, 4);
  EXPECT_EQ(tied->node2, 3);
  EXPECT_EQ(stray->node1, 3);
  EXPECT_EQ(stray->node2, 77);
  // toVia: terminal 3 to via 5; onward: via 5, then a new 6; loose: 7, 8;
  // reversed: terminal 4 at its start, onward's 6 at its end.
  EXPECT_EQ(Start(toVia), 3u);
  EXPECT_EQ(End(toVia), 5u);
  EXPECT_EQ(Start(onward), 5u);
  EXPECT_EQ(End(onward), 6u);
  EXPECT_EQ(Start(loose), 7u);
  EXPECT_EQ(End(loose), 8u);
  EXPECT_EQ(Start(reversed), 4u);
  EXPECT_EQ(End(reversed), 6u);
  // Contact marks: cleared, then set where a segment end lies on the pad,
  // in the second set on the segment's layer.
  EXPECT_EQ(t1->IsConnectedOn(layers[1], 0), 0);
  EXPECT_EQ(t1->IsConnectedOn(layers[0], 1), 1);
  EXPECT_EQ(t2->IsConnectedOn(layers[0], 1), 1);
  EXPECT_EQ(via->IsConnectedOn(layers[2], 1), 0);
  EXPECT_EQ(via->IsConnectedOn(layers[0], 1), 1);

  // Without a canvas nothing is numbered; when the terminals cannot be
  // collected none is numbered and no connection is tied.
  via->SetNode(0);
  NetConnectivity numbering;
  numbering.NumberNodes(nullptr, &owner);
  EXPECT_EQ(Node(via), 0u);
  owner.collectFails = 1;
  tied->node1 = 0;
  Number(&owner);
  EXPECT_EQ(Node(t1), 3u);  // left as it was
  EXPECT_EQ(tied->node1, 0);
  // The fill and its pieces kept their numbers, so the counter handed the
  // via the first one.
  EXPECT_EQ(Node(via), 1u);
}

TEST_F(Connectivity, LayersJoinOnlyThroughAPadWhoseSpanCoversBoth) {
  struct {
    int start, end;  // the via's layers (indices into layers); -1: no via
    int joined;
  } cases[] = {{-1, -1, 0}, {0, 2, 1}, {0, 1, 0}, {1, 2, 0}, {2, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    NetOwnerDouble owner;
    PCBSegment* up = owner.Segment(0, 0, 1, 1, layers[0]);
    PCBSegment* down = owner.Segment(1, 1, 2, 0, layers[2]);
    if (c.start >= 0) owner.Via(1, 1, layers[c.start], layers[c.end]);
    Number(&owner);
    NetConnectivity sets(&owner, NET_CONNECTIVITY_COPPER);
    EXPECT_EQ(sets.AreConnected(canvas, Start(up), End(down), 0), c.joined);
  }
  // A terminal spanning both layers joins them as a via does.
  NetOwnerDouble owner;
  PCBSegment* up = owner.Segment(0, 0, 1, 1, layers[0]);
  PCBSegment* down = owner.Segment(1, 1, 2, 0, layers[2]);
  owner.Terminal(1, 1, layers[0], layers[2], 5);
  Number(&owner);
  NetConnectivity sets(&owner, NET_CONNECTIVITY_COPPER);
  EXPECT_EQ(sets.AreConnected(canvas, Start(up), End(down), 0), 1);
}

TEST_F(Connectivity, AConnectionIsRoutedWhenSegmentsAndViasChainItsPins) {
  NetOwnerDouble owner;
  owner.Terminal(0, 0, layers[0], layers[0], 1);
  owner.Terminal(4, 0, layers[2], layers[2], 2);
  PCBConnection* connection = owner.Connection(1, 2);
  owner.Segment(0, 0, 2, 0, layers[0]);
  owner.Via(2, 0, layers[0], layers[2]);
  PCBSegment* last = owner.Segment(2, 0, 4, 0, layers[2]);
  Number(&owner);
  {
    NetConnectivity sets(&owner, NET_CONNECTIVITY_COPPER);
    EXPECT_EQ(sets.AreConnected(canvas, static_cast<std::uint32_t>(connection->node1),
                                static_cast<std::uint32_t>(connection->node2), 0),
              1);
  }
  // The sets are those of the first query: a new object sees the cut.
  last->x2 = 3.9;
  Number(&owner);
  NetConnectivity sets(&owner, NET_CONNECTIVITY_COPPER);
  EXPECT_EQ(sets.AreConnected(canvas, static_cast<std::uint32_t>(connection->node1),
                              static_cast<std::uint32_t>(connection->node2), 0),
            0);
}

TEST_F(Connectivity, InConnectionModeOnlyConnectionsJoin) {
  NetOwnerDouble owner;
  auto link = [&owner](std::int32_t a, std::int32_t b) {
    PCBConnection* c = owner.Connection(0, 0);
    c->node1 = a;
    c->node2 = b;
  };
  link(1, 2);
  link(2, 3);
  link(5, 4);
  // Copper would join 3 and 4; this mode does not look at it.
  PCBSegment* copper = owner.Segment(0, 0, 1, 0, layers[0]);
  copper->tags[0] = 3;
  copper->tags[1] = 4;
  NetConnectivity sets(&owner, NET_CONNECTIVITY_CONNECTIONS);
  EXPECT_EQ(sets.CountNodes(), 5u);
  EXPECT_EQ(sets.AreConnected(canvas, 1, 3, 0), 1);
  EXPECT_EQ(sets.AreConnected(canvas, 3, 2, 0), 1);
  EXPECT_EQ(sets.AreConnected(canvas, 4, 5, 0), 1);
  EXPECT_EQ(sets.AreConnected(canvas, 3, 4, 0), 0);
  EXPECT_EQ(owner.collected, 0);  // no terminals asked for
  // A number above the count is never joined and never connected.
  sets.Join(5, 6);
  EXPECT_EQ(sets.SameSet(6, 6), 0);
  EXPECT_EQ(sets.SameSet(5, 6), 0);
  EXPECT_EQ(sets.GetCount(), 5u);
}

TEST_F(Connectivity, TheSetsJoinLikeADisjointSetWithoutBalancing) {
  NetOwnerDouble owner;
  PCBConnection* c = owner.Connection(0, 0);
  c->node1 = 8;
  NetConnectivity sets(&owner, NET_CONNECTIVITY_CONNECTIONS);
  EXPECT_EQ(sets.Reset(), -1);  // no array yet
  EXPECT_EQ(sets.SameSet(1, 1), 0);
  sets.Build(canvas, 0);
  EXPECT_EQ(sets.IsBuilt(), 1);
  // Every number its own set; joins chain roots.
  for (std::uint32_t a = 1; a <= 8; ++a)
    for (std::uint32_t b = 1; b <= 8; ++b) EXPECT_EQ(sets.SameSet(a, b), a == b ? 1 : 0);
  sets.Join(1, 2);
  sets.Join(3, 4);
  sets.Join(2, 4);
  sets.Join(7, 7);
  EXPECT_EQ(sets.SameSet(1, 3), 1);
  EXPECT_EQ(sets.SameSet(4, 2), 1);
  EXPECT_EQ(sets.SameSet(1, 5), 0);
  EXPECT_EQ(sets.Reset(), 0);
  EXPECT_EQ(sets.IsBuilt(), 0);
  EXPECT_EQ(sets.SameSet(1, 3), 0);
  // Without an owner nothing is ever connected or built.
  NetConnectivity lone;
  EXPECT_EQ(lone.AreConnected(canvas, 0, 0, 0), 0);
  lone.Build(canvas, 0);
  EXPECT_EQ(lone.IsBuilt(), 0);
  // An empty net still builds once (count 1); node 0 answers unjoined.
  NetOwnerDouble empty;
  NetConnectivity none(&empty, NET_CONNECTIVITY_COPPER);
  EXPECT_EQ(none.AreConnected(canvas, 0, 0, 0), 0);
  EXPECT_EQ(none.IsBuilt(), 1);
  EXPECT_EQ(none.GetCount(), 1u);
}

TEST_F(Connectivity, NodeZeroIsJoinedToNothingThoughItsSlotIsAnOrdinaryRoot) {
  // A terminal never numbered (node 0) inside the fill, a numbered via
  // beside it, and a connection whose pins were never numbered.
  NetOwnerDouble owner;
  TestFill fill;
  fill.layer = layers[0];
  fill.copper = PCBRect{-1, 1, 1, -1};
  fill.node = 1;
  owner.fills.push_back(&fill);
  owner.Terminal(0.5, 0.5, layers[0], layers[0], 1);
  PCBVia* via = owner.Via(0, 0, layers[0], layers[0]);
  via->SetNode(2);
  PCBConnection* unnumbered = owner.Connection(7, 8);
  ASSERT_EQ(unnumbered->node1, 0);
  struct {
    int mode;
    int fillReachesVia;
  } cases[] = {{NET_CONNECTIVITY_COPPER, 0}, {NET_CONNECTIVITY_CONNECTIONS, 0}, {NET_CONNECTIVITY_FILL_DIRECT, 1}};
  for (const auto& c : cases) {
    NetConnectivity sets(&owner, c.mode);
    EXPECT_EQ(sets.AreConnected(canvas, 0, 0, 0), 0) << c.mode;
    EXPECT_EQ(sets.IsBuilt(), 1) << c.mode;
    EXPECT_EQ(sets.AreConnected(canvas, 0, 1, 0), 0) << c.mode;
    EXPECT_EQ(sets.AreConnected(canvas, 1, 0, 0), 0) << c.mode;
    EXPECT_EQ(sets.AreConnected(canvas, 1, 2, 0), c.fillReachesVia) << c.mode;
    // The sets themselves keep slot 0 as an ordinary entry: direct mode
    // joined the unnumbered terminal's 0 to the fill.
    EXPECT_EQ(sets.SameSet(0, 0), 1) << c.mode;
    EXPECT_EQ(sets.SameSet(0, 1), c.fillReachesVia) << c.mode;
    // Ends without a node are reached by nothing.
    EXPECT_EQ(sets.TouchesNone(canvas, 1, &owner.connections), 1) << c.mode;
  }
}

TEST_F(Connectivity, SelectedCopperIsLeftOutWhenTheFirstQueryAsks) {
  NetOwnerDouble owner;
  TestFill fill;
  fill.layer = layers[0];
  fill.copper = PCBRect{-1, 1, 1, -1};
  owner.fills.push_back(&fill);
  PCBNetTerminal* pin = owner.Terminal(0.5, 0.5, layers[0], layers[0], 1);
  PCBVia* inFill = owner.Via(0, 0, layers[0], layers[2]);
  PCBSegment* a = owner.Segment(2, 0, 3, 0, layers[0]);
  PCBSegment* b = owner.Segment(3, 0, 4, 0, layers[0]);
  Number(&owner);
  b->SetSelected(1);
  inFill->SetSelected(1);
  {
    NetConnectivity sets(&owner, NET_CONNECTIVITY_FILL_DIRECT);
    EXPECT_EQ(sets.AreConnected(canvas, Start(b), End(b), 1), 0);
    EXPECT_EQ(sets.AreConnected(canvas, Start(a), End(a), 0), 1);
    // The first query's flag holds: later ones do not rebuild.
    EXPECT_EQ(sets.AreConnected(canvas, Start(b), End(b), 0), 0);
    EXPECT_EQ(sets.AreConnected(canvas, fill.node, Node(inFill), 0), 0);
    EXPECT_EQ(sets.AreConnected(canvas, fill.node, Node(pin), 0), 0);
    EXPECT_EQ(owner.collected, 1);  // only the numbering collected terminals
  }
  EXPECT_EQ(inFill->IsConnectedOn(layers[0], 0), 0);
  EXPECT_EQ(pin->IsConnectedOn(layers[0], 0), 0);
  NetConnectivity sets(&owner, NET_CONNECTIVITY_FILL_DIRECT);
  EXPECT_EQ(sets.AreConnected(canvas, Start(b), End(b), 0), 1);
  EXPECT_EQ(sets.AreConnected(canvas, fill.node, Node(inFill), 0), 1);
  EXPECT_EQ(sets.AreConnected(canvas, fill.node, Node(pin), 0), 1);
  EXPECT_EQ(inFill->IsConnectedOn(layers[0], 0), 1);
  EXPECT_EQ(pin->IsConnectedOn(layers[0], 0), 1);
}

TEST_F(Connectivity, FillsJoinThroughTheirPiecesTouchListsOrDirectly) {
  NetOwnerDouble owner;
  TestFill fill;
  fill.layer = layers[1];
  fill.copper = PCBRect{-1, 1, 1, -1};
  fill.pieces.resize(2);
  owner.fills.push_back(&fill);
  PCBVia* through = owner.Via(0, 0, layers[0], layers[2]);   // spans the fill's layer, inside
  PCBVia* outside = owner.Via(5, 0, layers[0], layers[2]);   // spans it, outside
  PCBVia* above = owner.Via(0.5, 0, layers[0], layers[0]);   // inside, but not on its layer
  PCBSegment* stub = owner.Segment(5, 0, 6, 0, layers[0]);
  Number(&owner);
  // fill 1, pieces 2 and 3, vias 4, 5, 6; the stub 5 and 7.
  ASSERT_EQ(fill.node, 1u);
  ASSERT_EQ(Node(through), 4u);
  ASSERT_EQ(Start(stub), 5u);
  fill.pieces[0].touches = {4, 5};
  fill.pieces[1].node = 0;
  fill.pieces[1].touches = {7};
  {
    NetConnectivity sets(&owner, NET_CONNECTIVITY_COPPER);
    EXPECT_EQ(sets.AreConnected(canvas, 2, Node(through), 0), 1);
    EXPECT_EQ(sets.AreConnected(canvas, Node(through), Node(outside), 0), 1);
    // The piece without a node was numbered past the others (8) before
    // the joins; it reaches piece 2 through 7, the stub and 5.
    EXPECT_EQ(fill.pieces[1].node, 8u);
    EXPECT_EQ(sets.GetCount(), 9u);
    EXPECT_EQ(sets.AreConnected(canvas, 8, 2, 0), 1);
    // The fill's own node stands only for pieces without one.
    EXPECT_EQ(sets.AreConnected(canvas, 1, 2, 0), 0);
    EXPECT_EQ(sets.AreConnected(canvas, Node(above), 2, 0), 0);
  }
  EXPECT_EQ(through->IsConnectedOn(layers[1], 0), 1);
  EXPECT_EQ(outside->IsConnectedOn(layers[1], 0), 0);
  EXPECT_EQ(above->IsConnectedOn(layers[1], 0), 0);
  EXPECT_EQ(above->IsConnectedOn(layers[0], 0), 0);
  // Direct mode joins what the fill contains to the fill's node and leaves
  // the touch lists alone.
  NetConnectivity direct(&owner, NET_CONNECTIVITY_FILL_DIRECT);
  EXPECT_EQ(direct.AreConnected(canvas, 1, Node(through), 0), 1);
  EXPECT_EQ(direct.AreConnected(canvas, 2, Node(through), 0), 0);
  EXPECT_EQ(direct.AreConnected(canvas, Node(through), Node(outside), 0), 0);
}

TEST_F(Connectivity, AFillReachesAPadThroughItsOutlineOnTheFillsLayer) {
  // The fill's copper begins right of each via's centre; the pad's outline
  // on the top layer reaches it or not.
  PCBDesign design;
  seams.canvas.design = &design;
  struct {
    int shape;
    double width, height;
    int reached;
  } cases[] = {
      {PCB_PAD_ROUND, 0.06, 0.06, 1},   // its circle's point at 0 degrees: (0.03, 0)
      {PCB_PAD_ROUND, 0.03, 0.03, 0},   // (0.015, 0) stays outside
      {PCB_PAD_OVAL, 0.08, 0.02, 1},    // the outline's corners at x 0.04
      {PCB_PAD_OVAL, 0.05, 0.02, 0},    // at x 0.025
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    PCBPadstack padstack("P");
    auto pad = std::make_unique<PCBPadShape>();
    pad->SetLayerName("Component");
    pad->layerKind.Set(PCB_KIND_TOP);
    pad->shape.Set(c.shape);
    pad->width = c.width;
    pad->height = c.height;
    padstack.AddPad(std::move(pad));
    NetOwnerDouble owner;
    TestFill fill;
    fill.layer = layers[0];
    fill.copper = PCBRect{0.028, 1, 1, -1};
    owner.fills.push_back(&fill);
    PCBVia* via = owner.Via(0, 0, layers[0], layers[2]);
    via->SetPadstackDef(&padstack);
    Number(&owner);
    NetConnectivity sets(&owner, NET_CONNECTIVITY_FILL_DIRECT);
    EXPECT_EQ(sets.AreConnected(canvas, fill.node, Node(via), 0), c.reached);
    EXPECT_EQ(via->IsConnectedOn(layers[0], 0), c.reached);
  }
  seams.canvas.design = nullptr;
}

TEST_F(Connectivity, CountingNumbersFillsAndPiecesStillWithoutOne) {
  NetOwnerDouble owner;
  TestFill fill;
  fill.layer = layers[0];
  fill.pieces.resize(2);
  fill.pieces[0].node = 3;
  fill.pieces[0].touches = {9};
  owner.fills.push_back(&fill);
  PCBSegment* s = owner.Segment(0, 0, 1, 0, layers[0]);
  s->tags[0] = 4;
  s->tags[1] = 6;
  NetConnectivity sets(&owner, NET_CONNECTIVITY_COPPER);
  // The highest is the 9 of the touch list; the fill takes 10, its second
  // piece 11, and 12 is the first number not handed out.
  EXPECT_EQ(sets.CountNodes(), 12u);
  EXPECT_EQ(fill.node, 10u);
  EXPECT_EQ(fill.pieces[1].node, 11u);
  EXPECT_EQ(fill.pieces[0].node, 3u);
}

TEST_F(Connectivity, StrayCopperTouchesNoConnectionEnd) {
  NetOwnerDouble owner;
  owner.Terminal(0, 0, layers[0], layers[0], 1);
  owner.Terminal(2, 0, layers[0], layers[0], 2);
  owner.Connection(1, 2);
  PCBSegment* routed = owner.Segment(0, 0, 1, 0, layers[0]);
  PCBSegment* stray = owner.Segment(5, 5, 6, 6, layers[0]);
  Number(&owner);
  NetConnectivity sets(&owner, NET_CONNECTIVITY_FILL_DIRECT);
  EXPECT_EQ(sets.TouchesNone(canvas, End(routed), &owner.connections), 0);
  EXPECT_EQ(sets.TouchesNone(canvas, End(stray), &owner.connections), 1);
  EXPECT_EQ(sets.TouchesNone(canvas, 0, &owner.connections), 0);
  EXPECT_EQ(sets.TouchesNone(canvas, End(stray), nullptr), 0);
  ConnectionIter none;
  EXPECT_EQ(sets.TouchesNone(canvas, End(routed), &none), 1);
}

// --- the walk as written, for exact numbers -------------------------------------

// The segment-end numbering step by step as the walk over the lists reads
// (pads then earlier segments, first match wins, a pad may overwrite a start
// already taken while the end is open), over copies of the items' points;
// the numbering's answers must equal it number for number.
struct WalkPad {
  double x, y;
  int low, high;  // orders; low -1: no layers
  std::uint32_t xMask, yMask, node;
};
struct WalkSegment {
  double x1, y1, x2, y2;
  int order;
  std::uint32_t xMask, yMask, start = 0, end = 0;
};

void WalkNumbers(const std::vector<WalkPad>& terminals, const std::vector<WalkPad>& vias,
                 std::vector<WalkSegment>* segments, std::uint32_t next) {
  auto meets = [](const WalkSegment& s, const WalkPad& p) { return (s.xMask & p.xMask) && (s.yMask & p.yMask); };
  auto pads = [&](WalkSegment& s, const std::vector<WalkPad>& list) {
    for (const WalkPad& p : list) {
      if (s.start != 0 && s.end != 0) break;
      if (p.low < 0) break;
      if (!(p.low <= s.order && s.order <= p.high) || !meets(s, p)) continue;
      if (PointsCoincide(p.x, p.y, s.x1, s.y1))
        s.start = p.node;
      else if (PointsCoincide(p.x, p.y, s.x2, s.y2))
        s.end = p.node;
    }
  };
  for (std::size_t i = 0; i < segments->size(); ++i) {
    WalkSegment& s = (*segments)[i];
    pads(s, terminals);
    pads(s, vias);
    for (std::size_t j = 0; j < segments->size() && (s.start == 0 || s.end == 0); ++j) {
      const WalkSegment& o = (*segments)[j];
      if (j == i || o.order != s.order || !((s.xMask & o.xMask) && (s.yMask & o.yMask))) continue;
      for (auto [open, x, y] : {std::tuple<std::uint32_t*, double, double>{&s.start, s.x1, s.y1},
                                std::tuple<std::uint32_t*, double, double>{&s.end, s.x2, s.y2}}) {
        if (*open != 0) continue;
        if (o.start != 0 && PointsCoincide(x, y, o.x1, o.y1))
          *open = o.start;
        else if (o.end != 0 && PointsCoincide(x, y, o.x2, o.y2))
          *open = o.end;
      }
    }
    if (s.start == 0) s.start = next++;
    if (s.end == 0) s.end = next++;
  }
}

TEST_F(Connectivity, NumbersEqualTheWalkOverTheListsOnCrowdedNets) {
  std::mt19937 rng(27115);
  auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  auto jitter = [&rng]() { return std::uniform_real_distribution<double>(-0.000008, 0.000008)(rng); };
  // Few grid points, so pads share spots, ends pile up and the jitter
  // makes some copies of one point coincide and others not.
  auto coordinate = [&]() { return 0.1 * pick(3) + jitter(); };
  auto mask = [&]() { return pick(4) == 0 ? 0x0Fu : 0xF0u | (pick(2) ? 0x0Fu : 0u); };
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    NetOwnerDouble owner;
    std::vector<WalkPad> terminals, vias;
    std::vector<WalkSegment> segments;
    const int pads = 2 + pick(8);
    for (int i = 0; i < pads; ++i) {
      WalkPad p{coordinate(), coordinate(), pick(3), 0, mask(), mask(), 0};
      p.high = p.low + pick(3 - p.low);
      const bool layerless = pick(10) == 0;
      PCBLayer* start = layerless ? nullptr : layers[p.low];
      PCBPadItem* pad = nullptr;
      if (i % 2 == 0) {
        pad = owner.Terminal(p.x, p.y, start, layers[p.high], i + 1);
      } else {
        pad = owner.Via(p.x, p.y, start, layers[p.high]);
      }
      pad->SetStripMask(0, p.xMask);
      pad->SetStripMask(1, p.yMask);
      if (layerless) p.low = -1;
      (i % 2 == 0 ? terminals : vias).push_back(p);
    }
    const int count = 5 + pick(30);
    for (int i = 0; i < count; ++i) {
      WalkSegment w{coordinate(), coordinate(), coordinate(), coordinate(), pick(3), mask(), mask()};
      PCBSegment* s = owner.Segment(w.x1, w.y1, w.x2, w.y2, layers[w.order]);
      s->xBandMask = w.xMask;
      s->yBandMask = w.yMask;
      segments.push_back(w);
    }
    Number(&owner);
    // Pads took 1.. in the order terminals, vias.
    std::uint32_t next = 1;
    for (WalkPad& p : terminals) p.node = next++;
    for (WalkPad& p : vias) p.node = next++;
    for (WalkPad& p : terminals) p.low += p.low >= 0 ? 1 : 0, p.high += 1;
    for (WalkPad& p : vias) p.low += p.low >= 0 ? 1 : 0, p.high += 1;
    for (WalkSegment& w : segments) w.order += 1;
    WalkNumbers(terminals, vias, &segments, next);
    std::size_t i = 0;
    for (PCBSegment* s = owner.segments.First(); s != nullptr; s = owner.segments.Next(), ++i) {
      EXPECT_EQ(Start(s), segments[i].start) << i;
      EXPECT_EQ(End(s), segments[i].end) << i;
    }
  }
}

// --- against networkx ------------------------------------------------------------

std::string Num(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// The piece networkx gives every graph node of the cases (see
// net_connectivity_reference.py for the lines and the edges' rule).
void ReferencePieces(const std::string& cases, std::map<std::string, std::string>* piece) {
  kstv::testing::TestDir dir;
  dir.write("work/net.txt", cases);
  const std::string script = kstv::testing::SourceDir() + "/board/model/tests/net_connectivity_reference.py";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", script, dir.host("work/net.txt")}, &out, true), 0)
      << out.substr(0, 2000);
  std::istringstream lines(out);
  std::string node, label;
  while (lines >> node >> label) (*piece)[node] = label;
}

TEST_F(Connectivity, RandomNetsAgreeWithTheComponentsOfNetworkx) {
  ASSERT_TRUE(kstv::testing::PythonHasModule("networkx")) << "python3-networkx is not installed";
  std::mt19937 rng(105115);
  auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  // Points on a coarse grid, each copy moved by less than half the
  // tolerance, so that copies of one grid point coincide and others never.
  auto jitter = [&rng]() { return std::uniform_real_distribution<double>(-0.000004, 0.000004)(rng); };
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    NetOwnerDouble owner;
    std::ostringstream cases;
    // The names of the graph's nodes and the node numbers they get.
    std::vector<std::pair<std::string, std::function<std::uint32_t()>>> names;
    const int grid = 7;
    std::vector<int> padAt(grid * grid, 0);
    auto spot = [&](int cell, double* x, double* y) {
      *x = 0.1 * (cell % grid) + jitter();
      *y = 0.1 * (cell / grid) + jitter();
    };
    // Pads at distinct grid points (two pads on one spot are not a net's
    // shape; the numbering gives a segment end the first one only).
    const int pads = 8 + pick(8);
    for (int i = 0; i < pads; ++i) {
      int cell = pick(grid * grid);
      while (padAt[static_cast<std::size_t>(cell)]) cell = pick(grid * grid);
      padAt[static_cast<std::size_t>(cell)] = 1;
      double x, y;
      spot(cell, &x, &y);
      int low = pick(3);
      int high = pick(3);
      if (low > high) std::swap(low, high);
      const std::string name = "p" + std::to_string(i);
      cases << "pad " << name << " " << Num(x) << " " << Num(y) << " " << low + 1 << " " << high + 1 << "\n";
      PCBPadItem* pad = nullptr;
      if (i % 2 == 0)
        pad = owner.Via(x, y, layers[low], layers[high]);
      else
        pad = owner.Terminal(x, y, layers[low], layers[high], 100 + i);
      names.emplace_back(name, [pad]() { return Node(pad); });
    }
    const int segments = 30 + pick(40);
    for (int i = 0; i < segments; ++i) {
      const int cellA = pick(grid * grid);
      const int cellB = pick(grid * grid);
      double x1, y1, x2, y2;
      spot(cellA, &x1, &y1);
      spot(cellB, &x2, &y2);
      const int layer = pick(3);
      PCBSegment* s = owner.Segment(x1, y1, x2, y2, layers[layer]);
      const std::string name = "s" + std::to_string(i);
      cases << "seg " << name << " " << layer + 1 << " " << Num(x1) << " " << Num(y1) << " " << Num(x2) << " "
            << Num(y2) << "\n";
      names.emplace_back(name + "a", [s]() { return Start(s); });
      names.emplace_back(name + "b", [s]() { return End(s); });
    }
    Number(&owner);

    std::map<std::string, std::string> piece;
    ASSERT_NO_FATAL_FAILURE(ReferencePieces(cases.str(), &piece));
    ASSERT_EQ(piece.size(), names.size());

    NetConnectivity sets(&owner, NET_CONNECTIVITY_COPPER);
    int joinedPairs = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
      for (std::size_t j = i + 1; j < names.size(); ++j) {
        const bool together = piece[names[i].first] == piece[names[j].first];
        joinedPairs += together;
        ASSERT_EQ(sets.AreConnected(canvas, names[i].second(), names[j].second(), 0), together ? 1 : 0)
            << names[i].first << " " << names[j].first;
      }
    }
    // The nets are neither all one piece nor all apart.
    EXPECT_GT(joinedPairs, 0);
    EXPECT_LT(joinedPairs, static_cast<int>(names.size() * (names.size() - 1) / 2));
  }
}


// Many small nets on two layers, all numbered and answered one by one and
// checked against one networkx run over the same geometry. Every point is
// a grid spot moved by one of four offsets: none, (0.000005, 0.000005),
// (0.00002, 0) and (0, 0.00002); the first two coincide (both differences
// below 0.00001), every other pair lies 0.000015 or more apart in x or y.
TEST_F(Connectivity, FiveHundredNetsOnTwoLayersAgreeWithNetworkx) {
  ASSERT_TRUE(kstv::testing::PythonHasModule("networkx")) << "python3-networkx is not installed";
  std::mt19937 rng(27115500);
  auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const double offsets[4][2] = {{0, 0}, {0.000005, 0.000005}, {0.00002, 0}, {0, 0.00002}};
  // The point classes that coincide: offsets 0 and 1 are one.
  auto pointClass = [](int offset) { return offset == 0 ? 1 : offset; };
  const int grid = 4;
  PCBLayer* two[2] = {layers[0], layers[2]};
  struct Net {
    std::unique_ptr<NetOwnerDouble> owner;
    std::vector<std::pair<std::string, PCBPadItem*>> pads;
  };
  std::vector<Net> nets(500);
  std::ostringstream cases;
  int closeShared = 0;
  for (std::size_t n = 0; n < nets.size(); ++n) {
    Net& net = nets[n];
    net.owner = std::make_unique<NetOwnerDouble>();
    if (n > 0) cases << "net\n";
    auto point = [&](int spot, int offset, double* x, double* y) {
      *x = 0.1 * (spot % grid) + offsets[offset][0];
      *y = 0.1 * (spot / grid) + offsets[offset][1];
    };
    // One pad at most per spot and point class: a segment end meeting two
    // pads takes the first one's number only, which is no net's shape.
    std::vector<int> taken(static_cast<std::size_t>(grid * grid * 4), 0);
    std::vector<int> padSpots;
    const int pads = 3 + pick(8);
    for (int i = 0; i < pads; ++i) {
      int spot = pick(grid * grid);
      int offset = pick(4);
      while (taken[static_cast<std::size_t>(spot * 4 + pointClass(offset))]) spot = pick(grid * grid), offset = pick(4);
      taken[static_cast<std::size_t>(spot * 4 + pointClass(offset))] = 1;
      padSpots.push_back(spot);
      double x, y;
      point(spot, offset, &x, &y);
      // Spans: top only, bottom only, or through.
      const int span = pick(3);
      const int low = span == 1 ? 1 : 0;
      const int high = span == 0 ? 0 : 1;
      const std::string name = "n" + std::to_string(n) + "p" + std::to_string(i);
      cases << "pad " << name << " " << Num(x) << " " << Num(y) << " " << low + 1 << " " << high + 1 << "\n";
      PCBPadItem* pad = i % 3 == 0 ? static_cast<PCBPadItem*>(net.owner->Via(x, y, two[low], two[high]))
                                   : net.owner->Terminal(x, y, two[low], two[high], 100 + i);
      net.pads.emplace_back(name, pad);
    }
    const int segments = 4 + pick(20);
    for (int i = 0; i < segments; ++i) {
      double x1, y1, x2, y2;
      const int offsetA = pick(4);
      const int offsetB = pick(4);
      closeShared += offsetA == 1 || offsetB == 1;
      // Most ends go to a pad's spot, where the offset decides whether
      // they meet it.
      auto spot = [&]() {
        return pick(3) ? padSpots[static_cast<std::size_t>(pick(static_cast<int>(padSpots.size())))]
                       : pick(grid * grid);
      };
      point(spot(), offsetA, &x1, &y1);
      point(spot(), offsetB, &x2, &y2);
      const int layer = pick(2);
      net.owner->Segment(x1, y1, x2, y2, two[layer]);
      cases << "seg n" << n << "s" << i << " " << layer + 1 << " " << Num(x1) << " " << Num(y1) << " " << Num(x2)
            << " " << Num(y2) << "\n";
    }
    Number(net.owner.get());
  }
  std::map<std::string, std::string> piece;
  ASSERT_NO_FATAL_FAILURE(ReferencePieces(cases.str(), &piece));
  int joined = 0, apart = 0;
  for (Net& net : nets) {
    NetConnectivity sets(net.owner.get(), NET_CONNECTIVITY_COPPER);
    for (std::size_t i = 0; i < net.pads.size(); ++i)
      for (std::size_t j = i + 1; j < net.pads.size(); ++j) {
        ASSERT_EQ(piece.count(net.pads[i].first), 1u) << net.pads[i].first;
        const bool together = piece[net.pads[i].first] == piece[net.pads[j].first];
        (together ? joined : apart) += 1;
        ASSERT_EQ(sets.AreConnected(canvas, Node(net.pads[i].second), Node(net.pads[j].second), 0), together ? 1 : 0)
            << net.pads[i].first << " " << net.pads[j].first;
      }
  }
  // Both answers occur often, and many ends lie on the moved copy of a point.
  EXPECT_GT(joined, 500);
  EXPECT_GT(apart, 500);
  EXPECT_GT(closeShared, 500);
}

}  // namespace net_connectivity_test
