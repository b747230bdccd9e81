// Via through the window's core on the example board (two-layer.tza): the
// command "Via", clicks at board points, the board file written back.
// Positions are worked by hand from its records: the net IN one segment
// from (0.54, 0.5) to (1.46, 0.5) on Component, between pins of R1 and R2;
// the layer pair Component / Solder; the snap grid 0.05 with snapping on;
// the pin snap threshold 0.015; VIA40 a through padstack.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/model/environment.h"
#include "board/model/interaction_options.h"
#include "board/model/layer.h"
#include "board/model/layer_pair.h"
#include "board/model/layer_table.h"
#include "board/model/main_layer_boxes.h"
#include "board/model/net.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/segment.h"
#include "board/model/via.h"
#include "board/tools/via_tool.h"
#include "board/view/command_table.h"
#include "board/view/select_tool.h"
#include "board/view/tests/support/board_window.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace via_tool_test {

namespace td = kstv::testdriver;

constexpr UINT kVia = 32835;

class ViaTool : public board_window::BoardWindowTest {
 protected:
  void SetUp() override {
    BoardWindowTest::SetUp();
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    std::ifstream example(kstv::testing::SourceDir() + "/examples/boards/two-layer.tza", std::ios::binary);
    std::stringstream text;
    text << example.rdbuf();
    std::string board = text.str();
    // Wide clearances: a via 0.05 from a trace breaks them.
    board.replace(board.find("*DRC "), std::string::npos, "*DRC 0.05 0.05 0.05 0.05 0.05 0.05\n");
    EditBoard(board);
    dir.write("work/in.tza", board);
    {
      CManagedFile in(CPathName(dir.win("work/in.tza").c_str()), "rb");
      ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
    }
    ctx.layers = design.GetLayerTable();
    canvas->layerTable = design.GetLayerTable();
    design.GetEnvironment().SetCurrentPadstack("VIA40");
    canvas->RebuildItems();
    canvas->ZoomToFit();
    core->PushTool(new PCBSelectTool(canvas.get()));
    td::ClearMessageBoxLog();
  }

  // A fixture's change to the board text before it is read.
  virtual void EditBoard(std::string& /*board*/) {}
  // VIA40 kept to the layer pair (not through) or made through.
  void SetThrough(int through) {
    PCBPadstack* via40 = design.GetPadstackDefinitions().FindById(design.PadstackIdByName("VIA40"));
    ASSERT_NE(via40, nullptr);
    via40->alwaysThrough = through;
  }
  void Run(UINT id) { DispatchBoardCommand(*core, nullptr, id, CN_COMMAND, nullptr, nullptr); }
  void Click(double x, double y) {
    core->OnLButtonDown(canvas->ToPixelX(x), canvas->ToPixelY(y));
    core->OnLButtonUp(canvas->ToPixelX(x), canvas->ToPixelY(y));
  }
  PCBViaTool* Tool() { return dynamic_cast<PCBViaTool*>(core->TopTool()); }
  PCBNet* Net(const char* name) { return dynamic_cast<PCBNet*>(design.FindNetByName(name)); }
  static std::vector<PCBVia*> Vias(PCBNet* net) {
    std::vector<PCBVia*> vias;
    if (net != nullptr && net->Vias() != nullptr)
      for (CPtrDListNode* n = net->Vias()->Items()->GetHead(); n != nullptr; n = n->next)
        vias.push_back(static_cast<PCBVia*>(n->data));
    return vias;
  }
  static int Segments(PCBNet* net) {
    return net != nullptr && net->Segments() != nullptr ? net->Segments()->Items()->GetCount() : 0;
  }
  // The board file's record of net: from its "*net" line to the next record.
  std::string SavedNet(const char* name) {
    dir.write("work/out.tza", "");
    {
      CManagedFile out(CPathName(dir.win("work/out.tza").c_str()), "wb");
      EXPECT_EQ(design.WriteBoardFile(&ctx, &out), 0);
    }
    const std::string text = dir.read("work/out.tza");
    const std::size_t at = text.find(std::string("*net ") + name + "\n");
    if (at == std::string::npos) return "";
    const std::size_t end = text.find("\n*", at + 1);
    std::string record = text.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
    std::string plain;
    for (char c : record)
      if (c != '\r') plain += c;
    return plain;
  }
  // A net of copper only (no connections: floating) of one segment.
  PCBNet* AddFloatingNet(const char* name, double x1, double y1, double x2, double y2) {
    design.BeginEditStep();
    auto* net = new PCBNet;
    net->SetName(name);
    net->SetNetId(design.NewItemId());
    net->AddSegment(new PCBSegment(x1, y1, x2, y2, 0.012, 0.0, design.GetLayerTable()->FindByName("Component", 0)));
    design.StampItem(net);
    design.AddToHistory(net);
    canvas->RebuildItems();
    return net;
  }

  kstv::testing::TestDir dir;
  PCBItemContext ctx;
};

TEST_F(ViaTool, AClickInFreeSpacePlacesAViaInANewNetAsOneStep) {
  SetThrough(0);
  const std::int32_t level = design.GetEditLevel();
  Run(kVia);
  ASSERT_NE(Tool(), nullptr);
  // Beside the grid point (1, 1), away from any copper.
  Click(1.004, 0.997);
  ASSERT_NE(Tool(), nullptr) << "the tool stays for the next via";
  EXPECT_EQ(design.GetEditLevel(), level + 1);
  PCBNet* made = Net("NET_0001");
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(Vias(made).size(), 1u);
  EXPECT_EQ(SavedNet("NET_0001"), "*net NET_0001\n@via Component Solder 1 1 VIA40 0 ---\n");
  // Right button: the tool ends; Undo takes the net away.
  core->OnRButtonDown(canvas->ToPixelX(1.2), canvas->ToPixelY(1.2));
  EXPECT_EQ(Tool(), nullptr);
  canvas->Undo();
  EXPECT_EQ(design.GetEditLevel(), level);
  EXPECT_EQ(Net("NET_0001"), nullptr);
}

TEST_F(ViaTool, OnATraceEndTheViaStandsThereInThatNet) {
  SetThrough(0);
  PCBNet* before = Net("IN");
  ASSERT_NE(before, nullptr);
  const std::int32_t level = design.GetEditLevel();
  Run(kVia);
  // Within the snap threshold of the end (0.54, 0.5); the grid point
  // would be (0.55, 0.5).
  Click(0.546, 0.504);
  EXPECT_EQ(design.GetEditLevel(), level + 1);
  PCBNet* after = Net("IN");
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before) << "a new version of IN";
  EXPECT_EQ(Segments(after), 1);
  const std::string record = SavedNet("IN");
  EXPECT_NE(record.find("@seg Component 0.54 0.5 1.46 0.5"), std::string::npos) << record;
  EXPECT_NE(record.find("@via Component Solder 0.54 0.5 VIA40"), std::string::npos) << record;
  EXPECT_EQ(Net("NET_0001"), nullptr);
  // Near the middle: the grid point (1, 0.5) lies on the segment's centre
  // line and within the threshold of the cursor, so the via stands there.
  Click(1.004, 0.51);
  EXPECT_EQ(design.GetEditLevel(), level + 2);
  EXPECT_NE(SavedNet("IN").find("@via Component Solder 1 0.5 VIA40"), std::string::npos) << SavedNet("IN");
  canvas->Undo();
  canvas->Undo();
  EXPECT_EQ(Net("IN"), before);
  EXPECT_TRUE(Vias(before).empty());
}

TEST_F(ViaTool, TwoFloatingNetsTouchedMergeIntoOneNewNet) {
  SetThrough(0);
  AddFloatingNet("FA", 0.8, 1.0, 1.0, 1.0);
  AddFloatingNet("FB", 1.0, 1.0, 1.0, 1.2);
  Run(kVia);
  Click(1.0, 1.0);
  EXPECT_EQ(Net("FA"), nullptr);
  EXPECT_EQ(Net("FB"), nullptr);
  PCBNet* made = Net("NET_0001");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Segments(made), 2);
  EXPECT_EQ(Vias(made).size(), 1u);
  // Undo brings both back.
  core->EndTool();
  canvas->Undo();
  EXPECT_EQ(Net("NET_0001"), nullptr);
  EXPECT_EQ(Segments(Net("FA")), 1);
  EXPECT_EQ(Segments(Net("FB")), 1);
}

TEST_F(ViaTool, LayersComeFromThePairOrSpanTheTableForAThroughPadstack) {
  struct Case {
    int through;
    bool missingSecond;  // the pair's second id names no layer
    const char* start;   // null: no via
    const char* end;
  };
  const Case cases[] = {
      {0, false, "Component", "Solder"},
      {1, false, "Component", "Solder"},
      {0, true, nullptr, nullptr},
      // Through: the copper's top to bottom whatever the pair, even a
      // broken one (the table's first and last layers are the outline
      // and the rule-check layer).
      {1, true, "Component", "Solder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.through) + (c.missingSecond ? " missing" : ""));
    SetThrough(c.through);
    PCBLayerTable* table = design.GetLayerTable();
    if (c.missingSecond && table->GetCurrentPair()->SecondId() != 9999) {
      // A pair whose second layer is gone from the table.
      auto* broken = new PCBLayerPair(table->FindByName("Component", 0)->GetId(), 9999);
      table->Pairs().Append(broken);
      table->SetCurrentPair(broken);
      ASSERT_EQ(table->GetCurrentPair(), broken);
    }
    td::ClearMessageBoxLog();
    const std::int32_t level = design.GetEditLevel();
    Run(kVia);
    Click(1.0, 1.0);
    ASSERT_NE(Tool(), nullptr);
    PCBNet* made = Net("NET_0001");
    if (c.start == nullptr) {
      EXPECT_EQ(made, nullptr);
      EXPECT_EQ(design.GetEditLevel(), level);
      ASSERT_EQ(td::MessageBoxLog().size(), 1u);
      EXPECT_NE(td::MessageBoxLog()[0].find("Object may not be placed on this layer."), std::string::npos)
          << td::MessageBoxLog()[0];
      continue;
    }
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(Vias(made).size(), 1u);
    EXPECT_STREQ(Vias(made)[0]->GetStartLayer()->GetName(), c.start);
    EXPECT_STREQ(Vias(made)[0]->GetEndLayer()->GetName(), c.end);
    EXPECT_TRUE(td::MessageBoxLog().empty());
    core->EndTool();
    canvas->Undo();
    design.DiscardNewerSteps();
    design.SetNetNameCounter(0);
    core->PushTool(new PCBSelectTool(canvas.get()));
  }
}

// What reaches the main window's status line.
class StatusLine : public PCBMainLayerBoxes {
 public:
  int ShowStatusText(const char* text) override {
    shown.emplace_back(text != nullptr ? text : "");
    return 1;
  }
  std::vector<std::string> shown;
};

TEST_F(ViaTool, TheOnLineRuleCheckKeepsTheNewViasErrorsOnlyWhenItIsOn) {
  SetThrough(0);
  // The count goes to the tool's prompt, which the next via's prompt
  // replaces, not to the main window's status line.
  StatusLine status;
  PCBMainLayerBoxes* boxes = SetMainLayerBoxes(&status);
  for (int on : {0, 1}) {
    SCOPED_TRACE(on);
    PCBOptions& options = design.GetEnvironment().GetOptions();
    options.flags = on != 0 ? (options.flags | PCB_OPT_ONLINE_DRC) : (options.flags & ~PCB_OPT_ONLINE_DRC);
    const int before = design.GetErrors().GetCount();
    Run(kVia);
    // (1, 0.55): 0.05 from the centre line of IN's segment, out of the
    // pick's reach: a via of its own, too near IN.
    Click(1.0, 0.55);
    ASSERT_NE(Net("NET_0001"), nullptr);
    if (on != 0)
      EXPECT_GT(design.GetErrors().GetCount(), before);
    else
      EXPECT_EQ(design.GetErrors().GetCount(), before);
    core->EndTool();
    canvas->Undo();
    design.SetNetNameCounter(0);
    core->PushTool(new PCBSelectTool(canvas.get()));
  }
  SetMainLayerBoxes(boxes);
  EXPECT_TRUE(status.shown.empty()) << status.shown.front();
}

// The same board without IN's trace: its two pins are joined only by the
// connection line, so a click on R1's pin 2 at (0.54, 0.5) picks the pin.
class ViaToolOnBarePins : public ViaTool {
 protected:
  void EditBoard(std::string& board) override {
    const std::string trace = "@seg Component 0.54 0.5 1.46 0.5 0.012 0 -\n";
    board.erase(board.find(trace), trace.size());
  }
};

TEST_F(ViaToolOnBarePins, OnAPinTheViaJoinsThePinsNet) {
  SetThrough(0);
  PCBNet* before = Net("IN");
  ASSERT_NE(before, nullptr);
  ASSERT_EQ(Segments(before), 0);
  const std::int32_t level = design.GetEditLevel();
  Run(kVia);
  // Within the snap threshold of the pin; the grid point would be (0.55, 0.5).
  Click(0.546, 0.503);
  EXPECT_EQ(design.GetEditLevel(), level + 1);
  EXPECT_EQ(Net("NET_0001"), nullptr) << "no net of its own";
  const std::string record = SavedNet("IN");
  EXPECT_NE(record.find("+ R1.2 R2.1"), std::string::npos) << record;
  EXPECT_NE(record.find("@via Component Solder 0.54 0.5 VIA40"), std::string::npos) << record;
}

// On R1's pin 2 but farther from its centre than the snap threshold: the
// via stays on the grid point (0.55, 0.5), 0.01 from the pin's centre. Its
// pad (radius 0.02) lies over the pin's (0.04 wide), so its copper touches
// the pin and the via joins the pin's net.
TEST_F(ViaToolOnBarePins, AViaOnAPadThatDidNotSnapJoinsThePinsNet) {
  SetThrough(0);
  Run(kVia);
  Click(0.56, 0.5);
  EXPECT_EQ(Net("NET_0001"), nullptr) << "no net of its own";
  const std::string record = SavedNet("IN");
  EXPECT_NE(record.find("@via Component Solder 0.55 0.5 VIA40"), std::string::npos) << record;
}

}  // namespace via_tool_test
