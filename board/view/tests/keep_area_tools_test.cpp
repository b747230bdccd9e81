// The board signal keep-in and keep-out tools through the board view's
// "Draw Board Signal Keepin" and "Draw Keepout". The boards, by hand from
// their records: two-layer.tza has no keep-in (snap grid 0.05 with
// snapping on, Component current, trace style trace_8); route-demo.tza has
// the keep-in (0,0) (4,0) (4,3) (0,3) on BoardSigKeepin, the same grid and
// style.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/model/keep_area.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/polygon.h"
#include "board/tools/keep_area_tools.h"
#include "board/view/command_table.h"
#include "board/view/select_tool.h"
#include "board/view/tests/support/board_window.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace keep_area_tools_test {

namespace td = kstv::testdriver;

constexpr UINT kKeepout = 32914;
constexpr UINT kKeepin = 32915;
constexpr UINT kUndo = 57643;
constexpr char kKeepinExists[] =
    "A board signal keepin already exists.\nYou may edit it by selecting an edge or \nyou can stop, delete the old "
    "one, and\ndraw an entirely new keepin.";

struct Pt {
  double x, y;
};

class KeepAreaTools : public board_window::BoardWindowTest {
 protected:
  void Open(const char* board) {
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = canvas.get();
    const std::string example = kstv::testing::SourceDir() + "/examples/boards/" + board;
    CManagedFile in(CPathName(example.c_str()), "rb");
    ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
    canvas->layerTable = design.GetLayerTable();
    canvas->RebuildItems();
    canvas->ZoomToFit();
    core->PushTool(new PCBSelectTool(canvas.get()));
    td::ClearMessageBoxLog();
  }
  void Run(UINT id) { DispatchBoardCommand(*core, nullptr, id, CN_COMMAND, nullptr, nullptr); }
  void Click(double x, double y) {
    const int px = canvas->ToPixelX(x), py = canvas->ToPixelY(y);
    core->OnLButtonDown(px, py);
    core->OnLButtonUp(px, py);
  }
  void Clicks(const std::vector<Pt>& points) {
    for (const Pt& p : points) Click(p.x, p.y);
  }
  void Close() { core->OnKeyDown(VK_ESCAPE); }
  PCBOutlineTool* Tool() { return dynamic_cast<PCBOutlineTool*>(core->TopTool()); }
  // The current areas of a kind, in the design's order.
  template <typename Kind>
  std::vector<Kind*> Areas() {
    std::vector<Kind*> out;
    PCBLiveWalk walk(design);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (auto* area = dynamic_cast<Kind*>(item); area != nullptr && !item->IsFlagged()) out.push_back(area);
    return out;
  }
  static std::vector<Pt> CornersOf(PCBPolygon* area) {
    PCBShapeList walk;
    std::vector<Pt> out;
    if (area == nullptr || area->GetVertices(area->layer, nullptr, &walk, nullptr) != kPCBWalkDone) return out;
    for (const PCBPoint& p : walk.vertices) out.push_back({p.x, p.y});
    return out;
  }
  static bool HasCorner(const std::vector<Pt>& corners, double x, double y) {
    for (const Pt& p : corners)
      if (std::abs(p.x - x) < 1e-9 && std::abs(p.y - y) < 1e-9) return true;
    return false;
  }

  PCBItemContext ctx;
};

// Four clicks and Escape make the board's keep-in on the keep-in layer,
// made current by the tool, in one step that one Undo takes back; a second
// keep-in is then refused with the message, and nothing is added.
TEST_F(KeepAreaTools, FourClicksMakeTheKeepinInOneStepAndASecondIsRefused) {
  Open("two-layer.tza");
  ASSERT_TRUE(Areas<PCBKeepin>().empty());
  const std::int32_t level = design.GetEditLevel();
  Run(kKeepin);
  ASSERT_NE(dynamic_cast<PCBKeepinTool*>(Tool()), nullptr);
  PCBLayer* keepinLayer = design.GetLayerTable()->GetBoardKeepin();
  EXPECT_EQ(design.GetLayerTable()->GetCurrent(), keepinLayer);
  Clicks({{0.5, 0.5}, {2.5, 0.5}, {2.5, 1.5}, {0.5, 1.5}});
  EXPECT_EQ(Tool()->GetState(), 2);
  Close();
  ASSERT_NE(Tool(), nullptr);
  EXPECT_EQ(Tool()->GetState(), 1);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  ASSERT_EQ(Areas<PCBKeepin>().size(), 1u);
  PCBKeepin* made = Areas<PCBKeepin>()[0];
  EXPECT_EQ(made->GetLayer(), keepinLayer);
  const std::vector<Pt> corners = CornersOf(made);
  ASSERT_EQ(corners.size(), 4u);
  for (const Pt& p : std::vector<Pt>{{0.5, 0.5}, {2.5, 0.5}, {2.5, 1.5}, {0.5, 1.5}})
    EXPECT_TRUE(HasCorner(corners, p.x, p.y)) << p.x << " " << p.y;
  EXPECT_EQ(design.GetEditLevel(), level + 1);

  // Inside the keep-in, far from its edges: no edit, the refusal.
  Click(1.5, 1.0);
  EXPECT_EQ(Tool()->GetState(), 1);
  EXPECT_TRUE(Tool()->vertices.empty());
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find(kKeepinExists), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_EQ(design.GetEditLevel(), level + 1);

  Close();
  Run(kUndo);
  EXPECT_TRUE(Areas<PCBKeepin>().empty());
}

// A first click on the keep-in's bottom edge reshapes it: the outline
// continues from that edge, the old keep-in gives way to the new one in one
// step, and Undo brings the old one back.
TEST_F(KeepAreaTools, AClickOnAnEdgeOfTheKeepinReshapesIt) {
  Open("route-demo.tza");
  const std::int32_t level = design.GetEditLevel();
  Run(kKeepin);
  ASSERT_NE(Tool(), nullptr);
  // The keep-in tool takes no layer keys: the keep-in layer stays current.
  core->OnKeyDown(VK_TAB);
  core->OnKeyDown(VK_ADD);
  EXPECT_EQ(design.GetLayerTable()->GetCurrent(), design.GetLayerTable()->GetBoardKeepin());
  ASSERT_NE(Tool(), nullptr);
  EXPECT_EQ(Tool()->GetState(), 1);
  // 0.004 above the edge y = 0, within the pin snap threshold 0.015.
  Click(2.0, 0.004);
  EXPECT_EQ(Tool()->GetState(), 2);
  ASSERT_EQ(Tool()->vertices.size(), 4u);
  const PCBPoint first = Tool()->vertices.front(), last = Tool()->vertices.back();
  // The clicked edge closes the list: its ends (0,0) and (4,0), in some order.
  EXPECT_NEAR(first.y, 0.0, 1e-9);
  EXPECT_NEAR(last.y, 0.0, 1e-9);
  EXPECT_NEAR(first.x + last.x, 4.0, 1e-9);
  Click(2.0, -0.5);
  Close();
  EXPECT_TRUE(td::MessageBoxLog().empty());
  ASSERT_EQ(Areas<PCBKeepin>().size(), 1u);
  const std::vector<Pt> corners = CornersOf(Areas<PCBKeepin>()[0]);
  EXPECT_EQ(corners.size(), 5u);
  EXPECT_TRUE(HasCorner(corners, 2.0, -0.5));
  EXPECT_TRUE(HasCorner(corners, 4.0, 3.0));
  EXPECT_EQ(design.GetEditLevel(), level + 1);
  Close();
  Run(kUndo);
  ASSERT_EQ(Areas<PCBKeepin>().size(), 1u);
  EXPECT_EQ(CornersOf(Areas<PCBKeepin>()[0]).size(), 4u);
}

// Backspace takes the only vertex back to the first-vertex state; two
// vertices closed make nothing and are dropped; a point equal to an
// earlier vertex adds nothing.
TEST_F(KeepAreaTools, TooFewVerticesMakeNothingAndTheOnlyVertexTakenBackStartsAgain) {
  Open("two-layer.tza");
  const std::int32_t level = design.GetEditLevel();
  Run(kKeepout);
  ASSERT_NE(dynamic_cast<PCBKeepoutTool*>(Tool()), nullptr);
  Click(0.8, 0.8);
  EXPECT_EQ(Tool()->GetState(), 2);
  core->OnKeyDown(VK_BACK);
  EXPECT_EQ(Tool()->GetState(), 1);
  EXPECT_TRUE(Tool()->vertices.empty());
  Clicks({{0.8, 0.8}, {1.2, 0.8}, {1.21, 0.79}});
  EXPECT_EQ(Tool()->vertices.size(), 2u);
  Close();
  EXPECT_EQ(Tool()->GetState(), 1);
  EXPECT_TRUE(Tool()->vertices.empty());
  EXPECT_EQ(design.GetEditLevel(), level);
  EXPECT_TRUE(Areas<PCBKeepout>().empty());
}

// A keep-out goes on the current layer; on a layer that takes none the
// click is refused with the layer's message; after Tab the next point's
// layer, the pair's other one, is the keep-out's.
TEST_F(KeepAreaTools, AKeepoutGoesOnTheCurrentLayerWhichMustTakeIt) {
  Open("two-layer.tza");
  PCBLayerTable* layers = design.GetLayerTable();
  layers->SetCurrent(layers->GetListAt(layers->IndexOfName("SilkTop")));
  Run(kKeepout);
  ASSERT_NE(Tool(), nullptr);
  Click(0.8, 0.8);
  EXPECT_EQ(Tool()->GetState(), 1);
  EXPECT_TRUE(Tool()->vertices.empty());
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("(SilkTop)"), std::string::npos) << td::MessageBoxLog()[0];

  layers->SetCurrent(layers->GetTop());
  Clicks({{0.8, 0.8}, {1.2, 0.8}});
  core->OnKeyDown(VK_TAB);
  EXPECT_EQ(layers->GetCurrent(), layers->GetBottom());
  EXPECT_EQ(Tool()->GetState(), 2);
  Click(1.2, 1.2);
  Close();
  ASSERT_EQ(Areas<PCBKeepout>().size(), 1u);
  EXPECT_EQ(Areas<PCBKeepout>()[0]->GetLayer(), layers->GetBottom());
  EXPECT_EQ(CornersOf(Areas<PCBKeepout>()[0]).size(), 3u);
}

// A first click on an edge of a keep-out on Top reshapes it even while
// SilkTop, which takes no keep-outs, is current: the edge is edited on the
// keep-out's own layer, with no message; a new vertex must still pass the
// current layer's check, so the next click is refused, and closing gives
// the reshaped keep-out on Top in one step.
TEST_F(KeepAreaTools, AKeepoutEdgeIsEditedOnItsOwnLayerWhateverLayerIsCurrent) {
  Open("two-layer.tza");
  PCBLayerTable* layers = design.GetLayerTable();
  layers->SetCurrent(layers->GetTop());
  Run(kKeepout);
  ASSERT_NE(Tool(), nullptr);
  Clicks({{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}});
  Close();
  ASSERT_EQ(Areas<PCBKeepout>().size(), 1u);
  const std::int32_t level = design.GetEditLevel();

  layers->SetCurrent(layers->GetListAt(layers->IndexOfName("SilkTop")));
  // 0.004 above the bottom edge y = 0.5, within the pin snap threshold.
  Click(1.0, 0.504);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(Tool()->GetState(), 2);
  EXPECT_EQ(Tool()->vertices.size(), 3u);
  Click(1.0, 0.2);
  EXPECT_EQ(Tool()->vertices.size(), 3u);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("(SilkTop)"), std::string::npos) << td::MessageBoxLog()[0];
  Close();
  ASSERT_EQ(Areas<PCBKeepout>().size(), 1u);
  EXPECT_EQ(Areas<PCBKeepout>()[0]->GetLayer(), layers->GetTop());
  EXPECT_EQ(CornersOf(Areas<PCBKeepout>()[0]).size(), 3u);
  EXPECT_EQ(design.GetEditLevel(), level + 1);
}

}  // namespace keep_area_tools_test
