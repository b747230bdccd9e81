// Vias and placed pins on the board: what they draw (the drill circle, the
// padstack's pad, or their mark without a padstack), a component's pin
// list drawing its pins, the holes they count into the drill list, and the
// footprint editor's pin made from a footprint pin. Expected logs are
// worked by hand from the padstack below and the placements given.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "board/model/drill_tools.h"
#include "board/model/fp_pin.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pad_shape.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pick_filter.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "board/model/tests/support/output_canvas.h"
#include "board/model/via.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace pad_drawing_test {

using Log = std::vector<std::string>;

// Logs every circle with whether the surface drew it in its highlight pens.
class PenCanvas : public OutputCanvas {
 public:
  int DrawCircle(double cx, double cy, double radius) override {
    char text[120];
    std::snprintf(text, sizeof text, "circle %g %g %g%s", cx, cy, radius, highlightOnly ? " highlighted" : "");
    log.push_back(text);
    return 1;
  }
};

class PadDrawing : public ::testing::Test {
 protected:
  PadDrawing() : table_(0, 1) {
    design_.SetLayerTable(&table_);
    ctx_.layers = &table_;
    ctx_.design = &design_;
    ctx_.canvas = &canvas_;
    canvas_.design = &design_;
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
    design_.SetDefaultClearance(0.012);

    padstack_.padTemplate.shape.Set(PCB_PAD_ROUND);
    padstack_.padTemplate.width = padstack_.padTemplate.height = 0.06;
    padstack_.drillDiameter = 0.03;
    auto pad = std::make_unique<PCBPadShape>();
    pad->SetLayerName("[Top]");
    pad->layerKind.Set(PCB_KIND_TOP);
    pad->shape.Set(PCB_PAD_OVAL);
    pad->width = 0.07;
    pad->height = 0.05;
    pad->clearance = 0.01;
    pad->spokeWidth = 0.01;
    padstack_.AddPad(std::move(pad));
    EXPECT_EQ(padstack_.ResolveLayers(&ctx_), 1);
  }
  PCBLayer* Layer(const char* name) { return table_.FindByName(name, 1); }
  void Show(const std::vector<PCBLayer*>& layers) {
    table_.ClearFlag7All();
    for (PCBLayer* layer : layers) layer->Flag(PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
    table_.RebuildDisplayOrder(0);
  }
  // The log without the pen changes, which follow the layers' colours.
  Log Shapes() const {
    Log shapes;
    for (const std::string& entry : canvas_.log)
      if (entry.rfind("pen ", 0) != 0) shapes.push_back(entry);
    return shapes;
  }

  kstv::testing::TestDir dir_;
  PCBLayerTable table_;
  PCBDesign design_;
  PenCanvas canvas_;
  PCBItemContext ctx_;
  PCBPadstack padstack_{std::string("P")};
};

// The pad the padstack gives a through item at (x, y) on the top layer
// (the first routing layer shown), with its hole.
Log TopPad(const char* at, const char* angle, int mirrored) {
  return {std::string("pad oval ") + at + " w0.07 h0.05 gap0.012 spoke0.01 a" + angle + " m" +
              std::to_string(mirrored) + " Top drill0.03 mask0",
          std::string("hole 0.03 ") + at + " Top Bottom"};
}

// A via at (1, 2) turned by 30 degrees: the drill circle (radius half the
// drill) only while the drill layer shows, then the padstack's pad; without
// a definition the mark circle of radius 0.01 while its start layer shows.
// The answer is the padstack's (1 for the pad) or the mark's.
TEST_F(PadDrawing, AViaDrawsItsDrillCircleThenItsPadOrWithoutADefinitionItsMark) {
  PCBLayer* top = Layer("Top");
  PCBLayer* bottom = Layer("Bottom");
  Log pad = TopPad("1 2", "30", 0);
  Log drilled = pad;
  drilled.insert(drilled.begin(), "circle 1 2 0.015");
  struct Case {
    const char* what;
    bool definition;
    std::vector<PCBLayer*> shown;
    int answer;
    Log log;
  } cases[] = {
      {"drill layer shown", true, {top, bottom, table_.GetDrill()}, 1, drilled},
      {"drill layer hidden", true, {top, bottom}, 1, pad},
      {"no definition", false, {top, bottom, table_.GetDrill()}, 1, {"circle 1 2 0.01"}},
      {"no definition, start layer hidden", false, {bottom}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Show(c.shown);
    PCBVia via(1, 2, 0, top, bottom, 5);
    via.SetAngle(30);
    if (c.definition) via.SetPadstackDef(&padstack_);
    canvas_.log.clear();
    EXPECT_EQ(via.DrawLit(&ctx_, nullptr), c.answer);
    EXPECT_EQ(Shapes(), c.log);
    EXPECT_EQ((*via.GetFlagWord() & PCB_LIT) != 0, c.answer != 0);
    // Draw makes its own drawing block on the canvas: the same drawing.
    canvas_.log.clear();
    EXPECT_EQ(via.Draw(&canvas_, nullptr), c.answer);
    EXPECT_EQ(Shapes(), c.log);
  }
}

// Redraw draws a selected via again and only puts out an unselected one;
// a filter the via does not pass keeps DrawLit from drawing.
TEST_F(PadDrawing, AViaRedrawsOnlyWhenSelectedAndAFilterItFailsDrawsNothing) {
  Show({Layer("Top"), Layer("Bottom")});
  PCBVia via(1, 2, 0, Layer("Top"), Layer("Bottom"), 5);
  via.SetPadstackDef(&padstack_);
  ASSERT_EQ(via.DrawLit(&ctx_, nullptr), 1);
  canvas_.log.clear();
  EXPECT_EQ(via.Redraw(&ctx_), 0);
  EXPECT_EQ(*via.GetFlagWord() & PCB_LIT, 0u);
  EXPECT_EQ(canvas_.log, Log{});
  via.SetSelected(1);
  EXPECT_EQ(via.Redraw(&ctx_), 1);
  EXPECT_EQ(Shapes(), TopPad("1 2", "0", 0));
  EXPECT_NE(*via.GetFlagWord() & PCB_LIT, 0u);

  // Current layer only, and the current layer is no end of the span.
  PCBPickFilter filter;
  filter.word = PCB_PICK_CURRENT_LAYER;
  filter.currentLayer = Layer("Inner1");
  canvas_.log.clear();
  EXPECT_EQ(via.DrawLit(&ctx_, &filter), 0);
  EXPECT_EQ(canvas_.log, Log{});
}

// A placed pin at (0.5, 0.25) turned by 30 degrees on a component at
// (3, 4) turned by 90: it stands at (0.5 cos 90 - 0.25 sin 90 + 3,
// 0.5 sin 90 + 0.25 cos 90 + 4) = (2.75, 4.5) with its pad at 120 degrees;
// mirrored, x is negated about the origin, (3.25, 4.5), and the pad turns
// the other way, 180 - 120 = 60, with the mirror handed on.
TEST_F(PadDrawing, APlacedPinDrawsItsPadWhereTheComponentPutsItAndItsMarkWithoutADefinition) {
  Show({Layer("Top"), Layer("Bottom"), table_.GetDrill()});
  PCBItemContext placement = ctx_;
  placement.originX = 3;
  placement.originY = 4;
  placement.sine = 1;
  placement.cosine = 0;
  PCBNetTerminal pin(0.5, 0.25, 0, "1", Layer("Top"), Layer("Bottom"), 7, 30);
  pin.SetPadstackDef(&padstack_);

  Log plain = TopPad("2.75 4.5", "120", 0);
  plain.insert(plain.begin(), "circle 2.75 4.5 0.015");
  canvas_.log.clear();
  EXPECT_EQ(pin.DrawLit(&placement, nullptr), 2);  // the drill circle and the pad
  EXPECT_EQ(Shapes(), plain);

  placement.mirror = 1;
  Log mirrored = TopPad("3.25 4.5", "60", 1);
  mirrored.insert(mirrored.begin(), "circle 3.25 4.5 0.015");
  canvas_.log.clear();
  EXPECT_EQ(pin.DrawLit(&placement, nullptr), 2);
  EXPECT_EQ(Shapes(), mirrored);

  // Handed over with its component, the pin draws through its owner's
  // placement whatever block Draw makes.
  pin.SetOwner(&placement.originX);
  canvas_.log.clear();
  EXPECT_EQ(pin.Draw(&canvas_, nullptr), 2);
  EXPECT_EQ(Shapes(), mirrored);
  pin.SetOwner(nullptr);

  // Without a definition: the mark on the start layer, in the highlight
  // pens while the pin is highlighted; nothing while the layer is hidden.
  placement.mirror = 0;
  pin.SetPadstackDef(nullptr);
  canvas_.log.clear();
  EXPECT_EQ(pin.DrawLit(&placement, nullptr), 1);
  pin.SetHighlighted(&placement, 1);
  EXPECT_EQ(pin.DrawLit(&placement, nullptr), 1);
  EXPECT_EQ(Shapes(), (Log{"circle 2.75 4.5 0.01", "circle 2.75 4.5 0.01 highlighted"}));
  EXPECT_EQ(canvas_.highlightOnly, 0);
  Show({Layer("Bottom")});
  canvas_.log.clear();
  EXPECT_EQ(pin.DrawLit(&placement, nullptr), 0);
  EXPECT_EQ(canvas_.log, Log{});
}

// A component's pin list draws every pin, or none when a filter passes no
// pin; DrawSelected draws only the selected pins.
TEST_F(PadDrawing, APinListDrawsItsPinsOrOnlyTheSelectedOnes) {
  Show({Layer("Top"), Layer("Bottom")});
  PolyItemIter pins;
  auto* a = new PCBNetTerminal(0, 0, 0, "1", Layer("Top"), Layer("Bottom"), 1, 0);
  auto* b = new PCBNetTerminal(1, 0, 0, "2", Layer("Top"), Layer("Bottom"), 2, 0);
  a->SetPadstackDef(&padstack_);
  b->SetPadstackDef(&padstack_);
  pins.Append(a);
  pins.Append(b);
  Log both = TopPad("0 0", "0", 0);
  for (const std::string& entry : TopPad("1 0", "0", 0)) both.push_back(entry);

  canvas_.log.clear();
  EXPECT_EQ(pins.DrawLit(&ctx_, nullptr), 1);
  EXPECT_EQ(Shapes(), both);
  canvas_.log.clear();
  EXPECT_EQ(pins.DrawSelected(&ctx_), 0);
  EXPECT_EQ(canvas_.log, Log{});
  b->SetSelected(1);
  EXPECT_EQ(pins.DrawSelected(&ctx_), 1);
  EXPECT_EQ(Shapes(), TopPad("1 0", "0", 0));

  PCBPickFilter filter;
  filter.word = PCB_PICK_CURRENT_LAYER;
  filter.currentLayer = Layer("Inner1");
  canvas_.log.clear();
  EXPECT_EQ(pins.DrawLit(&ctx_, &filter), 0);
  EXPECT_EQ(canvas_.log, Log{});
  pins.DeleteAll();
}

// A filter that some pin of the list passes lets every pin draw, the one
// it refuses too: the list asks the filter, a pin's own drawing does not
// (it hands the filter on to its labels only).
TEST_F(PadDrawing, AFilterThatOnePinPassesLetsEveryPinOfTheListDraw) {
  Show({Layer("Top"), Layer("Bottom")});
  PolyItemIter pins;
  auto* onTop = new PCBNetTerminal(0, 0, 0, "1", Layer("Top"), Layer("Top"), 1, 0);
  auto* onBottom = new PCBNetTerminal(1, 0, 0, "2", Layer("Bottom"), Layer("Bottom"), 2, 0);
  pins.Append(onTop);
  pins.Append(onBottom);
  PCBPickFilter filter;
  filter.word = PCB_PICK_CURRENT_LAYER;
  filter.currentLayer = Layer("Top");
  ASSERT_NE(onTop->PassesFilterIn(&ctx_, &filter), 0);
  ASSERT_EQ(onBottom->PassesFilterIn(&ctx_, &filter), 0);

  canvas_.log.clear();
  EXPECT_EQ(pins.DrawLit(&ctx_, &filter), 1);
  EXPECT_EQ(Shapes(), (Log{"circle 0 0 0.01", "circle 1 0 0.01"}));
  canvas_.log.clear();
  EXPECT_EQ(onBottom->DrawLit(&ctx_, &filter), 1);
  EXPECT_EQ(Shapes(), Log{"circle 1 0 0.01"});
  pins.DeleteAll();
}

// A via's or a pin's hole is one hit of the padstack's drill over the
// orders of its start and end layers, plated when the padstack's second
// drill value is set; no hole without a definition or with a drill that
// does not reach 1e-6.
TEST_F(PadDrawing, ViasAndPinsCountTheirPadstacksDrillOverTheirSpan) {
  struct Case {
    const char* what;
    bool definition;
    double drill;
    double second;
    int hits;
    int plated;
  } cases[] = {
      {"plated", true, 0.03, 1, 1, 1},     {"unplated", true, 0.03, 0, 1, 0},
      {"at 1e-6", true, 0.000001, 0, 1, 0}, {"below 1e-6", true, 0.0000009, 1, 0, 0},
      {"no drill", true, 0.0, 1, 0, 0},     {"no definition", false, 0.03, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    padstack_.drillDiameter = c.drill;
    padstack_.drillSecond = c.second;
    PCBVia via(1, 2, 0, Layer("Top"), Layer("Inner1"), 5);
    PCBNetTerminal pin(0, 0, 0, "1", Layer("Inner1"), Layer("Bottom"), 7, 0);
    PCBItem* items[] = {&via, &pin};
    const PCBLayer* spans[][2] = {{Layer("Top"), Layer("Inner1")}, {Layer("Inner1"), Layer("Bottom")}};
    for (int i = 0; i < 2; ++i) {
      if (c.definition) static_cast<PCBPadItem*>(items[i])->SetPadstackDef(&padstack_);
      PCBDrillToolTable drills;
      items[i]->CollectDrills(&drills);
      items[i]->CollectDrills(nullptr);
      ASSERT_EQ(drills.GetCount(), c.hits);
      if (c.hits == 0) continue;
      const PCBDrillTool* tool = drills.GetAt(0);
      EXPECT_EQ(tool->diameter, c.drill);
      EXPECT_EQ(tool->hitCount, 1);
      EXPECT_EQ(tool->platedCount, c.plated);
      ASSERT_EQ(tool->GetPairCounts().size(), 1u);
      EXPECT_EQ(tool->GetPairCounts()[0].firstLayer, spans[i][0]->GetOrder());
      EXPECT_EQ(tool->GetPairCounts()[0].lastLayer, spans[i][1]->GetOrder());
    }
  }
}

// A net counts each of its vias' holes: two vias of one padstack are two
// hits of its drill.
TEST_F(PadDrawing, ANetCountsTheHoleOfEveryVia) {
  padstack_.drillSecond = 1;
  PCBNet net;
  for (double x : {1.0, 2.0}) {
    auto* via = new PCBVia(x, 2, 0, Layer("Top"), Layer("Bottom"), 5);
    via->SetPadstackDef(&padstack_);
    net.AddVia(via);
  }
  PCBDrillToolTable drills;
  net.CollectDrills(&drills);
  ASSERT_EQ(drills.GetCount(), 1);
  EXPECT_EQ(drills.GetAt(0)->diameter, 0.03);
  EXPECT_EQ(drills.GetAt(0)->hitCount, 2);
  EXPECT_EQ(drills.GetAt(0)->platedCount, 2);
}

// The footprint editor's pin keeps the footprint pin's position, angle,
// padstack and name, over the layers of its side: through from the top to
// the bottom layer, a surface pin on its one layer, any other side on none.
TEST_F(PadDrawing, TheEditorsPinTakesItsLayersFromTheSide) {
  PCBLayer* top = table_.GetTop();
  PCBLayer* bottom = table_.GetBottom();
  struct Case {
    std::int32_t side;
    PCBLayer* start;
    PCBLayer* end;
  } cases[] = {{PCB_PIN_THRU, top, bottom},
               {PCB_PIN_SMT_TOP, top, top},
               {PCB_PIN_SMT_BOTTOM, bottom, bottom},
               {3, nullptr, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    PCBPin pin(0.1, 0.2, "A7", 4, c.side, 45);
    std::unique_ptr<PCBItem> made(pin.MakeEditorItem(&ctx_));
    auto* editor = dynamic_cast<FPPin*>(made.get());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetX(), 0.1);
    EXPECT_EQ(editor->GetY(), 0.2);
    EXPECT_EQ(editor->GetAngle(), 45);
    EXPECT_EQ(editor->GetPadstack(), 4);
    EXPECT_STREQ(editor->GetPinNumber(), "A7");
    EXPECT_EQ(editor->GetStartLayer(), c.start);
    EXPECT_EQ(editor->GetEndLayer(), c.end);
  }
}

}  // namespace pad_drawing_test
