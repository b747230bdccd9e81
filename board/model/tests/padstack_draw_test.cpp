// The pad a pin or via shows on an output: which layer of the output's set
// it is drawn on, with which definition, size, hole and spokes.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "board/model/drc_rules.h"
#include "board/model/layer_table.h"
#include "board/model/pad_item.h"
#include "board/model/pad_shape.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/tests/support/output_canvas.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace padstack_draw_test {

// A pad whose solder mask is closed over it on both sides.
class CoveredPad : public PCBPadItem {
 public:
  using PCBPadItem::PCBPadItem;
  int HasMaskOpeningTop() override { return 0; }
  int HasMaskOpeningBottom() override { return 0; }
};

class PadstackDraw : public ::testing::Test {
 protected:
  PadstackDraw() : table_(0, 1) {
    ctx_.layers = &table_;
    ctx_.design = &design_;
    ctx_.canvas = &canvas_;
    dir_.write("work/layers.tza",
               "*Layers\n@layer [Top] Top SD-- 1 2 3\n@layer [UserLayer] Inner1 SD-- 4 5 6\n"
               "@layer [Bottom] Bottom SD-- 7 8 9\n");
    CManagedFile file(CPathName(dir_.win("work/layers.tza").c_str()), "rb");
    char line[256];
    int code = 0, status = 0;
    table_.ReadSection(&ctx_, &file, file.ReadLine(line, sizeof line, &code), sizeof line, &status);
    EXPECT_EQ(status, 0);
    table_.Renumber();
    table_.RebuildDisplayOrder(0);
    // The design's floor for pad clearances lies above the template's own
    // clearance and below the bottom pad's.
    design_.SetDefaultClearance(0.012);

    padstack_.padTemplate.shape.Set(PCB_PAD_ROUND);
    padstack_.padTemplate.width = padstack_.padTemplate.height = 0.06;
    padstack_.padTemplate.clearance = 0.01;
    padstack_.padTemplate.spokeWidth = 0.01;
    padstack_.drillDiameter = 0.03;
    padstack_.solderSwell = 0.004;
    padstack_.pasteShrink = 0.003;
    AddPad("[Top]", PCB_KIND_TOP, PCB_PAD_OVAL, 0.07, 0.05, 0.01);
    AddPad("[Bottom]", PCB_KIND_BOTTOM, PCB_PAD_SQUARE, 0.05, 0.05, 0.02);
    EXPECT_EQ(padstack_.ResolveLayers(&ctx_), 1);
  }
  void AddPad(const char* name, std::int32_t kind, std::int32_t shape, double w, double h, double clearance) {
    auto pad = std::make_unique<PCBPadShape>();
    pad->SetLayerName(name);
    pad->layerKind.Set(kind);
    pad->shape.Set(shape);
    pad->width = w;
    pad->height = h;
    pad->clearance = clearance;
    pad->spokeWidth = 0.01;
    padstack_.AddPad(std::move(pad));
  }
  PCBLayer* Layer(const char* name) { return table_.FindByName(name, 1); }
  // The output shows exactly these layers.
  void Show(const std::vector<PCBLayer*>& layers) {
    table_.ClearFlag7All();
    for (PCBLayer* layer : layers) layer->Flag(PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
    table_.RebuildDisplayOrder(0);
  }
  std::vector<std::string> Draw(PCBPadItem* item) {
    canvas_.log.clear();
    padstack_.DrawPad(&ctx_, item, PCBPoint{1, 2}, 30, 1);
    return canvas_.log;
  }

  kstv::testing::TestDir dir_;
  PCBLayerTable table_;
  PCBDesign design_;
  OutputCanvas canvas_;
  PCBItemContext ctx_;
  PCBPadstack padstack_{std::string("P")};
};

using Log = std::vector<std::string>;

// Each output set against each kind of item, in the order the cases are
// tried: paste, solder mask, routing, bottom solder mask, bottom paste.
TEST_F(PadstackDraw, EachOutputDrawsThePadOfTheFirstCaseThatFits) {
  PCBLayer* top = Layer("Top");
  PCBLayer* inner = Layer("Inner1");
  PCBLayer* bottom = Layer("Bottom");
  PCBLayer* pasteTop = table_.FirstOfKind(PCB_KIND_PASTE_TOP);
  PCBLayer* pasteBottom = table_.FirstOfKind(PCB_KIND_PASTE_BOTTOM);
  PCBLayer* maskTop = table_.FirstOfKind(PCB_KIND_MASK_TOP);
  PCBLayer* maskBottom = table_.FirstOfKind(PCB_KIND_MASK_BOTTOM);
  ASSERT_TRUE(top && inner && bottom && pasteTop && pasteBottom && maskTop && maskBottom);
  const std::string P = pasteTop->GetName(), PB = pasteBottom->GetName();
  const std::string M = maskTop->GetName(), MB = maskBottom->GetName();

  PCBPadItem via(1, 2, 0, top, bottom, 0);
  via.MarkConnected(top, 0);
  via.SetFillEntry(top->GetOrder(), 0x05);
  PCBPadItem smdTop(1, 2, 0, top, top, 0);
  PCBPadItem smdBottom(1, 2, 0, bottom, bottom, 0);
  CoveredPad covered(1, 2, 0, top, bottom, 0);

  struct Case {
    const char* what;
    std::vector<PCBLayer*> set;
    PCBPadItem* item;
    Log log;
  } cases[] = {
      // The top pad's definition, shrunk by twice 0.003; its clearance 0.01
      // raised to the design's 0.012; no hole on a paste layer.
      {"top paste, top surface pad", {pasteTop}, &smdTop,
       {"pad oval 1 2 w0.064 h0.044 gap0.012 spoke0.01 a30 m1 " + P + " drill0 mask0"}},
      {"bottom paste only, top surface pad", {pasteBottom}, &smdTop, {}},
      {"bottom paste, bottom surface pad", {pasteBottom}, &smdBottom,
       {"pad square 1 2 w0.044 h0.044 gap0.02 spoke0.01 a30 m1 " + PB + " drill0 mask0"}},
      // A through item is no surface pad: the paste case passes it by.
      {"top paste, via", {pasteTop}, &via, {}},
      {"top solder mask, via", {maskTop}, &via,
       {"pad oval 1 2 w0.078 h0.058 gap0.012 spoke0.01 a30 m1 " + M + " drill0 mask0"}},
      {"top solder mask, covered via", {maskTop}, &covered, {}},
      {"top solder mask, bottom surface pad", {maskTop}, &smdBottom, {}},
      // Routing: the pad with its hole and the item's spokes there, then
      // the drill hit over the whole span.
      {"top, via", {top}, &via,
       {"pad oval 1 2 w0.07 h0.05 gap0.012 spoke0.01 a30 m1 Top drill0.03 mask5", "hole 0.03 1 2 Top Bottom"}},
      {"bottom, via", {bottom}, &via,
       {"pad square 1 2 w0.05 h0.05 gap0.02 spoke0.01 a30 m1 Bottom drill0.03 mask0", "hole 0.03 1 2 Top Bottom"}},
      // A routing layer before the span: the span's first layer in the set.
      {"top and bottom, bottom surface pad", {top, bottom}, &smdBottom,
       {"pad square 1 2 w0.05 h0.05 gap0.02 spoke0.01 a30 m1 Bottom drill0 mask0"}},
      {"top only, bottom surface pad", {top}, &smdBottom, {}},
      // A routing layer after the span ends the search: nothing.
      {"bottom and bottom paste, top surface pad", {bottom, pasteBottom}, &smdTop, {}},
      {"bottom solder mask, via", {maskBottom}, &via,
       {"pad square 1 2 w0.058 h0.058 gap0.02 spoke0.01 a30 m1 " + MB + " drill0 mask0"}},
      {"bottom solder mask, covered via", {maskBottom}, &covered, {}},
      {"silk only", {table_.GetSilkTop()}, &via, {}},
      // Sets of several layers: the earlier case wins.
      {"paste, mask and top, top surface pad", {pasteTop, maskTop, top}, &smdTop,
       {"pad oval 1 2 w0.064 h0.044 gap0.012 spoke0.01 a30 m1 " + P + " drill0 mask0"}},
      {"paste, mask and top, via", {pasteTop, maskTop, top}, &via,
       {"pad oval 1 2 w0.078 h0.058 gap0.012 spoke0.01 a30 m1 " + M + " drill0 mask0"}},
      {"top and bottom mask, via", {top, maskBottom}, &via,
       {"pad oval 1 2 w0.07 h0.05 gap0.012 spoke0.01 a30 m1 Top drill0.03 mask5", "hole 0.03 1 2 Top Bottom"}},
      {"bottom and bottom paste, bottom surface pad", {bottom, pasteBottom}, &smdBottom,
       {"pad square 1 2 w0.05 h0.05 gap0.02 spoke0.01 a30 m1 Bottom drill0 mask0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Show(c.set);
    EXPECT_EQ(Draw(c.item), c.log);
  }
}

// A removed inner pad shows its drill circle, and only on outputs that
// draw holes; connected there, the inner layer gets the template's pad.
TEST_F(PadstackDraw, AnUnconnectedInnerLayerShowsOnlyTheDrillCircle) {
  PCBPadItem via(1, 2, 0, Layer("Top"), Layer("Bottom"), 0);
  Show({Layer("Inner1")});
  canvas_.drawsHoles = 1;
  EXPECT_EQ(Draw(&via), (Log{"circle 1 2 0.015"}));
  canvas_.drawsHoles = 0;
  EXPECT_EQ(Draw(&via), Log{});
  // Pads kept on every layer: the template's pad.
  padstack_.removeUnusedInnerPads = 0;
  EXPECT_EQ(Draw(&via), (Log{"pad round 1 2 w0.06 h0.06 gap0.012 spoke0.01 a30 m1 Inner1 drill0.03 mask0",
                             "hole 0.03 1 2 Top Bottom"}));
  padstack_.removeUnusedInnerPads = 1;
  via.MarkConnected(Layer("Inner1"), 1);
  EXPECT_EQ(Draw(&via).size(), 2u);
}

// On outputs that draw pours, a pad with a hole also draws its thermal
// connection; a surface pad has none. The definition stays as it was.
TEST_F(PadstackDraw, PourOutputsDrawTheThermalOfPadsWithAHole) {
  PCBPadItem via(1, 2, 0, Layer("Top"), Layer("Bottom"), 0);
  PCBPadItem smd(1, 2, 0, Layer("Top"), Layer("Top"), 0);
  Show({Layer("Top")});
  canvas_.drawsPours = 1;
  const Log drawn = Draw(&via);
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[2], "thermal Top");
  EXPECT_EQ(Draw(&smd).size(), 1u);
  const PCBPadShape* pad = padstack_.GetPads()->FindForLayer(Layer("Top"));
  EXPECT_EQ(pad->width, 0.07);
  EXPECT_EQ(pad->clearance, 0.01);
  // Without a layer set or a canvas to draw on there is nothing to do.
  EXPECT_EQ(padstack_.DrawPad(nullptr, &via, PCBPoint{1, 2}, 0, 0), 0);
  EXPECT_EQ(padstack_.DrawPad(&ctx_, nullptr, PCBPoint{1, 2}, 0, 0), 0);
}

// The drawn clearance is at least the minimum rules' copper-to-copper
// clearance when that lies above the default clearance (0.012) and the
// pad's own (0.01); the bottom pad's own 0.02 stays above 0.015.
TEST_F(PadstackDraw, ThePadsClearanceIsAtLeastTheCopperMinimum) {
  const double minimums[PCB_MIN_COUNT] = {0.015, 0.03, 0.008, 0.01, 0.01, 0.01};
  design_.GetRuleCheck().rules.SetMinimums(minimums);
  PCBPadItem via(1, 2, 0, Layer("Top"), Layer("Bottom"), 0);
  padstack_.removeUnusedInnerPads = 0;
  Show({Layer("Inner1")});
  EXPECT_EQ(Draw(&via), (Log{"pad round 1 2 w0.06 h0.06 gap0.015 spoke0.01 a30 m1 Inner1 drill0.03 mask0",
                             "hole 0.03 1 2 Top Bottom"}));
  Show({Layer("Bottom")});
  EXPECT_EQ(Draw(&via), (Log{"pad square 1 2 w0.05 h0.05 gap0.02 spoke0.01 a30 m1 Bottom drill0.03 mask0",
                             "hole 0.03 1 2 Top Bottom"}));
}

}  // namespace padstack_draw_test
