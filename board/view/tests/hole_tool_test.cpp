// The board view's "&Hole..." (32886) on the example board (two-layer.tza):
// the "Add Hole" dialog's values make a hole through the board's top to
// its bottom layer at each click, each its own undo step; a hole of
// diameter 0 is no tool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/model/environment.h"
#include "board/model/hole.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/tools/fp_feature_tools.h"
#include "board/view/command_table.h"
#include "board/view/select_tool.h"
#include "board/view/tests/support/board_window.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace hole_tool_test {

namespace td = kstv::testdriver;

// Drives the hole command from its dialog to the finished holes and back through Undo. The fixture
// loads a board, scripts the dialog's two fields and feeds clicks straight to the top tool; the
// test then compares walks of the design taken before and after. The command must run before any
// click, since a click goes to whichever tool is on top of the stack.
constexpr UINT kHole = 32886;

class BoardHoles : public board_window::BoardWindowTest {
 protected:
  void SetUp() override {
    BoardWindowTest::SetUp();
    PCBItemContext ctx;
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    CManagedFile in(CPathName((kstv::testing::SourceDir() + "/examples/boards/two-layer.tza").c_str()), "rb");
    ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
    canvas->layerTable = design.GetLayerTable();
    canvas->RebuildItems();
    core->PushTool(new PCBSelectTool(canvas.get()));
    td::ClearDialogScripts();
  }
  // Lists the holes in walk order and leaves out flagged ones, so sizes taken before and after an
  // edit can be compared.
  std::vector<PCBHole*> Holes() {
    std::vector<PCBHole*> out;
    PCBLiveWalk walk(design);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (auto* hole = dynamic_cast<PCBHole*>(item); hole != nullptr && !item->IsFlagged()) out.push_back(hole);
    return out;
  }
  std::string Length(double value) {
    char text[100] = "";
    design.GetEnvironment().FormatLength(value, text, sizeof text);
    return text;
  }
  // The script is queued before the command is dispatched because the dialog opens during the
  // dispatch. Both values pass through the design's own length format, so the text typed is in the
  // form the board's settings give.
  void RunHole(double diameter, double clearance) {
    const std::string d = Length(diameter);
    const std::string c = Length(clearance);
    td::QueueDialogScript([d, c](HWND hwnd) {
      SetDlgItemText(hwnd, 301, d.c_str());
      SetDlgItemText(hwnd, 302, c.c_str());
      // Posted rather than sent, so OK is handled only after the script has returned with both
      // fields filled.
      PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDOK), 0);
    });
    DispatchBoardCommand(*core, nullptr, kHole, CN_COMMAND, nullptr, nullptr);
    td::ClearDialogScripts();
  }
  void Press(double x, double y) {
    // Both cursor positions get the same point, so the hole lands there whichever of them the tool
    // reads.
    canvas->cursor = canvas->snappedCursor = PCBPoint{x, y};
    canvas->eventCode = PCB_TOOL_EVENT_LEFT;
    core->RunTop();
  }
};

TEST_F(BoardHoles, EachClickDrillsAHoleThroughTheBoardAsItsOwnStep) {
  const std::size_t before = Holes().size();
  RunHole(0.0, 0.01);
  EXPECT_EQ(dynamic_cast<PCBHoleTool*>(core->TopTool()), nullptr);

  RunHole(0.125, 0.01);
  ASSERT_NE(dynamic_cast<PCBHoleTool*>(core->TopTool()), nullptr);
  Press(1.0, 1.5);
  Press(2.0, 1.5);
  ASSERT_NE(dynamic_cast<PCBHoleTool*>(core->TopTool()), nullptr);
  std::vector<PCBHole*> holes = Holes();
  ASSERT_EQ(holes.size(), before + 2);
  for (std::size_t i = 0; i < 2; ++i) {
    // Relies on the walk giving new holes after the existing ones, in click order: holes[before]
    // is the one at x = 1.0.
    PCBHole* hole = holes[before + i];
    EXPECT_DOUBLE_EQ(hole->GetX(), i == 0 ? 1.0 : 2.0);
    EXPECT_DOUBLE_EQ(hole->GetY(), 1.5);
    // The sizes went through dialog text, so they are compared with a tolerance, while the click
    // coordinates are compared as doubles.
    EXPECT_NEAR(hole->diameter, 0.125, 1e-6);
    EXPECT_NEAR(hole->clearance, 0.01, 1e-6);
    EXPECT_EQ(hole->GetStartLayer(), design.GetLayerTable()->GetTop());
    EXPECT_EQ(hole->GetEndLayer(), design.GetLayerTable()->GetBottom());
  }
  core->EndTool();
  canvas->Undo();
  // Of the two holes added, one Undo takes back one: before + 2 becomes before + 1.
  EXPECT_EQ(Holes().size(), before + 1);
}

}  // namespace hole_tool_test
