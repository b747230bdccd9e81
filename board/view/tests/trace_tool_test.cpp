// Trace through the window's core on the example board (two-layer.tza):
// R1 at (0.5, 0.5), R2 at (1.5, 0.5) with pins at x - 0.04 and x + 0.04 on
// Component; R3 at (1.5, 1.5) turned 90 degrees, pins at (1.5, 1.46) and
// (1.5, 1.54). IN is one Component segment (0.54, 0.5)-(1.46, 0.5); OUT runs
// (1.54, 0.5)-(1.7, 0.5) on Component, a via at (1.7, 0.5), then Solder
// (1.7, 0.5)-(1.7, 1.46)-(1.5, 1.46); GND runs on Solder (0.46, 0.5)-(0.3,
// 0.5)-(0.3, 1.54)-(1.5, 1.54). The snap grid is 0.05 with snapping on, the
// pin snap threshold 0.015, the current trace style trace_8 (0.008).
// Expected points are worked by hand from these records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/model/drc_rules.h"
#include "board/model/environment.h"
#include "board/model/style_lists.h"
#include "board/model/interaction_options.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/segment.h"
#include "board/model/via.h"
#include "board/tools/trace_tool.h"
#include "board/view/command_table.h"
#include "board/view/select_tool.h"
#include "board/view/tests/support/board_window.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace trace_tool_test {

namespace td = kstv::testdriver;

constexpr UINT kTrace = 32786;
constexpr UINT kUndo = 57643;

std::string ExampleText() {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/boards/two-layer.tza", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Seg {
  double x1, y1, x2, y2;
};

class TraceTool : public board_window::BoardWindowTest {
 protected:
  void SetUp() override {
    BoardWindowTest::SetUp();
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = canvas.get();
  }
  // Reads the board (the example, or text), shows it whole and starts
  // Trace over a selection tool.
  void Open(const std::string& text = ExampleText()) {
    dir.write("work/board.tza", text);
    {
      CManagedFile in(CPathName(dir.win("work/board.tza").c_str()), "rb");
      ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
    }
    canvas->layerTable = design.GetLayerTable();
    canvas->RebuildItems();
    canvas->ZoomToFit();
    core->PushTool(new PCBSelectTool(canvas.get()));
    td::ClearMessageBoxLog();
    // One segment per click unless a case says otherwise.
    Mode(PCB_ANGLE_ANY);
    Run(kTrace);
    ASSERT_NE(Tool(), nullptr);
  }
  void Run(UINT id) { DispatchBoardCommand(*core, nullptr, id, CN_COMMAND, nullptr, nullptr); }
  PCBTraceTool* Tool() { return dynamic_cast<PCBTraceTool*>(core->TopTool()); }
  void Click(double x, double y) {
    const int px = canvas->ToPixelX(x), py = canvas->ToPixelY(y);
    core->OnMouseMove(px, py);
    core->OnLButtonDown(px, py);
    core->OnLButtonUp(px, py);
  }
  void Key(UINT key) { core->OnKeyDown(key); }
  void Layer(const char* name) { design.GetLayerTable()->SetCurrentByName(name); }
  const char* CurrentLayer() { return design.GetLayerTable()->GetCurrent()->GetName(); }
  std::string Status() {
    PCBStatusBarCtrl* bar = board_window::SharedStatusBar();
    return bar != nullptr ? bar->GetPaneText(1).str() : std::string();
  }
  // The live net of that name (null: none).
  PCBNet* Net(const char* name) {
    PCBLiveWalk walk(design);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
      auto* net = dynamic_cast<PCBNet*>(item);
      if (net != nullptr && !net->IsFlagged() && net->GetNameText() != nullptr && std::strcmp(net->GetNameText(), name) == 0)
        return net;
    }
    return nullptr;
  }
  static std::vector<Seg> Segments(PCBNet* net) {
    std::vector<Seg> out;
    if (net == nullptr) return out;
    for (CPtrDListNode* n = net->Segments()->Items()->GetHead(); n != nullptr; n = n->next) {
      auto* s = static_cast<PCBSegment*>(n->data);
      out.push_back({s->x1, s->y1, s->x2, s->y2});
    }
    return out;
  }
  // Whether the net holds a segment between the two points (either way).
  static bool Holds(PCBNet* net, const Seg& want) {
    for (const Seg& s : Segments(net)) {
      auto near = [](double a, double b) { return std::fabs(a - b) < 1e-9; };
      if ((near(s.x1, want.x1) && near(s.y1, want.y1) && near(s.x2, want.x2) && near(s.y2, want.y2)) ||
          (near(s.x1, want.x2) && near(s.y1, want.y2) && near(s.x2, want.x1) && near(s.y2, want.y1)))
        return true;
    }
    return false;
  }
  void Mode(int mode) { design.GetEnvironment().SetSecondOption(mode); }
  void LoopRemoval(bool on) {
    std::uint32_t& flags = design.GetEnvironment().GetOptions().flags;
    flags = on ? (flags | PCB_OPT_AUTO_LOOP_REMOVE) : (flags & ~static_cast<std::uint32_t>(PCB_OPT_AUTO_LOOP_REMOVE));
  }
  // The board written out, then networkx's verdict on the net with the
  // given pin points.
  std::string Reference(const char* net, const std::vector<std::string>& pins) {
    dir.write("work/saved.tza", "");
    {
      CManagedFile out(CPathName(dir.win("work/saved.tza").c_str()), "wb");
      EXPECT_EQ(design.WriteBoardFile(&ctx, &out), 0);
    }
    std::vector<std::string> argv = {"/usr/bin/python3",
                                     kstv::testing::SourceDir() + "/board/view/tests/trace_reference.py",
                                     dir.host("work/saved.tza"), net};
    argv.insert(argv.end(), pins.begin(), pins.end());
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture(argv, &out, true), 0) << out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }

  kstv::testing::TestDir dir;
  PCBItemContext ctx;
};

// ---- corner modes

// From (0.8, 1.2): each case's click lays these segments (mode 2 with a
// flat exit, dy/dx = 0.25 < 0.2679: the orthogonal leg first, as long as
// the larger difference less the smaller, 0.4 - 0.1).
TEST_F(TraceTool, EachModeLaysTheLegsTheBandShows) {
  const struct {
    int mode;
    double x, y;
    std::vector<Seg> laid;
  } cases[] = {
      {PCB_ANGLE_ANY, 1.1, 0.9, {{0.8, 1.2, 1.1, 0.9}}},
      {PCB_ANGLE_ORTHOGONAL, 1.1, 1.2, {{0.8, 1.2, 1.1, 1.2}}},
      {PCB_ANGLE_ORTHOGONAL, 1.1, 1.0, {{0.8, 1.2, 1.1, 1.2}, {1.1, 1.2, 1.1, 1.0}}},
      {PCB_ANGLE_ORTHOGONAL, 0.8, 0.9, {{0.8, 1.2, 0.8, 0.9}}},
      {PCB_ANGLE_ORTHO_45, 1.1, 0.9, {{0.8, 1.2, 1.1, 0.9}}},
      {PCB_ANGLE_ORTHO_45, 1.2, 1.1, {{0.8, 1.2, 1.1, 1.2}, {1.1, 1.2, 1.2, 1.1}}},
  };
  Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.x << " " << c.y);
    Mode(c.mode);
    Click(0.8, 1.2);
    ASSERT_EQ(Tool()->GetState(), 2);
    Click(c.x, c.y);
    const std::vector<Seg> laid = Segments(Tool()->routeNet);
    ASSERT_EQ(laid.size(), c.laid.size());
    for (std::size_t i = 0; i < laid.size(); ++i) {
      EXPECT_NEAR(laid[i].x1, c.laid[i].x1, 1e-9);
      EXPECT_NEAR(laid[i].y1, c.laid[i].y1, 1e-9);
      EXPECT_NEAR(laid[i].x2, c.laid[i].x2, 1e-9);
      EXPECT_NEAR(laid[i].y2, c.laid[i].y2, 1e-9);
    }
    EXPECT_NEAR(Tool()->startX, c.x, 1e-9);
    EXPECT_NEAR(Tool()->startY, c.y, 1e-9);
    // Backspace takes the click's segments back, the last one to state 1.
    for (std::size_t i = 0; i < laid.size(); ++i) Key(VK_BACK);
    EXPECT_EQ(Tool()->GetState(), 1);
    EXPECT_EQ(Segments(Tool()->routeNet).size(), 0u);
  }
}

// ---- nets

TEST_F(TraceTool, AStartInFreeSpaceIsFloatingAndJoinsTheNetItEndsOn) {
  Open();
  const std::int32_t level = design.GetEditLevel();
  EXPECT_EQ(Status(), "Select trace starting point");
  Click(1.0, 1.0);
  EXPECT_EQ(Status(), "Select next point for net: FLOATING");
  // On R3's pin 1 (OUT), beside its grid point.
  Click(1.503, 1.462);
  EXPECT_EQ(Tool()->GetState(), 1);
  EXPECT_EQ(design.GetEditLevel(), level + 1);
  PCBNet* out = Net("OUT");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(Segments(out).size(), 4u);
  EXPECT_TRUE(Holds(out, {1.0, 1.0, 1.5, 1.46}));
  // One step: Undo gives OUT back as it was.
  Run(kUndo);
  EXPECT_EQ(Segments(Net("OUT")).size(), 3u);
  EXPECT_FALSE(Holds(Net("OUT"), {1.0, 1.0, 1.5, 1.46}));
}

TEST_F(TraceTool, AClickOnAnotherNetsPinIsACorner) {
  Open();
  // From R1's pin 2 (IN) to R3's pin 2 (GND): the grid point (1.5, 1.55)
  // is a corner; routing goes on.
  Click(0.542, 0.498);
  EXPECT_EQ(Status(), "Select next point for net: IN");
  Click(1.502, 1.541);
  EXPECT_EQ(Tool()->GetState(), 2);
  EXPECT_TRUE(Holds(Tool()->routeNet, {0.54, 0.5, 1.5, 1.55}));
  EXPECT_EQ(Status(), "Select next point for net: IN");
}

TEST_F(TraceTool, EscapeCommitsAFloatingTraceAsANewNet) {
  Open();
  Click(0.8, 1.2);
  Click(1.1, 1.2);
  Key(VK_ESCAPE);
  EXPECT_EQ(Tool()->GetState(), 1);
  PCBNet* made = Net("NET_0001");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(Holds(made, {0.8, 1.2, 1.1, 1.2}));
  // A second floating trace ending on that net's end merges it into a new
  // net of both.
  Click(1.1, 0.9);
  Click(1.102, 1.198);
  EXPECT_EQ(Tool()->GetState(), 1);
  EXPECT_EQ(Net("NET_0001"), nullptr);
  PCBNet* both = Net("NET_0002");
  ASSERT_NE(both, nullptr);
  EXPECT_TRUE(Holds(both, {0.8, 1.2, 1.1, 1.2}));
  EXPECT_TRUE(Holds(both, {1.1, 0.9, 1.1, 1.2}));
  EXPECT_EQ(Segments(both).size(), 2u);
  // Escape with nothing laid ends the tool.
  Key(VK_ESCAPE);
  EXPECT_EQ(Tool(), nullptr);
}

// A trace of GND from R1.1 (0.46, 0.5) on Component across IN's segment at
// (0.8, 0.5): GND is the target, IN is touched but not merged, and the
// on-line check finds the short after the commit; its errors join the
// design's.
TEST_F(TraceTool, TheCommittedNetIsCheckedOnLine) {
  Open();
  design.GetEnvironment().GetOptions().flags |= PCB_OPT_ONLINE_DRC;
  const int before = design.GetErrors().GetCount();
  Click(0.461, 0.5);
  EXPECT_EQ(Status(), "Select next point for net: GND");
  Click(0.45, 0.3);
  Click(0.8, 0.3);
  Click(0.8, 0.7);
  Key(VK_ESCAPE);
  EXPECT_TRUE(Holds(Net("GND"), {0.8, 0.3, 0.8, 0.7}));
  EXPECT_FALSE(Holds(Net("IN"), {0.8, 0.3, 0.8, 0.7}));
  EXPECT_GT(design.GetErrors().GetCount(), before);
}

// Copper the trace runs across, not only copper under its corners, is
// touched: a floating trace across IN's segment at (0.8, 0.5) joins IN; a
// floating trace across the floating NET_0001 at (1.0, 1.2) takes it in.
TEST_F(TraceTool, ATraceLaidAcrossCopperJoinsItsNet) {
  Open();
  Click(0.8, 0.3);
  Click(0.8, 0.7);
  Key(VK_ESCAPE);
  EXPECT_EQ(Net("NET_0001"), nullptr);
  EXPECT_TRUE(Holds(Net("IN"), {0.8, 0.3, 0.8, 0.7}));
  EXPECT_EQ(Segments(Net("IN")).size(), 2u);

  Click(0.8, 1.2);
  Click(1.1, 1.2);
  Key(VK_ESCAPE);
  ASSERT_NE(Net("NET_0001"), nullptr);
  Click(1.0, 1.0);
  Click(1.0, 1.4);
  Key(VK_ESCAPE);
  EXPECT_EQ(Net("NET_0001"), nullptr);
  PCBNet* both = Net("NET_0002");
  ASSERT_NE(both, nullptr);
  EXPECT_TRUE(Holds(both, {0.8, 1.2, 1.1, 1.2}));
  EXPECT_TRUE(Holds(both, {1.0, 1.0, 1.0, 1.4}));
}

// A floating trace on Component along x = 0.45 crosses R1's pin 1 (GND,
// pad from x 0.44 to 0.48 about (0.46, 0.5)) without a click on it, and
// clears pin 2's pad (from 0.52): the pin's copper is touched and the
// trace joins GND, whose own copper lies on Solder.
TEST_F(TraceTool, ATraceLaidAcrossAPadJoinsThePinsNet) {
  Open();
  Click(0.45, 0.3);
  Click(0.45, 0.7);
  Key(VK_ESCAPE);
  EXPECT_EQ(Net("NET_0001"), nullptr);
  EXPECT_TRUE(Holds(Net("GND"), {0.45, 0.3, 0.45, 0.7}));
  EXPECT_FALSE(Holds(Net("IN"), {0.45, 0.3, 0.45, 0.7}));
}

// ---- layers and vias

// Component and Solder are the only routable layers and the pair: Tab
// swaps them, plus and minus wrap round; nothing is laid, the state stays 1.
TEST_F(TraceTool, LayerKeysStepThroughTheRoutableLayers) {
  Open();
  const struct {
    UINT key;
    const char* after;
  } steps[] = {{VK_TAB, "Solder"}, {VK_TAB, "Component"}, {VK_SUBTRACT, "Solder"}, {VK_SUBTRACT, "Component"},
               {VK_ADD, "Solder"},  {VK_ADD, "Component"}};
  for (const auto& step : steps) {
    Key(step.key);
    EXPECT_STREQ(CurrentLayer(), step.after) << step.key;
    EXPECT_EQ(Tool()->GetState(), 1);
  }
  EXPECT_EQ(Segments(Tool()->routeNet).size(), 0u);
}

TEST_F(TraceTool, KeypadPlusPutsAViaAtTheNextCornerAndBackspaceTakesItBack) {
  Open();
  ASSERT_STREQ(CurrentLayer(), "Component");
  Click(0.8, 1.2);
  Click(1.0, 1.2);
  Key(VK_ADD);
  EXPECT_STREQ(CurrentLayer(), "Solder");
  EXPECT_EQ(Tool()->GetState(), 2);
  Click(1.0, 1.0);
  PCBNet* route = Tool()->routeNet;
  ASSERT_EQ(route->Vias()->Count(), 1);
  auto* via = static_cast<PCBVia*>(route->Vias()->Items()->GetHead()->data);
  PCBPoint centre;
  via->GetCentre(&centre);
  EXPECT_NEAR(centre.x, 1.0, 1e-9);
  EXPECT_NEAR(centre.y, 1.2, 1e-9);
  EXPECT_STREQ(via->GetStartLayer()->GetName(), "Component");
  EXPECT_STREQ(via->GetEndLayer()->GetName(), "Solder");
  ASSERT_EQ(Segments(route).size(), 2u);
  EXPECT_STREQ(static_cast<PCBSegment*>(route->Segments()->Items()->GetTail()->data)->layer->GetName(), "Solder");
  // The Solder segment goes, then the via, and Component is current again.
  Key(VK_BACK);
  EXPECT_EQ(Segments(route).size(), 1u);
  EXPECT_EQ(route->Vias()->Count(), 1);
  EXPECT_STREQ(CurrentLayer(), "Solder");
  Key(VK_BACK);
  EXPECT_EQ(Segments(route).size(), 1u);
  EXPECT_EQ(route->Vias()->Count(), 0);
  EXPECT_STREQ(CurrentLayer(), "Component");
  EXPECT_EQ(Tool()->GetState(), 2);
}

// With an inner layer Inner1 between Component and Solder, keypad plus
// goes from Component to Inner1; the via at the corner spans the two
// layers, or every copper layer when its padstack is a through one (VIA40
// of the example; BLIND is the same padstack, not through).
TEST_F(TraceTool, AThroughPadstacksViaSpansEveryLayer) {
  std::string text = ExampleText();
  text.insert(text.find("@layer [Bottom] Solder"), "@layer [UserLayer] Inner1 SD-- 0 255 0\n");
  const std::string via40 = "@padStack VIA40 0.005 0 0 0.005 1 0 0 1\n";
  const std::size_t at = text.find(via40);
  ASSERT_NE(at, std::string::npos);
  const std::size_t next = text.find("*component", at);
  std::string blind = text.substr(at, next - at);
  blind.replace(0, via40.size(), "@padStack BLIND 0.005 0 0 0.005 0 0 0 1\n");
  text.insert(next, blind);
  const struct {
    const char* padstack;
    const char* from;
    const char* to;
  } cases[] = {{"VIA40", "Component", "Solder"}, {"BLIND", "Component", "Inner1"}};
  Open(text);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.padstack);
    design.GetEnvironment().GetCurrentTraceStyle()->SetViaPadstack(c.padstack);
    Layer("Component");
    Click(0.8, 1.2);
    Click(1.0, 1.2);
    Key(VK_ADD);
    ASSERT_STREQ(CurrentLayer(), "Inner1");
    Click(1.0, 1.0);
    PCBNet* route = Tool()->routeNet;
    ASSERT_EQ(route->Vias()->Count(), 1);
    auto* via = static_cast<PCBVia*>(route->Vias()->Items()->GetHead()->data);
    EXPECT_STREQ(via->GetStartLayer()->GetName(), c.from);
    EXPECT_STREQ(via->GetEndLayer()->GetName(), c.to);
    Key(VK_BACK);
    Key(VK_BACK);
    Key(VK_BACK);
    EXPECT_EQ(Tool()->GetState(), 1);
  }
}

TEST_F(TraceTool, AStyleNarrowerThanTheMinimumWarnsInTheStartPrompt) {
  Open();
  double minimums[PCB_MIN_COUNT];
  design.GetRuleCheck().rules.GetMinimums(minimums);
  minimums[PCB_MIN_TRACE_WIDTH] = 0.01;
  design.GetRuleCheck().rules.SetMinimums(minimums);
  td::ResetMessageBeepCount();
  Tool()->EnterState(1);
  EXPECT_EQ(Status(), "Warning this trace style violates a design rule. Select trace starting point");
  EXPECT_EQ(td::MessageBeepCount(), 1);
}

TEST_F(TraceTool, ALayerThatTakesNoTraceIsRefusedWithTheLayerTablesMessage) {
  Open();
  Layer("SilkTop");
  Click(0.8, 1.2);
  EXPECT_EQ(Tool()->GetState(), 1);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Electrical object may not be placed on a non-signal layer.  (SilkTop)"),
            std::string::npos)
      << td::MessageBoxLog()[0];
  // In state 2 the refusal ends the tool and the trace is lost.
  Layer("Component");
  const std::int32_t level = design.GetEditLevel();
  Click(0.8, 1.2);
  Click(1.0, 1.2);
  Layer("SilkTop");
  Click(1.0, 1.0);
  EXPECT_EQ(Tool(), nullptr);
  EXPECT_EQ(design.GetEditLevel(), level);
  EXPECT_EQ(td::MessageBoxLog().size(), 2u);
}

TEST_F(TraceTool, NoTraceStyleEndsTheTool) {
  Open();
  design.GetEnvironment().GetTraceStyles().SetCurrent(nullptr);
  Click(0.8, 1.2);
  EXPECT_EQ(Tool(), nullptr);
}

TEST_F(TraceTool, ALongNetNameIsCutInThePrompt) {
  std::string text = ExampleText();
  const std::string name(150, 'N');
  text.replace(text.find("*net IN"), 7, "*net " + name);
  Open(text);
  Click(0.542, 0.498);
  const std::string shown = Status();
  EXPECT_EQ(shown.size(), 99u);
  EXPECT_EQ(shown, ("Select next point for net: " + name).substr(0, 99));
}

// ---- loop removal

// GND's Solder run (0.3, 0.5)-(0.3, 1.54) is the old route between the two
// corners the new trace joins by (0.2, 0.5), (0.2, 1.6).
TEST_F(TraceTool, ASecondRouteBetweenTheSameJunctionsRemovesTheOlder) {
  Open();
  Layer("Solder");
  Click(0.3, 0.5);
  EXPECT_EQ(Status(), "Select next point for net: GND");
  Click(0.2, 0.5);
  Click(0.2, 1.6);
  Click(0.301, 1.541);
  EXPECT_EQ(Tool()->GetState(), 1);
  PCBNet* gnd = Net("GND");
  ASSERT_NE(gnd, nullptr);
  EXPECT_FALSE(Holds(gnd, {0.3, 0.5, 0.3, 1.54}));
  EXPECT_EQ(Segments(gnd).size(), 5u);
  EXPECT_EQ(Reference("GND", {"0.46,0.5", "1.5,1.54"}), "acyclic=1 joined=1 segments=5");
  // Undo brings the old route and the old net back.
  Run(kUndo);
  EXPECT_TRUE(Holds(Net("GND"), {0.3, 0.5, 0.3, 1.54}));
  EXPECT_EQ(Segments(Net("GND")).size(), 3u);
}

TEST_F(TraceTool, ThreeRoutesOrLoopRemovalOffRemoveNothing) {
  Open();
  Layer("Solder");
  LoopRemoval(false);
  Click(0.3, 0.5);
  Click(0.2, 0.5);
  Click(0.2, 1.6);
  Click(0.301, 1.541);
  EXPECT_TRUE(Holds(Net("GND"), {0.3, 0.5, 0.3, 1.54}));
  EXPECT_EQ(Reference("GND", {"0.46,0.5", "1.5,1.54"}), "acyclic=0 joined=1 segments=6");
  LoopRemoval(true);
  Click(0.3, 0.5);
  Click(0.4, 0.6);
  Click(0.4, 1.5);
  Click(0.301, 1.541);
  PCBNet* gnd = Net("GND");
  EXPECT_TRUE(Holds(gnd, {0.3, 0.5, 0.3, 1.54}));
  EXPECT_TRUE(Holds(gnd, {0.2, 0.5, 0.2, 1.6}));
  EXPECT_EQ(Segments(gnd).size(), 9u);
}

// OUT's Solder run (1.7, 0.5)-(1.7, 1.46) is the old route between its via
// and its corner; the via still joins the Component segment to the new
// route on Solder, so it stays.
TEST_F(TraceTool, AViaThatStillJoinsLayersStays) {
  Open();
  Layer("Solder");
  Click(1.7, 0.5);
  EXPECT_EQ(Status(), "Select next point for net: OUT");
  Click(1.8, 0.5);
  Click(1.8, 1.45);
  Click(1.701, 1.461);
  EXPECT_EQ(Tool()->GetState(), 1);
  PCBNet* out = Net("OUT");
  ASSERT_NE(out, nullptr);
  EXPECT_FALSE(Holds(out, {1.7, 0.5, 1.7, 1.46}));
  EXPECT_EQ(out->Vias()->Count(), 1);
  EXPECT_EQ(Reference("OUT", {"1.54,0.5", "1.5,1.46"}), "acyclic=1 joined=1 segments=5");
}

// GND's old route split at (0.3, 1.0) by a via, and a Component fill of
// GND drawn over that via (or away from it): the fill reaches the rest of
// GND only through that via, so taking the old route out would cut it
// off, and the route stays; a fill elsewhere does not hold the removal up.
struct FillCase {
  double x0, y0;  // the fill square's lower left corner (0.1 wide)
  std::size_t segments, vias;
};
class TraceToolFill : public TraceTool, public ::testing::WithParamInterface<FillCase> {};

TEST_P(TraceToolFill, AnOldRouteWhoseViaFeedsAFillStays) {
  const FillCase& c = GetParam();
  {
    std::string text = ExampleText();
    const std::string old = "@seg Solder 0.3 0.5 0.3 1.54 0.012 0 -\n@seg Solder 0.3 1.54 1.5 1.54 0.012 0 -\n";
    ASSERT_NE(text.find(old), std::string::npos);
    char fill[512];
    const double x1 = c.x0 + 0.1, y1 = c.y0 + 0.1;
    std::snprintf(fill, sizeof fill,
                  "@seg Solder 0.3 0.5 0.3 1 0.012 0 -\n@seg Solder 0.3 1 0.3 1.54 0.012 0 -\n"
                  "@seg Solder 0.3 1.54 1.5 1.54 0.012 0 -\n@via Component Solder 0.3 1 VIA40 0 TBP\n"
                  "@areaFill Component 0.01 0.04 45 1 0.012 SOLID -\n"
                  "@seg Component %g %g %g %g 0.003 0 -\n@seg Component %g %g %g %g 0.003 0 -\n"
                  "@seg Component %g %g %g %g 0.003 0 -\n@seg Component %g %g %g %g 0.003 0 -\n",
                  c.x0, c.y0, x1, c.y0, x1, c.y0, x1, y1, x1, y1, c.x0, y1, c.x0, y1, c.x0, c.y0);
    text.replace(text.find(old), old.size(), fill);
    Open(text);
    Layer("Solder");
    Click(0.3, 0.5);
    Click(0.2, 0.5);
    Click(0.2, 1.6);
    Click(0.301, 1.541);
    EXPECT_EQ(Tool()->GetState(), 1);
    PCBNet* gnd = Net("GND");
    ASSERT_NE(gnd, nullptr);
    EXPECT_EQ(Segments(gnd).size(), c.segments) << c.x0;
    EXPECT_EQ(static_cast<std::size_t>(gnd->Vias()->Count()), c.vias) << c.x0;
    EXPECT_EQ(Holds(gnd, {0.3, 0.5, 0.3, 1.0}), c.vias == 1) << c.x0;
    EXPECT_EQ(gnd->CountAreaFills(), 1) << c.x0;
  }
}
INSTANTIATE_TEST_SUITE_P(Fills, TraceToolFill,
                         ::testing::Values(FillCase{0.25, 0.95, 7, 1},  // over the via: 4 old + 3 new stay
                                           FillCase{0.9, 1.1, 5, 0}));  // away: both old halves and the via go

// IN split at a fourth part's pin R4.1 (0.96, 0.5): the old route serves
// that pin and stays.
TEST_F(TraceTool, AnOldRouteThatServesAPinStays) {
  std::string text = ExampleText();
  const std::string r4 =
      "*component RES R0805 R4 1 0.5 0 Component NONE\n@attribute REFDES=R4\n@attribute TYPE_NAME=RES\n";
  text.insert(text.find("*line BoardOutline"), r4);
  text.replace(text.find("+ R1.2 R2.1\n@seg Component 0.54 0.5 1.46 0.5 0.012 0 -"),
               std::strlen("+ R1.2 R2.1\n@seg Component 0.54 0.5 1.46 0.5 0.012 0 -"),
               "+ R1.2 R2.1\n+ R4.1\n@seg Component 0.54 0.5 0.96 0.5 0.012 0 -\n"
               "@seg Component 0.96 0.5 1.46 0.5 0.012 0 -");
  Open(text);
  Click(0.542, 0.498);
  Click(0.55, 0.8);
  Click(1.45, 0.8);
  Click(1.458, 0.502);
  EXPECT_EQ(Tool()->GetState(), 1);
  PCBNet* in = Net("IN");
  ASSERT_NE(in, nullptr);
  EXPECT_TRUE(Holds(in, {0.54, 0.5, 0.96, 0.5}));
  EXPECT_TRUE(Holds(in, {0.96, 0.5, 1.46, 0.5}));
  EXPECT_EQ(Segments(in).size(), 5u);
}

}  // namespace trace_tool_test
