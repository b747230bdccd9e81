// Drawing a hole: its drill circle on the screen, the pads of its "HOLE"
// padstack on every surface (and so its drill hit on the drill output),
// through a footprint's placement, and its editable form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/model/drill_tools.h"
#include "board/model/hole.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pick_filter.h"
#include "board/model/placeholder_item.h"
#include "board/model/tests/support/output_canvas.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace hole_draw_test {

using Log = std::vector<std::string>;

class HoleDrawing : public ::testing::Test {
 protected:
  HoleDrawing() : table_(0, 1) {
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
    canvas_.pen.width = 0.01;
    canvas_.currentLayer = Layer("Top");
  }
  PCBLayer* Layer(const char* name) { return table_.FindByName(name, 1); }
  void Show(const std::vector<PCBLayer*>& layers) {
    table_.ClearFlag7All();
    for (PCBLayer* layer : layers) layer->Flag(PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
    table_.RebuildDisplayOrder(0);
  }
  Log Drawn(PCBHole* hole, PCBItemContext* ctx, int* answer = nullptr) {
    canvas_.log.clear();
    const int drawings = hole->DrawLit(ctx, nullptr);
    if (answer != nullptr) *answer = drawings;
    return canvas_.log;
  }

  kstv::testing::TestDir dir_;
  PCBLayerTable table_;
  PCBDesign design_;
  OutputCanvas canvas_;
  PCBItemContext ctx_;
};

// A 0.1 hole through the board at (1, 2), drawn on the screen, on an
// output device, and with only an inner layer shown. The "HOLE" padstack's
// pads are 0.8 of the drill, with the drill as their hole; the padstack's
// clearance 0.015 is its template's.
TEST_F(HoleDrawing, TheScreenShowsTheDrillAndEverySurfaceThePadstacksPads) {
  PCBHole hole(1, 2, 0, 0.1, 0.02, Layer("Top"), Layer("Bottom"));
  const std::string pad = "pad round 1 2 w0.08 h0.08 gap0.015 spoke0.01 a0 m0 Top drill0.1 mask0";
  const std::string hit = "hole 0.1 1 2 Top Bottom";
  struct Case {
    const char* what;
    int output;
    std::vector<const char*> shown;
    PCBLayer* current;
    int answer;
    Log log;
  } cases[] = {
      // The current layer's pen made 0 wide, the drill's circle, then the
      // padstack on the first routing layer shown, with its drill hit.
      {"screen", 0, {"Top", "Bottom"}, Layer("Top"), 2, {"pen 0", "circle 1 2 0.05", pad, hit}},
      {"screen, current layer outside the span", 0, {"Top"}, table_.GetSilkTop(), 1, {pad, hit}},
      // Outputs draw no screen circle; the drill output takes the hit.
      {"output device", 1, {"Top", "Bottom"}, Layer("Top"), 1, {pad, hit}},
      // No pad on an inner layer the hole is not connected on, and on an
      // output that does not draw holes, no circle either.
      {"output, inner layer only", 1, {"Inner1"}, Layer("Top"), 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<PCBLayer*> shown;
    for (const char* name : c.shown) shown.push_back(Layer(name));
    Show(shown);
    canvas_.outputDevice = c.output;
    canvas_.currentLayer = c.current;
    canvas_.pen.width = 0.01;
    int answer = -1;
    EXPECT_EQ(Drawn(&hole, &ctx_, &answer), c.log);
    EXPECT_EQ(answer, c.answer);
  }
}

// A hole of diameter 0 (or less) draws nothing on any surface.
TEST_F(HoleDrawing, AHoleWithoutDiameterDrawsNothing) {
  for (double d : {0.0, -0.01}) {
    SCOPED_TRACE(d);
    PCBHole hole(1, 2, 0, d, 0.02, Layer("Top"), Layer("Bottom"));
    for (int output : {0, 1}) {
      canvas_.outputDevice = output;
      int answer = -1;
      EXPECT_EQ(Drawn(&hole, &ctx_, &answer), Log{});
      EXPECT_EQ(answer, 0);
    }
  }
}

// With the drill drawing shown, every drawn hole is a drill hit of its
// diameter in the design's drill tool list; a hole without diameter none.
TEST_F(HoleDrawing, TheDrillDrawingCountsEveryHoleDrawn) {
  Show({Layer("Top"), table_.GetDrill()});
  PCBHole a(1, 2, 0, 0.1, 0.02, Layer("Top"), Layer("Bottom"));
  PCBHole b(3, 2, 0, 0.1, 0.02, Layer("Top"), Layer("Bottom"));
  PCBHole none(5, 2, 0, 0.0, 0.02, Layer("Top"), Layer("Bottom"));
  for (PCBHole* hole : {&a, &b, &none}) Drawn(hole, &ctx_);
  PCBDrillToolTable* drills = design_.GetDrillList();
  ASSERT_EQ(drills->GetCount(), 1);
  EXPECT_EQ(drills->GetAt(0)->diameter, 0.1);
  EXPECT_EQ(drills->GetAt(0)->hitCount, 2);
  EXPECT_EQ(drills->GetAt(0)->platedCount, 0);
  // The drill drawing hidden: no hit.
  Show({Layer("Top")});
  Drawn(&a, &ctx_);
  EXPECT_EQ(drills->GetAt(0)->hitCount, 2);
}

// A drill run counts each hole of a real diameter once, unplated, on its
// span by layer number.
TEST_F(HoleDrawing, ADrillRunCountsHolesOfARealDiameterOnTheirSpan) {
  struct Case {
    double diameter;
    int counted;
  } cases[] = {{0.1, 1}, {0.0000015, 1}, {0.000001, 0}, {0.0, 0}, {-0.1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diameter);
    PCBDrillToolTable drills;
    PCBHole hole(1, 2, 0, c.diameter, 0.02, Layer("Top"), Layer("Inner1"));
    hole.CollectDrills(&drills);
    hole.CollectDrills(nullptr);
    ASSERT_EQ(drills.GetCount(), c.counted);
    if (!c.counted) continue;
    const PCBDrillTool* tool = drills.GetAt(0);
    EXPECT_EQ(tool->hitCount, 1);
    EXPECT_EQ(tool->platedCount, 0);
    ASSERT_EQ(tool->GetPairCounts().size(), 1u);
    EXPECT_EQ(tool->GetPairCounts()[0].firstLayer, Layer("Top")->GetOrder());
    EXPECT_EQ(tool->GetPairCounts()[0].lastLayer, Layer("Inner1")->GetOrder());
  }
}

// A footprint's hole is drawn where the component's placement puts it:
// (0.5, 0) turned by 90 degrees about the origin (3, 4) lies at (3, 4.5).
TEST_F(HoleDrawing, AFootprintHoleIsDrawnWhereThePlacementPutsIt) {
  PCBHole hole(0.5, 0, 0, 0.1, 0.02, Layer("Top"), Layer("Bottom"));
  hole.inFootprint = 1;
  Show({Layer("Top")});
  PCBItemContext placed = ctx_;
  placed.originX = 3;
  placed.originY = 4;
  placed.sine = 1;
  placed.cosine = 0;
  const Log log = Drawn(&hole, &placed);
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1], "circle 3 4.5 0.05");
  EXPECT_EQ(log[3], "hole 0.1 3 4.5 Top Bottom");
}

// Draw takes the hole's own context: the drawn flag follows the answer;
// a filter that the hole does not pass stops it before anything is drawn.
TEST_F(HoleDrawing, DrawSetsTheDrawnFlagAndAFilterThatFailsDrawsNothing) {
  PCBHole hole(1, 2, 0, 0.1, 0.02, Layer("Top"), Layer("Bottom"));
  *hole.GetContext() = ctx_;
  Show({Layer("Top")});
  EXPECT_EQ(hole.Draw(&canvas_, nullptr), 2);
  EXPECT_EQ(hole.IsLit(), 1);
  // Current layer only, and the current layer is no end of the span.
  PCBPickFilter filter;
  filter.word = PCB_PICK_CURRENT_LAYER;
  filter.currentLayer = Layer("Inner1");
  canvas_.log.clear();
  EXPECT_EQ(hole.Draw(&canvas_, &filter), 0);
  EXPECT_EQ(hole.IsLit(), 0);
  EXPECT_EQ(canvas_.log, Log{});
}

// The footprint editor edits a footprint's hole as a new board hole.
TEST_F(HoleDrawing, TheEditableFormIsABoardHoleWithTheSameValues) {
  PCBHole hole(1, 2, 0, 0.1, 0.02, Layer("Top"), Layer("Inner1"));
  hole.inFootprint = 1;
  std::unique_ptr<PCBItem> made(hole.MakeEditorItem(&ctx_));
  auto* copy = dynamic_cast<PCBHole*>(made.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetX(), 1);
  EXPECT_EQ(copy->GetY(), 2);
  EXPECT_EQ(copy->diameter, 0.1);
  EXPECT_EQ(copy->clearance, 0.02);
  EXPECT_EQ(copy->GetStartLayer(), Layer("Top"));
  EXPECT_EQ(copy->GetEndLayer(), Layer("Inner1"));
  EXPECT_EQ(copy->inFootprint, 0);
}

// Deleting a hole leaves an empty placeholder for the edit step.
TEST_F(HoleDrawing, ADeletionIsAnEmptyPlaceholder) {
  PCBHole hole(1, 2, 0, 0.1, 0.02, Layer("Top"), Layer("Bottom"));
  EXPECT_EQ(hole.MakeGroup(nullptr, 0), -1);
  PCBItem* out = nullptr;
  ASSERT_EQ(hole.MakeGroup(&out, 0), 0);
  std::unique_ptr<PCBItem> made(out);
  EXPECT_NE(dynamic_cast<PCBPlaceholderItem*>(made.get()), nullptr);
}

// A copy that stands alone and the paste's copy are both clones of the
// hole: same values and span, whatever the canvas's current layer.
TEST_F(HoleDrawing, ACopyAndThePastesCopyAreClonesOfTheHole) {
  PCBHole hole(1, 2, 0, 0.1, 0.02, Layer("Top"), Layer("Inner1"));
  hole.inFootprint = 1;
  canvas_.currentLayer = Layer("Bottom");
  EXPECT_EQ(hole.DuplicateDetached(nullptr), -1);
  EXPECT_EQ(hole.DuplicateForPaste(nullptr, &canvas_), -1);
  for (bool paste : {false, true}) {
    PCBItem* out = nullptr;
    ASSERT_EQ(paste ? hole.DuplicateForPaste(&out, &canvas_) : hole.DuplicateDetached(&out), 0);
    std::unique_ptr<PCBItem> made(out);
    auto* copy = dynamic_cast<PCBHole*>(out);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &hole);
    EXPECT_EQ(copy->GetX(), 1);
    EXPECT_EQ(copy->GetY(), 2);
    EXPECT_EQ(copy->diameter, 0.1);
    EXPECT_EQ(copy->clearance, 0.02);
    EXPECT_EQ(copy->GetStartLayer(), Layer("Top"));
    EXPECT_EQ(copy->GetEndLayer(), Layer("Inner1"));
    EXPECT_EQ(copy->inFootprint, 1);
    EXPECT_EQ(copy->GetLink(), nullptr);
  }
}

// The deletion asked for with the edit's context is the same empty
// placeholder.
TEST_F(HoleDrawing, TheDeletionInTheEditsContextIsThePlaceholderToo) {
  PCBHole hole(1, 2, 0, 0.1, 0.02, Layer("Top"), Layer("Bottom"));
  EXPECT_EQ(hole.MakeGroupIn(&ctx_, nullptr), -1);
  PCBItem* out = nullptr;
  ASSERT_EQ(hole.MakeGroupIn(&ctx_, &out), 0);
  std::unique_ptr<PCBItem> made(out);
  EXPECT_NE(dynamic_cast<PCBPlaceholderItem*>(made.get()), nullptr);
}

}  // namespace hole_draw_test
