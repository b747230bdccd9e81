// View Area and Cross Zovad Schematic through the window's core on the
// example board (two-layer.tza). From its records, by hand: R1 at (0.5,
// 0.5) with its pins at x - 0.04 and x + 0.04, R2 at (1.5, 0.5); the net
// IN runs from R1.2 (0.54, 0.5) to R2.1 (1.46, 0.5) and lists R1.2 first;
// the board outline is the square (0, 0)-(2, 2); the pin snap threshold is
// 0.015. The window is 400 x 300 pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/model/component.h"
#include "board/model/environment.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/suite_links.h"
#include "board/tools/cross_zovad_tool.h"
#include "board/tools/zoom_area_tool.h"
#include "board/view/command_table.h"
#include "board/view/select_tool.h"
#include "board/view/tests/support/board_window.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"

namespace zoom_cross_zovad_test {

constexpr UINT kZoomArea = 32850;
constexpr UINT kCrossZovad = 32812;
constexpr UINT kTrace = 32786;

// The program's link to the schematic editor, keeping what it was asked to
// send in the order asked.
class KeptTexts : public PCBSuiteServices {
 public:
  KeptTexts() : m_previous(GetSuiteServices()) { SetSuiteServices(this); }
  ~KeptTexts() override { SetSuiteServices(m_previous); }
  int RunSchematicEditor(const char*) override { return 0; }
  int SendCheckNetlists(const char*) override { return 1; }
  int SendBackannotate(const char*, const char*, const char*) override { return 1; }
  int SendClearSelection(const char* design, int kind) override {
    sent.push_back("Clear_Selection " + std::string(design) + " " + std::to_string(kind));
    return 0;
  }
  int AddToSelection(const char* text, int step) override {
    sent.push_back(std::to_string(step) + " " + (text != nullptr ? text : ""));
    return 0;
  }
  int EditFootprint(const char*, const char*) override { return -1; }
  int StartSuiteProgram(const char*, int, unsigned) override { return 10154; }
  int IsSuiteProgramRunning(int) override { return 0; }
  std::vector<std::string> sent;

 private:
  PCBSuiteServices* m_previous;
};

class ViewAreaAndCrossZovad : public board_window::BoardWindowTest {
 protected:
  void SetUp() override {
    BoardWindowTest::SetUp();
    const std::string path = kstv::testing::SourceDir() + "/examples/boards/two-layer.tza";
    PCBItemContext ctx;
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    CManagedFile in(CPathName(path.c_str()), "rb");
    ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
    design.SetName(kBoardPath);
    canvas->layerTable = design.GetLayerTable();
    canvas->RebuildItems();
    canvas->ZoomToFit();
    // Drawn once, as the window shows it: what is drawn can be picked.
    canvas->RedrawAll();
    core->PushTool(new PCBSelectTool(canvas.get()));
  }

  static constexpr const char* kBoardPath = "/boards/two-layer.tza";
  KeptTexts texts;

  void Run(UINT id) { DispatchBoardCommand(*core, nullptr, id, CN_COMMAND, nullptr, nullptr); }
  int Px(double x) { return canvas->ToPixelX(x); }
  int Py(double y) { return canvas->ToPixelY(y); }
  void Click(double x, double y) {
    core->OnLButtonDown(Px(x), Py(y));
    core->OnLButtonUp(Px(x), Py(y));
  }
  std::string Status() {
    PCBStatusBarCtrl* bar = board_window::SharedStatusBar();
    return bar != nullptr ? bar->GetPaneText(1).str() : std::string();
  }
  struct View {
    double xmin, ymin, xmax, ymax;
  };
  View Shown() const { return {canvas->xmin, canvas->ymin, canvas->xmax, canvas->ymax}; }
  void Select(PCBItem* item) {
    ASSERT_NE(item, nullptr);
    item->SetSelected(1);
    canvas->selection->AddTail(item);
  }
  std::vector<PCBItem*> Selected() const {
    std::vector<PCBItem*> items;
    for (CPtrDListNode* node = canvas->selection->GetHead(); node != nullptr; node = node->next)
      items.push_back(static_cast<PCBItem*>(node->data));
    return items;
  }
  std::vector<std::string> SentFor(const std::vector<std::string>& names) const {
    std::vector<std::string> expected = {"Clear_Selection " + std::string(kBoardPath) + " 4",
                                         "0 " + std::string(kBoardPath)};
    for (const std::string& name : names) expected.push_back("1 " + name);
    expected.push_back("2 " + std::string(kBoardPath));
    return expected;
  }
};

// ---- View Area

// The area (0.4, 0.4)-(1.6, 1.2) is 1.2 wide and 0.8 high; the 400 x 300
// window is relatively higher (0.75 against 0.667), so the width fills it:
// 1.2 across centred on (1.0, 0.8), 0.9 high. Both gestures give it, the
// corners being pixels (within two pixels of the old view).
TEST_F(ViewAreaAndCrossZovad, ClicksOrADragZoomToTheArea) {
  for (const bool drag : {false, true}) {
    canvas->ZoomToFit();
    const double pixel = canvas->inchesPerPixelX;
    Run(kZoomArea);
    ASSERT_NE(dynamic_cast<PCBZoomAreaTool*>(core->TopTool()), nullptr);
    EXPECT_EQ(Status(), "Select 1st corner of view area.");
    if (drag) {
      core->OnLButtonDown(Px(0.4), Py(0.4));
      EXPECT_EQ(Status(), "Select opposite corner of view area.");
      for (double t : {0.25, 0.5, 1.0}) core->OnMouseMove(Px(0.4 + 1.2 * t), Py(0.4 + 0.8 * t));
      core->OnLButtonUp(Px(1.6), Py(1.2));
    } else {
      Click(0.4, 0.4);
      EXPECT_EQ(Status(), "Select opposite corner of view area.");
      Click(1.6, 1.2);
    }
    EXPECT_EQ(dynamic_cast<PCBZoomAreaTool*>(core->TopTool()), nullptr) << drag;
    EXPECT_NE(dynamic_cast<PCBSelectTool*>(core->TopTool()), nullptr) << drag;
    const View v = Shown();
    EXPECT_NEAR((v.xmin + v.xmax) / 2, 1.0, 2 * pixel) << drag;
    EXPECT_NEAR((v.ymin + v.ymax) / 2, 0.8, 2 * pixel) << drag;
    EXPECT_NEAR(v.xmax - v.xmin, 1.2, 2 * pixel) << drag;
    EXPECT_NEAR((v.ymax - v.ymin) / (v.xmax - v.xmin), 0.75, 0.01) << drag;
  }
}

// Two clicks on one pixel span no area: the view stays as it was.
TEST_F(ViewAreaAndCrossZovad, AreaOfOnePointLeavesTheView) {
  const View before = Shown();
  Run(kZoomArea);
  Click(1.0, 1.0);
  Click(1.0, 1.0);
  EXPECT_EQ(dynamic_cast<PCBZoomAreaTool*>(core->TopTool()), nullptr);
  const View after = Shown();
  EXPECT_EQ(after.xmin, before.xmin);
  EXPECT_EQ(after.ymin, before.ymin);
  EXPECT_EQ(after.xmax, before.xmax);
  EXPECT_EQ(after.ymax, before.ymax);
}

// Started while a trace is routed, the zoom goes over the trace tool and
// gives it its prompt back when it ends, whether zoomed, escaped or ended
// with the right button in either state.
TEST_F(ViewAreaAndCrossZovad, TheToolBelowGetsItsPromptBack) {
  enum Ending { Zoomed, EscapeFirst, EscapeSecond, RightSecond };
  for (const Ending ending : {Zoomed, EscapeFirst, EscapeSecond, RightSecond}) {
    core->EndTool();
    canvas->ZoomToFit();
    const View before = Shown();
    Run(kTrace);
    PCBTool* trace = core->TopTool();
    ASSERT_NE(trace, nullptr);
    const std::string tracePrompt = Status();
    ASSERT_FALSE(tracePrompt.empty());
    Run(kZoomArea);
    ASSERT_NE(dynamic_cast<PCBZoomAreaTool*>(core->TopTool()), nullptr);
    if (ending != EscapeFirst) Click(0.4, 0.4);
    if (ending == Zoomed) Click(1.6, 1.2);
    if (ending == EscapeFirst || ending == EscapeSecond) core->OnKeyDown(VK_ESCAPE);
    if (ending == RightSecond) core->OnRButtonDown(Px(1.0), Py(1.0));
    EXPECT_EQ(core->TopTool(), trace) << ending;
    EXPECT_EQ(Status(), tracePrompt) << ending;
    if (ending != Zoomed) {
      EXPECT_EQ(Shown().xmin, before.xmin) << ending;
      EXPECT_EQ(Shown().xmax, before.xmax) << ending;
    } else {
      EXPECT_LT(Shown().xmax - Shown().xmin, before.xmax - before.xmin);
    }
  }
}

// ---- Cross Zovad Schematic

// A selection goes at once, cleared first, its items in the selection's
// order: a component by its designator, a net by its first pin; the tool
// does not stay, the selection tool does.
TEST_F(ViewAreaAndCrossZovad, ASelectionIsSentAtOnce) {
  Select(design.FindComponentByRefdes("R2"));
  Select(design.FindNetByName("IN"));
  Run(kCrossZovad);
  EXPECT_EQ(texts.sent, SentFor({"component R2", "net R1.2"}));
  EXPECT_NE(dynamic_cast<PCBSelectTool*>(core->TopTool()), nullptr);
  EXPECT_EQ(core->ToolCount(), 1);
  EXPECT_EQ(Selected().size(), 2u);
}

// Without a selection the tool waits for a click, which it sends and
// selects: 0.1 above R1 is its REFDES label (the component is meant), at
// (1.0, 0.5) lies IN's segment. In the empty corner (0.1, 1.9) the nearest
// item, the board outline, is 0.1 away, beyond the threshold: the tool
// ends and sends nothing.
TEST_F(ViewAreaAndCrossZovad, WithoutASelectionAClickPicksTheObject) {
  const struct {
    double x, y;
    const char* name;  // null: nothing found
    PCBItem* item;
  } cases[] = {
      {0.5, 0.6, "component R1", design.FindComponentByRefdes("R1")},
      {1.0, 0.5, "net R1.2", design.FindNetByName("IN")},
      {0.1, 1.9, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    core->EndTool();
    texts.sent.clear();
    Run(kCrossZovad);
    ASSERT_NE(dynamic_cast<PCBCrossZovadTool*>(core->TopTool()), nullptr);
    EXPECT_EQ(Status(), "Select object to cross-zovad");
    EXPECT_TRUE(texts.sent.empty());
    Click(c.x, c.y);
    EXPECT_EQ(dynamic_cast<PCBCrossZovadTool*>(core->TopTool()), nullptr) << c.x;
    if (c.name == nullptr) {
      EXPECT_TRUE(texts.sent.empty());
      EXPECT_TRUE(Selected().empty());
      continue;
    }
    ASSERT_NE(c.item, nullptr);
    EXPECT_EQ(texts.sent, SentFor({c.name}));
    EXPECT_EQ(Selected(), std::vector<PCBItem*>{c.item});
    EXPECT_TRUE(c.item->IsSelected()) << c.name;
  }
}

// With a threshold of 0 the pick has no radius: it finds the nearest item
// however far, and a click 0.2 beside it (GND's segment along x = 0.3)
// asks again;
// Escape then ends the tool without a text.
TEST_F(ViewAreaAndCrossZovad, AClickTooFarFromTheNearestItemAsksAgain) {
  design.GetEnvironment().GetOptions().snapToPinThreshold = 0.0;
  Run(kCrossZovad);
  auto* tool = dynamic_cast<PCBCrossZovadTool*>(core->TopTool());
  ASSERT_NE(tool, nullptr);
  Click(0.5, 0.8);
  EXPECT_EQ(core->TopTool(), tool);
  EXPECT_EQ(tool->GetState(), 1);
  EXPECT_EQ(Status(), "Select object to cross-zovad");
  EXPECT_TRUE(texts.sent.empty());
  core->OnKeyDown(VK_ESCAPE);
  EXPECT_EQ(dynamic_cast<PCBCrossZovadTool*>(core->TopTool()), nullptr);
  EXPECT_TRUE(texts.sent.empty());
}

}  // namespace zoom_cross_zovad_test
