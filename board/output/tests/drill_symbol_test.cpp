// The drill drawing's mark of a hole: the cross and the two quarter arcs
// of half the tool's diameter times the symbol size, the arcs' quarter by
// the symbols' text position, the symbol text beside the hole, in the drill
// drawing layer's colour with the text style's line width. Expected
// coordinates worked by hand from the hole (1, 2) and a 0.04 tool: h =
// 1.0 * 0.04 * 0.5 = 0.02.
#include "board/output/drill_symbol.h"

#include <gtest/gtest.h>

#include <vector>

#include "board/model/cam_settings.h"
#include "board/model/drill_tool.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"

namespace drill_symbol_test {

struct Line {
  double x1, y1, x2, y2;
};
struct Arc {
  double cx, cy, r, start, end;
};

class RecordingCanvas : public PCBCanvas {
 public:
  int DrawLine(double x1, double y1, double x2, double y2) override {
    lines.push_back({x1, y1, x2, y2});
    return 1;
  }
  int DrawArc(double cx, double cy, double r, double start, double end) override {
    arcs.push_back({cx, cy, r, start, end});
    return 1;
  }
  void SetPen() override {
    ++penChanges;
    PCBCanvas::SetPen();
  }
  std::vector<Line> lines;
  std::vector<Arc> arcs;
  int penChanges = 0;
};

void ExpectLine(const Line& l, double x1, double y1, double x2, double y2) {
  EXPECT_NEAR(l.x1, x1, 1e-9);
  EXPECT_NEAR(l.y1, y1, 1e-9);
  EXPECT_NEAR(l.x2, x2, 1e-9);
  EXPECT_NEAR(l.y2, y2, 1e-9);
}

class DrillSymbolTest : public ::testing::Test {
 protected:
  DrillSymbolTest() {
    canvas.design = &design;
    tool.tCode = 1;
    tool.diameter = 0.04;
  }
  PCBDesign design;
  RecordingCanvas canvas;
  PCBDrillTool tool;
};

TEST_F(DrillSymbolTest, CrossArcsAndTextAtTheStylesPosition) {
  tool.SetSymbol("A");
  ASSERT_EQ(DrawDrillSymbol(&tool, &canvas, 1.0, 2.0, 0), 1);
  ASSERT_GT(canvas.lines.size(), 2u);
  ExpectLine(canvas.lines[0], 1.0, 1.98, 1.0, 2.02);
  ExpectLine(canvas.lines[1], 0.98, 2.0, 1.02, 2.0);
  // Position 6 is neither 0 nor 8: the arcs start at 90 and 270 degrees.
  ASSERT_EQ(canvas.arcs.size(), 2u);
  EXPECT_DOUBLE_EQ(canvas.arcs[0].start, 90.0);
  EXPECT_DOUBLE_EQ(canvas.arcs[0].end, 180.0);
  EXPECT_DOUBLE_EQ(canvas.arcs[1].start, 270.0);
  EXPECT_DOUBLE_EQ(canvas.arcs[1].end, 360.0);
  EXPECT_NEAR(canvas.arcs[0].r, 0.02, 1e-12);
  // The pen: the text style's line width, made current once.
  EXPECT_EQ(canvas.penChanges, 1);
  EXPECT_DOUBLE_EQ(canvas.realisedPen.width, design.GetCamSettings().symbolStyle->lineWidth);
  // The text's strokes stand about (1 + 0.01, 2 + 0.01), position 6's
  // offset (+1, +1) times h / 2, within the text's 0.05 height.
  for (std::size_t i = 2; i < canvas.lines.size(); ++i) {
    EXPECT_NEAR(canvas.lines[i].x1, 1.01, 0.1);
    EXPECT_NEAR(canvas.lines[i].y1, 2.01, 0.1);
  }
}

TEST_F(DrillSymbolTest, PositionZeroTurnsTheArcsAndPlusSymbolsOrNoArcsDrawLess) {
  design.GetCamSettings().symbolStyle->justification = 0;
  tool.SetSymbol("+");
  ASSERT_EQ(DrawDrillSymbol(&tool, &canvas, 1.0, 2.0, 0), 1);
  EXPECT_EQ(canvas.lines.size(), 2u);  // no text for a "+" symbol
  ASSERT_EQ(canvas.arcs.size(), 2u);
  EXPECT_DOUBLE_EQ(canvas.arcs[0].start, 0.0);
  EXPECT_DOUBLE_EQ(canvas.arcs[1].start, 180.0);
  canvas.arcs.clear();
  canvas.lines.clear();
  ASSERT_EQ(DrawDrillSymbol(&tool, &canvas, 1.0, 2.0, 1), 1);
  EXPECT_TRUE(canvas.arcs.empty());
  EXPECT_EQ(canvas.lines.size(), 2u);
  // The symbol size scales the mark: 2 * 0.04 * 0.5.
  design.GetCamSettings().symbolSize = 2.0;
  canvas.lines.clear();
  DrawDrillSymbol(&tool, &canvas, 0.0, 0.0, 1);
  ExpectLine(canvas.lines[0], 0.0, -0.04, 0.0, 0.04);
}

TEST_F(DrillSymbolTest, NothingWhenTheDrillDrawingDoesNotShow) {
  design.GetLayerTable()->GetDrill()->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
  EXPECT_EQ(DrawDrillSymbol(&tool, &canvas, 1.0, 2.0, 0), 0);
  EXPECT_TRUE(canvas.lines.empty());
  EXPECT_EQ(DrawDrillSymbol(nullptr, &canvas, 1.0, 2.0, 0), 0);
  EXPECT_EQ(DrawDrillSymbol(&tool, nullptr, 1.0, 2.0, 0), 0);
}

}  // namespace drill_symbol_test
