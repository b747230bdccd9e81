// A net's connections drawn by their routed state (routed plainly,
// unrouted highlighted or plainly) and the pins they end on entered into
// a pin set. Expected lines and sets are worked out by hand from the
// fixture's connections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/model/connection.h"
#include "board/model/connection_list.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin_set.h"
#include "board/model/tests/support/board_seams.h"

namespace connection_draw_test {

// Each line with the highlight state the canvas was in when it came.
class HighlightCanvas : public RecordingCanvas {
 public:
  int DrawLine(double x1, double y1, double x2, double y2) override {
    lines.push_back(std::string(highlightOnly ? "lit " : "plain ") + std::to_string(static_cast<int>(y1)));
    return RecordingCanvas::DrawLine(x1, y1, x2, y2);
  }
  std::vector<std::string> lines;
};

class ConnectionDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    top_ = table_.FindByName("Component", 0);
    bottom_ = table_.FindByName("Solder", 0);
    table_.SetCurrent(top_);
    design_.SetLayerTable(&table_);
    ctx_.design = &design_;
    ctx_.layers = &table_;
    // Lines at y = 0 .. 3, each from x 0 to 1: 0 unrouted, 1 routed, 2
    // unrouted, 3 routed on the bottom layer.
    const int routed[] = {0, 1, 0, 1};
    for (int y = 0; y < 4; ++y) {
      auto* c = new PCBConnection(0, y, 1, 10 + y, 1, y, 2, 20 + y, &ctx_);
      c->shown = routed[y] ? 0 : 1;
      if (y == 3) c->layer = bottom_;
      list_.AddOwned(c);
    }
  }
  HighlightCanvas canvas_;
  PCBLayerTable table_{0, 1};
  PCBDesign design_;
  PCBItemContext ctx_;
  ConnectionIter list_;
  PCBLayer* top_ = nullptr;
  PCBLayer* bottom_ = nullptr;
};

TEST_F(ConnectionDraw, RoutedPlainlyUnroutedHighlightedOrPlainlyAndTheHighlightStateKept) {
  struct Case {
    const char* what;
    int highlightBefore;
    bool bottomShown;
    int (*draw)(ConnectionIter*, PCBCanvas*);
    int drawn;
    std::vector<std::string> lines;
  };
  auto routed = [](ConnectionIter* l, PCBCanvas* c) { return l->DrawRouted(c); };
  auto unrouted = [](ConnectionIter* l, PCBCanvas* c) { return l->DrawUnrouted(c, 0); };
  auto unroutedPlain = [](ConnectionIter* l, PCBCanvas* c) { return l->DrawUnrouted(c, 1); };
  const Case cases[] = {
      {"routed", 0, true, routed, 2, {"plain 1", "plain 3"}},
      {"routed, bottom hidden", 0, false, routed, 1, {"plain 1"}},
      {"routed, canvas highlighting", 1, true, routed, 2, {"plain 1", "plain 3"}},
      {"unrouted", 0, true, unrouted, 2, {"lit 0", "lit 2"}},
      {"unrouted plainly", 1, true, unroutedPlain, 2, {"plain 0", "plain 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    canvas_.lines.clear();
    canvas_.highlightOnly = c.highlightBefore;
    bottom_->Flag(c.bottomShown ? PCB_LAYER_SET : PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
    EXPECT_EQ(c.draw(&list_, &canvas_), c.drawn);
    EXPECT_EQ(canvas_.lines, c.lines);
    EXPECT_EQ(canvas_.highlightOnly, c.highlightBefore);
  }
  EXPECT_EQ(list_.DrawRouted(nullptr), 0);
  EXPECT_EQ(list_.DrawUnrouted(nullptr, 0), 0);
}

TEST_F(ConnectionDraw, TheNetForwardsToItsList) {
  PCBNet net;
  EXPECT_EQ(net.DrawRoutedConnections(&canvas_), 0);  // no connections
  net.AddConnection(new PCBConnection(0, 5, 1, 1, 1, 5, 2, 2, &ctx_));
  auto* routed = new PCBConnection(0, 6, 1, 1, 1, 6, 2, 3, &ctx_);
  routed->shown = 0;
  net.AddConnection(routed);
  EXPECT_EQ(net.DrawRoutedConnections(&canvas_), 1);
  EXPECT_EQ(net.DrawUnroutedConnections(&canvas_, 0), 1);
  EXPECT_EQ(canvas_.lines, (std::vector<std::string>{"plain 6", "lit 5"}));
  PCBPinSet pins;
  net.RegisterEndPins(&pins);
  EXPECT_EQ(pins.Count(), 3);  // 1, 2, 3
}

// Pins 10..13 and 20..23 from the fixture; the second end of the line at
// y 1 and the first of the one at y 2 are selected. A pin entered twice
// keeps its first place and gathers both flags.
TEST_F(ConnectionDraw, EndPinsEnterOnceEachWithTheirEndsSelectedBit) {
  auto* shared = new PCBConnection(0, 9, 1, 21, 1, 9, 2, 10, &ctx_);
  list_.AddOwned(shared);
  int y = 0;
  for (PCBConnection* c = list_.First(); c != nullptr; c = list_.Next(), ++y) {
    if (y == 1) c->end2Flags |= PCB_SELECTED;
    if (y == 2) c->end1Flags |= PCB_SELECTED;
  }
  PCBPinSet pins;
  list_.RegisterEndPins(&pins);
  std::vector<std::int32_t> ids;
  for (const PCBPinSet::Entry& e : pins.Entries()) ids.push_back(e.pinId);
  EXPECT_EQ(ids, (std::vector<std::int32_t>{10, 20, 11, 21, 12, 22, 13, 23}));
  struct Want {
    std::int32_t id;
    std::uint32_t flags;
  };
  for (const Want& w : {Want{10, 0}, Want{21, PCB_SELECTED}, Want{12, PCB_SELECTED}, Want{22, 0}}) {
    const PCBPinSet::Entry* e = pins.Find(w.id);
    ASSERT_NE(e, nullptr) << w.id;
    EXPECT_EQ(e->flags, w.flags) << w.id;
  }
  EXPECT_EQ(pins.Find(99), nullptr);
  list_.RegisterEndPins(nullptr);  // nothing to enter into
}

TEST(PinSet, APinEnteredAgainKeepsItsPlaceAndTakesTheNewFlagsAndItem) {
  PCBPinSet pins;
  PCBConnection item;
  EXPECT_EQ(pins.Enter(5, nullptr, 0x1), 1);
  EXPECT_EQ(pins.Enter(7, nullptr, 0), 1);
  EXPECT_EQ(pins.Enter(5, &item, 0x800), 0);
  ASSERT_EQ(pins.Count(), 2);
  EXPECT_EQ(pins.Entries()[0].pinId, 5);
  EXPECT_EQ(pins.Entries()[0].flags, 0x801u);
  EXPECT_EQ(pins.Entries()[0].pin, &item);
  EXPECT_EQ(pins.Enter(5, nullptr, 0), 0);
  EXPECT_EQ(pins.Find(5)->pin, &item);  // a later null item does not clear it
}

}  // namespace connection_draw_test
