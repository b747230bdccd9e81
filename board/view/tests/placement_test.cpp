// Move by RefDes through the window's core on the example board
// (two-layer.tza: R1 at (0.5, 0.5), R2 at (1.5, 0.5), R3 at (1.5, 1.5)
// turned 90 degrees; the snap grid 0.05 with snapping on; rotation step 90
// degrees). "Choose Component" is answered by a dialog script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/model/component.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/tools/placement_tools.h"
#include "board/view/command_table.h"
#include "board/view/select_tool.h"
#include "board/view/tests/support/board_window.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/controls/controls.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace placement_test {

namespace td = kstv::testdriver;

constexpr UINT kMoveByRefdes = 32905;
constexpr int kRefdesEdit = 301;

class Placement : public board_window::BoardWindowTest {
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
    canvas->ZoomToFit();
    td::ClearMessageBoxLog();
  }

  void Run(UINT id) { DispatchBoardCommand(*core, nullptr, id, CN_COMMAND, nullptr, nullptr); }
  int Px(double x) { return canvas->ToPixelX(x); }
  int Py(double y) { return canvas->ToPixelY(y); }
  void Click(double x, double y) {
    core->OnLButtonDown(Px(x), Py(y));
    core->OnLButtonUp(Px(x), Py(y));
  }
  void Key(UINT key) { core->OnKeyDown(key); }
  PCBComponent* Part(const char* refdes) { return dynamic_cast<PCBComponent*>(design.FindComponentByRefdes(refdes)); }
  PCBMoveByRefdesTool* MoveTool() { return dynamic_cast<PCBMoveByRefdesTool*>(core->TopTool()); }
  // Move by RefDes with typed answered in "Choose Component" (OK, or
  // Cancel with ok false).
  void StartMove(const char* typed, bool ok = true) {
    td::QueueDialogScript([=](HWND window) {
      SetDlgItemText(window, kRefdesEdit, typed);
      SendMessage(window, WM_COMMAND, MAKEWPARAM(ok ? IDOK : IDCANCEL, BN_CLICKED), 0);
    });
    Run(kMoveByRefdes);
  }
  // The designators Move by RefDes would list, in the design's order.
  std::vector<std::string> Candidates() {
    PCBItemList list;
    PCBMoveByRefdesTool::CollectCandidates(&design, &list);
    std::vector<std::string> names;
    for (CPtrDListNode* node = list.GetHead(); node != nullptr; node = node->next)
      names.push_back(dynamic_cast<PCBComponent*>(static_cast<PCBItem*>(node->data))->GetRefdesText());
    return names;
  }
};

// The chosen part's origin lands on the click; R turns it by the step
// first, F mirrors it; each move is one step and ends the tool.
TEST_F(Placement, MoveByRefdesPutsTheChosenOriginOnTheClickTurnedAndFlippedAsAsked) {
  const struct {
    std::vector<UINT> keys;
    double x, y, angle;
    int mirrored;
  } cases[] = {
      {{}, 1.0, 1.2, 0.0, 0},
      {{'R'}, 0.8, 1.0, 90.0, 0},
      {{'R', 'R', 'R', 'R'}, 0.6, 1.5, 0.0, 0},
      {{'F'}, 1.2, 1.1, 0.0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    const std::int32_t level = design.GetEditLevel();
    StartMove("r2");
    ASSERT_NE(MoveTool(), nullptr);
    EXPECT_EQ(MoveTool()->GetState(), 1);
    for (UINT key : c.keys) Key(key);
    Click(c.x, c.y);
    EXPECT_EQ(MoveTool(), nullptr);
    EXPECT_EQ(design.GetEditLevel(), level + 1);
    PCBComponent* r2 = Part("R2");
    ASSERT_NE(r2, nullptr);
    EXPECT_NEAR(r2->GetX(), c.x, 1e-9);
    EXPECT_NEAR(r2->GetY(), c.y, 1e-9);
    EXPECT_NEAR(r2->GetAngle(), c.angle, 1e-9);
    EXPECT_EQ(r2->IsMirrored(), c.mirrored);
    // The others stay.
    EXPECT_NEAR(Part("R1")->GetX(), 0.5, 1e-9);
    EXPECT_NEAR(Part("R3")->GetY(), 1.5, 1e-9);
    // Undo puts R2 back where it was.
    canvas->Undo();
    EXPECT_NEAR(Part("R2")->GetX(), 1.5, 1e-9);
    EXPECT_NEAR(Part("R2")->GetY(), 0.5, 1e-9);
    EXPECT_NEAR(Part("R2")->GetAngle(), 0.0, 1e-9);
    EXPECT_EQ(Part("R2")->IsMirrored(), 0);
  }
}

TEST_F(Placement, MoveByRefdesEndsWithoutAChoiceAndOnEscape) {
  const std::int32_t level = design.GetEditLevel();
  // Cancel, and a designator no part has: no tool.
  StartMove("R2", false);
  EXPECT_EQ(MoveTool(), nullptr);
  StartMove("Q9");
  EXPECT_EQ(MoveTool(), nullptr);
  // Escape ends the tool without moving.
  StartMove("R3");
  ASSERT_NE(MoveTool(), nullptr);
  Key(VK_ESCAPE);
  EXPECT_EQ(MoveTool(), nullptr);
  EXPECT_EQ(design.GetEditLevel(), level);
  EXPECT_NEAR(Part("R3")->GetX(), 1.5, 1e-9);
}

// A fixed part is never listed; a moved part is listed once (its new
// version, not the one it replaced), and once more after Undo (the old
// one, not the version the undone step made).
TEST_F(Placement, MoveByRefdesListsNoFixedPartAndNoVersionSupersededOrUndone) {
  EXPECT_EQ(Candidates(), (std::vector<std::string>{"R1", "R2", "R3"}));
  *Part("R1")->GetFlagWord() |= PCB_FIXED;
  EXPECT_EQ(Candidates(), (std::vector<std::string>{"R2", "R3"}));
  // A fixed part chosen by its designator all the same is not found.
  StartMove("R1");
  EXPECT_EQ(MoveTool(), nullptr);
  StartMove("R2");
  Click(1.0, 1.0);
  EXPECT_EQ(Candidates(), (std::vector<std::string>{"R3", "R2"}));
  canvas->Undo();
  EXPECT_EQ(Candidates(), (std::vector<std::string>{"R2", "R3"}));
  EXPECT_NEAR(Part("R2")->GetX(), 1.5, 1e-9);
}

}  // namespace placement_test
