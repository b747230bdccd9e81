// Paste, Pan - New Center and Measure through the window's core on the
// example board (two-layer.tza). Positions are worked by hand from its
// records: R1 at (0.5, 0.5) with its pins at x - 0.04 and x + 0.04, R2 at
// (1.5, 0.5), R3 at (1.5, 1.5) turned 90 degrees; the via of OUT at
// (1.7, 0.5); the net IN one segment from (0.54, 0.5) to (1.46, 0.5); the
// snap grid 0.05 with snapping on; lengths in mil; the pin snap threshold
// 0.015.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/changeorders/backward_eco_log.h"
#include "board/view/tests/support/logged_records.h"
#include "board/document/clipboard.h"
#include "board/model/component.h"
#include "board/model/connection.h"
#include "board/model/connection_list.h"
#include "board/model/environment.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/net.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "board/tools/measure_tool.h"
#include "board/tools/pan_tool.h"
#include "board/tools/paste_tool.h"
#include "board/view/command_table.h"
#include "board/view/select_tool.h"
#include "board/view/tests/support/board_window.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace paste_measure_test {

namespace td = kstv::testdriver;

constexpr UINT kCopy = 57634;
constexpr UINT kPaste = 57637;
constexpr UINT kPanCenter = 32857;
constexpr UINT kMeasure = 32874;

std::string ExampleText() {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/boards/two-layer.tza", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class BoardTools : public board_window::BoardWindowTest {
 protected:
  void SetUp() override {
    BoardWindowTest::SetUp();
    ASSERT_EQ(ReadBoard(&design, kstv::testing::SourceDir() + "/examples/boards/two-layer.tza"), 0);
    canvas->layerTable = design.GetLayerTable();
    canvas->RebuildItems();
    canvas->ZoomToFit();
    core->PushTool(new PCBSelectTool(canvas.get()));
    td::ClearMessageBoxLog();
    PasteDatumIndex = kPasteDatumAtStart;
  }

  PCBClipboardService service;

  static int ReadBoard(PCBDesign* into, const std::string& path) {
    PCBItemContext ctx;
    ctx.design = into;
    ctx.layers = into->GetLayerTable();
    CManagedFile in(CPathName(path.c_str()), "rb");
    return into->ReadBoardFile(&ctx, &in);
  }

  void Run(UINT id) { DispatchBoardCommand(*core, nullptr, id, CN_COMMAND, nullptr, nullptr); }
  int Px(double x) { return canvas->ToPixelX(x); }
  int Py(double y) { return canvas->ToPixelY(y); }
  void Click(double x, double y) {
    core->OnLButtonDown(Px(x), Py(y));
    core->OnLButtonUp(Px(x), Py(y));
  }
  void Key(UINT key) { core->OnKeyDown(key); }
  std::string Status() {
    PCBStatusBarCtrl* bar = board_window::SharedStatusBar();
    return bar != nullptr ? bar->GetPaneText(1).str() : std::string();
  }
  PCBComponent* Part(const char* refdes) { return dynamic_cast<PCBComponent*>(design.FindComponentByRefdes(refdes)); }
  // The selected parts' designators, in the selection's order.
  std::vector<std::string> SelectedParts() {
    std::vector<std::string> names;
    for (CPtrDListNode* node = canvas->selection->GetHead(); node != nullptr; node = node->next)
      if (auto* part = dynamic_cast<PCBComponent*>(static_cast<PCBItem*>(node->data)))
        names.push_back(part->GetRefdesText());
    return names;
  }
  // The parts named selected and copied by the Copy command.
  void CopyParts(const std::vector<const char*>& names) {
    for (const char* name : names) {
      PCBItem* part = design.FindComponentByRefdes(name);
      ASSERT_NE(part, nullptr) << name;
      part->SetSelected(1);
      canvas->selection->AddTail(part);
    }
    Run(kCopy);
    for (CPtrDListNode* node = canvas->selection->GetHead(); node != nullptr; node = node->next)
      static_cast<PCBItem*>(node->data)->SetSelected(0);
    canvas->selection->RemoveAll();
  }
  bool PasteEnabled() {
    const PCBCommandRow* row = FindBoardCommandRow(kPaste);
    return row != nullptr && BoardCommandEnabled(*row, *core);
  }
  PCBPasteTool* PasteTool() { return dynamic_cast<PCBPasteTool*>(core->TopTool()); }
  PCBMeasureTool* MeasureTool() { return dynamic_cast<PCBMeasureTool*>(core->TopTool()); }
};

// ---- Measure

TEST_F(BoardTools, MeasureSnapsOntoPinsAndViasAndReadsTheDistances) {
  const std::int32_t level = design.GetEditLevel();
  Run(kMeasure);
  PCBMeasureTool* tool = MeasureTool();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(Status(), "");
  // Near pin 1 of R1 (0.46, 0.5): the grid point would be (0.45, 0.5).
  Click(0.463, 0.503);
  EXPECT_EQ(tool->GetState(), 2);
  EXPECT_NEAR(tool->first.x, 0.46, 1e-9);
  EXPECT_NEAR(tool->first.y, 0.5, 1e-9);
  EXPECT_EQ(Status(), "[ x = 460mil, y = 500mil ] ");
  // Near the via (1.7, 0.5), beside its grid point (1.75, 0.5) in x.
  Click(1.711, 0.506);
  EXPECT_EQ(tool->GetState(), 1);
  EXPECT_NEAR(tool->second.x, 1.7, 1e-9);
  EXPECT_NEAR(tool->second.y, 0.5, 1e-9);
  EXPECT_EQ(Status(), "[ d = 1240mil, dx = 1240mil, dy = 0mil ] ");
  // The board is unchanged; the tool stays for the next measurement.
  EXPECT_EQ(design.GetEditLevel(), level);
  EXPECT_EQ(core->TopTool(), tool);
}

TEST_F(BoardTools, MeasureOnASegmentAwayFromItsEndsTakesTheGridPoint) {
  Run(kMeasure);
  PCBMeasureTool* tool = MeasureTool();
  ASSERT_NE(tool, nullptr);
  // On IN's segment, 0.46 from either end: the grid point (1.0, 0.5).
  Click(1.008, 0.502);
  EXPECT_NEAR(tool->first.x, 1.0, 1e-9);
  EXPECT_NEAR(tool->first.y, 0.5, 1e-9);
}

// Distances never negative, whatever the order; the same point twice reads
// zeros. Grid points far from copper: (0.8, 1.2), (1.1, 0.8); 3-4-5 with
// d = 0.5.
TEST_F(BoardTools, MeasureReadsZerosOnOneSpotAndNoNegativeDistances) {
  const struct {
    double x1, y1, x2, y2;
    const char* expected;
  } cases[] = {
      {0.8, 1.2, 0.8, 1.2, "[ d = 0mil, dx = 0mil, dy = 0mil ] "},
      {0.8, 1.2, 1.1, 0.8, "[ d = 500mil, dx = 300mil, dy = 400mil ] "},
      {1.1, 0.8, 0.8, 1.2, "[ d = 500mil, dx = 300mil, dy = 400mil ] "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    Run(kMeasure);
    Click(c.x1 + 0.004, c.y1 - 0.003);
    Click(c.x2 - 0.002, c.y2 + 0.004);
    EXPECT_EQ(Status(), c.expected);
  }
}

TEST_F(BoardTools, MeasureShowsAResidueUnderATenThousandthAsZero) {
  Run(kMeasure);
  PCBMeasureTool* tool = MeasureTool();
  ASSERT_NE(tool, nullptr);
  tool->first = PCBPoint{0.8, 1.2};
  tool->second = PCBPoint{0.8 + 5e-6, 0.9};
  tool->firstSet = tool->secondSet = 1;
  tool->EnterState(1);
  EXPECT_EQ(Status(), "[ d = 300mil, dx = 0mil, dy = 300mil ] ");
}

TEST_F(BoardTools, BackspaceKeepsAResultAndDropsAFirstPoint) {
  Run(kMeasure);
  PCBMeasureTool* tool = MeasureTool();
  ASSERT_NE(tool, nullptr);
  Click(0.8, 1.2);
  Click(1.1, 0.8);
  const std::string result = "[ d = 500mil, dx = 300mil, dy = 400mil ] ";
  ASSERT_EQ(Status(), result);
  Key(VK_BACK);
  EXPECT_EQ(tool->GetState(), 1);
  EXPECT_EQ(Status(), result);
  // The next click starts anew; Backspace then drops its point.
  Click(0.8, 1.2);
  EXPECT_EQ(tool->GetState(), 2);
  EXPECT_EQ(tool->secondSet, 0);
  Key(VK_BACK);
  EXPECT_EQ(tool->GetState(), 1);
  EXPECT_EQ(tool->firstSet, 0);
  EXPECT_EQ(Status(), "");
  // The right button ends it.
  core->OnRButtonDown(Px(1.0), Py(1.0));
  EXPECT_EQ(MeasureTool(), nullptr);
}

// ---- Pan - New Center

// A click off the grid centres on the grid point the cursor snapped to
// (0.05 grid: (0.322, 1.622) snaps to (0.3, 1.6), the raw point 0.022 off each way).
TEST_F(BoardTools, PanNewCenterCentresTheViewOnTheClickAndEnds) {
  const struct {
    double x, y, cx, cy;
  } cases[] = {{0.3, 1.6, 0.3, 1.6}, {0.322, 1.622, 0.3, 1.6}, {1.172, 0.828, 1.15, 0.85}};
  // A pixel and a half stays well inside the 0.022 between raw and grid.
  ASSERT_LT(1.5 * canvas->inchesPerPixelX, 0.015);
  for (const auto& c : cases) {
    Run(kPanCenter);
    ASSERT_NE(dynamic_cast<PCBPanCenterTool*>(core->TopTool()), nullptr);
    EXPECT_EQ(Status(), "Select center point.");
    Click(c.x, c.y);
    double cx = 0.0, cy = 0.0;
    canvas->GetCentre(&cx, &cy);
    // Within a pixel and a half of the grid point (the centre is a pixel's).
    EXPECT_NEAR(cx, c.cx, 1.5 * canvas->inchesPerPixelX) << c.x;
    EXPECT_NEAR(cy, c.cy, 1.5 * canvas->inchesPerPixelY) << c.y;
    EXPECT_EQ(dynamic_cast<PCBPanCenterTool*>(core->TopTool()), nullptr);
  }
}

// ---- Paste

// Paste waits for a Cut or Copy; a clipboard emptied since leaves no tool
// and greys Paste again.
TEST_F(BoardTools, PasteOfAnEmptyClipboardLeavesNoTool) {
  CopyParts({"R2"});
  EXPECT_TRUE(PasteEnabled());
  const std::int32_t level = design.GetEditLevel();
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  Run(kPaste);
  EXPECT_EQ(core->TopTool(), nullptr);
  EXPECT_EQ(design.GetEnvironment().GetClipboardItems().GetCount(), 0);
  EXPECT_EQ(design.GetEditLevel(), level);
  EXPECT_FALSE(PasteEnabled());
}

// R1 renamed R5: the board holds R2, R3, R5. A copy of R2 takes one above
// the highest R, R6, then R7 (the smallest free number would be R1);
// three clicks are three steps.
TEST_F(BoardTools, PastedPartsTakeTheNextDesignatorOfTheirSeriesOneStepPerClick) {
  ASSERT_NE(Part("R1"), nullptr);
  Part("R1")->RefdesAttr()->SetValue("R5");
  ASSERT_NE(Part("R5"), nullptr);
  CopyParts({"R2"});
  Run(kPaste);
  ASSERT_NE(PasteTool(), nullptr);
  EXPECT_EQ(Status(), "Select position.  [ Backspace cycles datum ]");
  const std::int32_t level = design.GetEditLevel();
  const char* expected[] = {"R6", "R7", "R8"};
  for (int i = 0; i < 3; ++i) {
    Click(0.3 + 0.5 * i, 1.2);
    EXPECT_EQ(design.GetEditLevel(), level + i + 1);
    EXPECT_EQ(SelectedParts(), std::vector<std::string>{expected[i]});
  }
  EXPECT_NE(Part("R2"), nullptr);
  EXPECT_EQ(Part("R1"), nullptr);
  // One undo takes the last copy back only.
  canvas->Undo();
  EXPECT_EQ(Part("R8"), nullptr);
  EXPECT_NE(Part("R7"), nullptr);
  Key(VK_ESCAPE);
  EXPECT_EQ(PasteTool(), nullptr);
  EXPECT_EQ(design.GetEnvironment().GetClipboardItems().GetCount(), 0);
}

// R1, R2 and the net IN between them: each pasted copy of the net takes
// the board's next automatic name (the board counted none yet: maxNameId
// 0), the copied parts the next designators, and IN stays IN.
TEST_F(BoardTools, APastedNetTakesTheNextAutomaticName) {
  PCBItem* in = design.FindNetByName("IN");
  ASSERT_NE(in, nullptr);
  in->SetSelected(1);
  canvas->selection->AddTail(in);
  CopyParts({"R1", "R2"});
  Run(kPaste);
  ASSERT_NE(PasteTool(), nullptr);
  const char* names[] = {"NET_0001", "NET_0002"};
  for (int i = 0; i < 2; ++i) {
    Click(0.3, 1.0 + 0.4 * i);
    std::vector<std::string> nets;
    for (CPtrDListNode* node = canvas->selection->GetHead(); node != nullptr; node = node->next)
      if (auto* net = dynamic_cast<PCBNet*>(static_cast<PCBItem*>(node->data))) nets.push_back(net->GetNameText());
    EXPECT_EQ(nets, std::vector<std::string>{names[i]});
  }
  EXPECT_EQ(SelectedParts(), (std::vector<std::string>{"R6", "R7"}));
  EXPECT_NE(design.FindNetByName("IN"), nullptr);
  EXPECT_NE(design.FindNetByName("NET_0001"), nullptr);
  Key(VK_ESCAPE);
}

// The pasted copy of IN joins the copies of R1 and R2 (R4 and R5 on a
// board of R1 to R3): its connection line ends on their ids and pins, and
// the board file says so; IN keeps its own line between R1 and R2.
TEST_F(BoardTools, APastedNetsLineEndsOnThePastedParts) {
  PCBItem* in = design.FindNetByName("IN");
  ASSERT_NE(in, nullptr);
  in->SetSelected(1);
  canvas->selection->AddTail(in);
  CopyParts({"R1", "R2"});
  Run(kPaste);
  ASSERT_NE(PasteTool(), nullptr);
  Click(1.0, 1.0);
  Key(VK_ESCAPE);
  auto* net = dynamic_cast<PCBNet*>(design.FindNetByName("NET_0001"));
  ASSERT_NE(net, nullptr);
  PCBComponent* r4 = Part("R4");
  PCBComponent* r5 = Part("R5");
  ASSERT_NE(r4, nullptr);
  ASSERT_NE(r5, nullptr);
  // Pin 2 of R4 (the copy of R1's second pin) and pin 1 of R5.
  const auto pinOf = [](PCBComponent* part, int index) {
    PCBNetTerminal* pin = part->Pins()->First();
    for (int i = 0; i < index && pin != nullptr; ++i) pin = part->Pins()->Next();
    return pin;
  };
  PCBNetTerminal* r4pin2 = pinOf(r4, 1);
  PCBNetTerminal* r5pin1 = pinOf(r5, 0);
  ASSERT_NE(r4pin2, nullptr);
  ASSERT_NE(r5pin1, nullptr);
  EXPECT_EQ(r4pin2->GetNetId(), net->GetNetId());
  EXPECT_EQ(r5pin1->GetNetId(), net->GetNetId());
  ConnectionIter* lines = net->Connections();
  ASSERT_NE(lines, nullptr);
  int count = 0;
  for (PCBConnection* line = lines->First(); line != nullptr; line = lines->Next(), ++count) {
    EXPECT_EQ(line->componentId1, r4->GetComponentId());
    EXPECT_EQ(line->pinId1, r4pin2->GetId());
    EXPECT_EQ(line->pin1, static_cast<PCBItem*>(r4pin2));
    EXPECT_EQ(line->componentId2, r5->GetComponentId());
    EXPECT_EQ(line->pinId2, r5pin1->GetId());
    EXPECT_EQ(line->pin2, static_cast<PCBItem*>(r5pin1));
  }
  EXPECT_EQ(count, 1);
  PCBItemContext wctx;
  wctx.design = &design;
  wctx.layers = design.GetLayerTable();
  wctx.canvas = canvas.get();
  kstv::testing::TestDir dir;
  dir.write("out.tza", "");
  {
    CManagedFile out(CPathName(dir.win("out.tza").c_str()), "wb");
    ASSERT_EQ(design.WriteBoardFile(&wctx, &out), 0);
  }
  const std::string saved = dir.read("out.tza");
  EXPECT_NE(saved.find("*net IN\n+ R1.2 R2.1\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("*net NET_0001\n+ R4.2 R5.1\n"), std::string::npos) << saved;
}


// Each click's copies are logged as added under the names they took, each
// click in a logging window of its own; the board holds R1 to R3, so R1 and
// R2 become R4 and R5, then R6 and R7.
TEST_F(BoardTools, PastedPartsAreLoggedAsAddedUnderTheirNewDesignators) {
  BackwardEcoLog* log = design.GetBackAnnotationLog();
  CopyParts({"R1", "R2"});
  Run(kPaste);
  ASSERT_NE(PasteTool(), nullptr);
  Click(0.3, 1.2);
  Click(0.3, 1.6);
  Key(VK_ESCAPE);
  EXPECT_EQ(board_window::LoggedRecords(log),
            (std::vector<std::string>{"*addcomp R4", "*addcomp R5", "*addcomp R6", "*addcomp R7"}));
  EXPECT_EQ(log->IsLogging(), 0);
}

// R3, turned 90 degrees at (1.5, 1.5): its bounding box's corners are held
// in turn, lower left first, then after each Backspace lower right, upper
// right, upper left; the corner stays for the next paste. Each datum is the
// part's point nearest to its own corner, so no other corner's datum lies
// nearer to it; a click drops the copy with the datum on the clicked grid
// point.
TEST_F(BoardTools, BackspaceCyclesTheDatumFromLowerLeftAndTheCornerIsKept) {
  CopyParts({"R3"});
  Run(kPaste);
  PCBPasteTool* tool = PasteTool();
  ASSERT_NE(tool, nullptr);
  struct Corner {
    int index;
    bool right, top;
  };
  const Corner corners[] = {{3, false, false}, {4, true, false}, {1, true, true}, {2, false, true}};
  std::vector<PCBPoint> datums;
  for (const Corner& corner : corners) {
    EXPECT_EQ(PasteDatumIndex, corner.index);
    datums.push_back(tool->datum);
    Key(VK_BACK);
  }
  EXPECT_EQ(PasteDatumIndex, 3);
  for (std::size_t i = 0; i < 4; ++i) {
    const PCBPoint at{corners[i].right ? tool->right : tool->left, corners[i].top ? tool->top : tool->bottom};
    const double own = std::hypot(datums[i].x - at.x, datums[i].y - at.y);
    for (std::size_t j = 0; j < 4; ++j)
      EXPECT_LE(own, std::hypot(datums[j].x - at.x, datums[j].y - at.y) + 1e-9) << i << " " << j;
  }
  // Lower left and lower right differ.
  EXPECT_GT(std::hypot(datums[0].x - datums[1].x, datums[0].y - datums[1].y), 1e-3);
  // The copy's origin lands at the click plus (origin - datum), the
  // origin the clipboard's R3 has (its items stand with the lower left of
  // their box at (0, 0)).
  PCBItemList& pasted = design.GetEnvironment().GetClipboardItems();
  ASSERT_EQ(pasted.GetCount(), 1);
  auto* held = dynamic_cast<PCBComponent*>(static_cast<PCBItem*>(pasted.GetHead()->data));
  ASSERT_NE(held, nullptr);
  const PCBPoint origin{held->GetX(), held->GetY()};
  Click(0.8, 1.2);
  ASSERT_EQ(canvas->selection->GetCount(), 1);
  auto* copy = dynamic_cast<PCBComponent*>(static_cast<PCBItem*>(canvas->selection->GetHead()->data));
  ASSERT_NE(copy, nullptr);
  EXPECT_NEAR(copy->GetX(), 0.8 + origin.x - datums[0].x, 1e-6);
  EXPECT_NEAR(copy->GetY(), 1.2 + origin.y - datums[0].y, 1e-6);
  Key(VK_BACK);
  EXPECT_EQ(PasteDatumIndex, 4);
  Key(VK_ESCAPE);
  EXPECT_EQ(PasteTool(), nullptr);
  Run(kPaste);
  EXPECT_EQ(PasteDatumIndex, 4);
  ASSERT_NE(PasteTool(), nullptr);
  EXPECT_NEAR(PasteTool()->datum.x, datums[1].x, 1e-9);
  EXPECT_NEAR(PasteTool()->datum.y, datums[1].y, 1e-9);
  Key(VK_ESCAPE);
}

// The example board without its footprint, its parts and its nets: its
// package, padstacks, outline and rules stay.
std::string BoardWithoutFootprint() {
  const std::string text = ExampleText();
  auto cut = [&](const char* from, const char* to) {
    const std::size_t a = text.find(from), b = text.find(to);
    return a != std::string::npos && b != std::string::npos ? text.substr(a, b - a) : std::string();
  };
  return text.substr(0, text.find("*footprint R0805")) + cut("*package RES", "*component ") +
         cut("*line BoardOutline", "*net IN") + text.substr(text.find("*netrules"));
}

// A second board window's canvas on the core while it lives, reading text
// as its board; the first canvas back afterwards.
class OtherBoard {
 public:
  OtherBoard(PCBViewCore* core, PCBWindowCanvas* back, const std::string& text)
      : core_(core), back_(back), canvas(&design, core) {
    dir_.write("work/other.tza", text);
    PCBItemContext ctx;
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    CManagedFile in(CPathName(dir_.host("work/other.tza").c_str()), "rb");
    read = design.ReadBoardFile(&ctx, &in);
    core_->EndTool();
    canvas.layerTable = design.GetLayerTable();
    core_->SetCanvas(&canvas);
    canvas.OnResize();
    canvas.RebuildItems();
    canvas.ZoomToRect(0.0, 0.0, 2.0, 2.0);
    core_->PushTool(new PCBSelectTool(&canvas));
  }
  ~OtherBoard() {
    core_->EndTool();
    core_->SetCanvas(back_);
  }
  void Click(double x, double y) {
    core_->OnLButtonDown(canvas.ToPixelX(x), canvas.ToPixelY(y));
    core_->OnLButtonUp(canvas.ToPixelX(x), canvas.ToPixelY(y));
  }

 private:
  kstv::testing::TestDir dir_;
  PCBViewCore* core_;
  PCBWindowCanvas* back_;

 public:
  PCBDesign design;
  PCBWindowCanvas canvas;
  int read = -1;
};

// R2 of the example pasted three times into a board without R0805: the
// footprint joins the board's list at the first click, once; every copy
// stands on that one footprint.
TEST_F(BoardTools, AMissingFootprintJoinsTheBoardOnceAtTheFirstClick) {
  CopyParts({"R2"});
  OtherBoard bare(core.get(), canvas.get(), BoardWithoutFootprint());
  ASSERT_EQ(bare.read, 0);
  int error = 0;
  ASSERT_EQ(bare.design.FindFootprint("R0805", &error), nullptr);
  Run(kPaste);
  ASSERT_NE(PasteTool(), nullptr);
  std::vector<PCBComponent*> copies;
  for (int i = 0; i < 3; ++i) {
    bare.Click(0.4 + 0.5 * i, 1.0);
    ASSERT_EQ(bare.canvas.selection->GetCount(), 1);
    copies.push_back(dynamic_cast<PCBComponent*>(static_cast<PCBItem*>(bare.canvas.selection->GetHead()->data)));
    ASSERT_NE(copies.back(), nullptr);
    EXPECT_EQ(bare.design.GetFootprints().GetCount(), 1) << i;
  }
  PCBFootprint* r0805 = bare.design.FindFootprint("R0805", &error);
  ASSERT_NE(r0805, nullptr);
  for (PCBComponent* copy : copies) {
    ASSERT_NE(copy->GetBinding(), nullptr);
    EXPECT_EQ(copy->GetBinding()->GetFootprint(), r0805);
  }
}

// The copied text naming a layer SilkBot2 the board lacks: the mismatch is
// said, titled with the program's name, and nothing is pasted; no tool
// stays.
TEST_F(BoardTools, MismatchedLayersAreSaidAndNothingIsPasted) {
  CopyParts({"R2"});
  std::string text = td::ClipboardText(CF_TEXT);
  const std::string silk = "] SilkBot ";
  ASSERT_NE(text.find(silk), std::string::npos) << text;
  text.replace(text.find(silk), silk.size(), "] SilkBot2 ");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  ASSERT_NE(SetClipboardData(CF_TEXT, block), nullptr);
  CloseClipboard();
  const std::int32_t level = design.GetEditLevel();
  td::ClearMessageBoxLog();
  Run(kPaste);
  EXPECT_EQ(core->TopTool(), nullptr);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0],
            "Kestrava Trazelon|Can't paste; Layer definitions of source and destination are mismatched.");
  EXPECT_EQ(design.GetEditLevel(), level);
  EXPECT_EQ(design.GetEnvironment().GetClipboardItems().GetCount(), 0);
}

}  // namespace paste_measure_test
