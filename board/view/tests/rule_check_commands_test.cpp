// DRC through the board window's command table, and the double click on an
// error marker. The boards are small: a horizontal track of net A crossed
// by upright tracks of other nets, each crossing one short circuit (the
// tracks apart from each other by far more than the clearance), so the
// counts follow from the drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "board/commands/rule_check_commands.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/drc_error.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/view/command_table.h"
#include "board/view/select_tool.h"
#include "board/view/tests/support/board_window.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/window/backend.h"
#include "platform/window/testdriver.h"

namespace {
namespace rule_check_commands_test {

namespace td = kstv::testdriver;

constexpr unsigned kDrc = 32935;

const char* const kHead =
    "*Trazelon ASCII File Version 6.2 - Format 1.0\n"
    "*maxNameId 3\n"
    "*Layers\n"
    "@layer [BoardOutline] BoardOutline -D-- 192 220 192\n"
    "@layer [BoardKeepin] BoardSigKeepin -D-- 192 0 0\n"
    "@layer [Top] Component SD-- 255 0 0\n"
    "@layer [DRC] DRC -D-- 255 255 0\n"
    "@currentLayer Component\n";
// A keep-in around (0, 0)-(4, 4).
const char* const kKeepin =
    "*keepIn BoardSigKeepin 0\n"
    "@seg BoardSigKeepin 0 0 4 0 0.01 0 -\n"
    "@seg BoardSigKeepin 4 0 4 4 0.01 0 -\n"
    "@seg BoardSigKeepin 4 4 0 4 0.01 0 -\n"
    "@seg BoardSigKeepin 0 4 0 0 0.01 0 -\n";

// Net A from x = 0.5 to 3.5 along y = 1, and count upright nets N0, N1 ...
// from y = 0.5 to 1.5, step inch apart from x = 0.6 on: count shorts.
std::string Board(int count, bool keepin, double step = 0.02) {
  std::string text = std::string(kHead) + (keepin ? kKeepin : "") + "*net A\n@seg Component 0.5 1 3.5 1 0.01 0.006 -\n";
  for (int i = 0; i < count; ++i) {
    char net[160];
    const double x = 0.6 + step * i;
    std::snprintf(net, sizeof net, "*net N%d\n@seg Component %.2f 0.5 %.2f 1.5 0.01 0.006 -\n", i, x, x);
    text += net;
  }
  return text;
}

// The texts that reach the message list.
class KeptReports : public CMessageViewerClient {
 public:
  KeptReports() : CMessageViewerClient(nullptr, "h.hlp", nullptr), m_previous(BoardDiagReporter().SetViewerClient(this)) {
    SetDesign("b.tza", nullptr, FALSE);
  }
  ~KeptReports() override { BoardDiagReporter().SetViewerClient(m_previous); }
  int SendRecord(const char* record) override {
    const std::string text(record);
    const std::size_t at = text.find("TXT~=");
    if (at != std::string::npos) texts.push_back(text.substr(at + 5, text.find('\n', at) - at - 5));
    return 1;
  }
  std::vector<std::string> texts;

 private:
  CMessageViewerClient* m_previous;
};

class RuleCheckCommands : public board_window::BoardWindowTest {
 protected:
  void Open(int count, bool keepin, double step = 0.02) {
    dir.write("work/b.tza", Board(count, keepin, step));
    PCBItemContext ctx;
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = canvas.get();
    CManagedFile in(CPathName(dir.win("work/b.tza").c_str()), "rb");
    ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
    canvas->layerTable = design.GetLayerTable();
    canvas->RebuildItems();
    canvas->ZoomToFit();
    core->PushTool(new PCBSelectTool(canvas.get()));
    td::ClearMessageBoxLog();
  }
  void Drc() { DispatchBoardCommand(*core, nullptr, kDrc, CN_COMMAND, nullptr, nullptr); }
  std::string Status() {
    PCBStatusBarCtrl* bar = board_window::SharedStatusBar();
    return bar != nullptr ? bar->GetPaneText(1).str() : std::string();
  }
  PCBNet* Net(const std::string& name) {
    PCBLiveWalk walk(design);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (auto* net = dynamic_cast<PCBNet*>(item); net != nullptr && name == net->GetNameText()) return net;
    return nullptr;
  }
  std::string NetName(void* item) {
    auto* net = dynamic_cast<PCBNet*>(static_cast<PCBItem*>(item));
    return net != nullptr ? net->GetNameText() : "?";
  }
  std::set<std::string> SelectedNames() {
    std::set<std::string> names;
    for (CPtrDListNode* node = canvas->selection->GetHead(); node != nullptr; node = node->next)
      names.insert(NetName(node->data));
    return names;
  }
  int ErrorCount() { return design.GetErrors().GetCount(); }

  kstv::testing::TestDir dir;
};

// Nothing selected: every active error counts, also those a check before
// found; one selected net: only the errors its check found anew.
TEST_F(RuleCheckCommands, TheBoardCountsEveryActiveErrorTheSelectionOnlyItsNewOnes) {
  Open(3, true);
  Drc();
  EXPECT_EQ(Status(), "Total Design Rule Violations: 3");
  EXPECT_EQ(ErrorCount(), 3);
  // No edit in between: nothing new is found, the three stay counted.
  Drc();
  EXPECT_EQ(Status(), "Total Design Rule Violations: 3");
  EXPECT_EQ(ErrorCount(), 3);

  core->PushTool(new PCBSelectTool(canvas.get()));
  PCBNet* n1 = Net("N1");
  ASSERT_NE(n1, nullptr);
  n1->SetSelected(1);
  canvas->selection->AddTail(n1);
  Drc();
  EXPECT_EQ(Status(), "Total Design Rule Violations: 1");
  // Its old error went and its new one joined the design's.
  EXPECT_EQ(ErrorCount(), 3);
  // The selection tool stayed, with the net still selected.
  EXPECT_EQ(SelectedNames(), (std::set<std::string>{"N1"}));
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// 120 shorts: the count is exact, the message list gets the first 100 and
// the line that says logging stopped.
TEST_F(RuleCheckCommands, ManyErrorsAreCountedWhole) {
  Open(120, true);
  KeptReports reports;
  Drc();
  EXPECT_EQ(Status(), "Total Design Rule Violations: 120");
  // The list is emptied first (a record without text), then one row per
  // short, N0 to N99 against A, then the stop line.
  ASSERT_EQ(reports.texts.size(), 102u);
  EXPECT_EQ(reports.texts.front(), "");
  EXPECT_EQ(reports.texts.back(), "Too Many DRC errors logging stopped");
  for (int i = 0; i < 100; ++i) {
    const std::string& row = reports.texts[i + 1];
    EXPECT_EQ(row.rfind("DRC Error Short Component ", 0), 0u) << row;
    EXPECT_NE(row.find(" N" + std::to_string(i) + ".segment, A.segment"), std::string::npos) << row;
  }
}

// Without a keep-in the board is checked all the same and the warning
// follows.
TEST_F(RuleCheckCommands, ABoardWithoutKeepinIsCheckedThenWarned) {
  Open(2, false);
  Drc();
  EXPECT_EQ(Status(), "Total Design Rule Violations: 2");
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  const std::string& box = td::MessageBoxLog()[0];
  EXPECT_EQ(box.substr(box.find('|') + 1), "No board keepin was found. Place one and run DRC again!!");
}

// The marker of the short between A and N1 picked, as a box around it picks
// it; the double click makes A and N1 the selection (N0, selected before,
// loses its mark) and explains the error under "Design Rule Violation".
TEST_F(RuleCheckCommands, ADoubleClickOnAMarkerSelectsItsTwoObjects) {
  Open(3, true, 0.5);
  Drc();
  core->PushTool(new PCBSelectTool(canvas.get()));
  PCBNet* n0 = Net("N0");
  ASSERT_NE(n0, nullptr);
  n0->SetSelected(1);
  canvas->selection->AddTail(n0);
  PCBDrcError* picked = nullptr;
  for (CPtrDListNode* node = design.GetErrors().GetHead(); node != nullptr; node = node->next)
    if (auto* error = static_cast<PCBDrcError*>(node->data); std::fabs(error->x - 1.1) < 0.01) picked = error;
  ASSERT_NE(picked, nullptr);
  canvas->errorSelection->AddTail(picked);
  ASSERT_EQ(canvas->pickedErrors.GetCount(), 1);
  const int px = canvas->ToPixelX(picked->x), py = canvas->ToPixelY(picked->y);
  td::ClearMessageBoxLog();
  core->OnLButtonDblClk(px, py);
  EXPECT_EQ(SelectedNames(), (std::set<std::string>{"A", "N1"}));
  EXPECT_EQ(n0->IsSelected(), 0);
  // The two tracks themselves carry the mark.
  ASSERT_NE(picked->first.object, nullptr);
  ASSERT_NE(picked->second.object, nullptr);
  EXPECT_EQ(picked->first.object->IsSelected(), 1);
  EXPECT_EQ(picked->second.object->IsSelected(), 1);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  const std::string& box = td::MessageBoxLog()[0];
  EXPECT_EQ(box.rfind("Design Rule Violation|Short circuit between ", 0), 0u) << box;
}

// A click on an arm of the X, off both tracks, picks the error: it joins
// the error selection and not the item selection; a Shift-click on it lets
// it go; picked again, the double click there explains it.
TEST_F(RuleCheckCommands, AClickOnAMarkerPicksTheError) {
  Open(3, true, 0.5);
  Drc();
  PCBDrcError* marker = nullptr;
  for (CPtrDListNode* node = design.GetErrors().GetHead(); node != nullptr; node = node->next)
    if (auto* error = static_cast<PCBDrcError*>(node->data); std::fabs(error->x - 1.1) < 0.01) marker = error;
  ASSERT_NE(marker, nullptr);
  // 0.04 along the rising arm: the X reaches 0.07 each way, the tracks of
  // A (y = 1) and N1 (x = 1.1) lie 0.04 off.
  const int px = canvas->ToPixelX(marker->x + 0.04), py = canvas->ToPixelY(marker->y + 0.04);
  core->OnLButtonDown(px, py);
  core->OnLButtonUp(px, py);
  ASSERT_EQ(canvas->errorSelection->GetCount(), 1);
  EXPECT_EQ(canvas->errorSelection->GetHead()->data, marker);
  EXPECT_EQ(canvas->selection->GetCount(), 0);

  kstv::window::PostKeyInput(window->m_hWnd, WM_KEYDOWN, VK_SHIFT, 0, 0);
  td::RunUntilIdle();
  core->OnLButtonDown(px, py);
  core->OnLButtonUp(px, py);
  kstv::window::PostKeyInput(window->m_hWnd, WM_KEYUP, VK_SHIFT, 0, 0);
  td::RunUntilIdle();
  EXPECT_EQ(canvas->errorSelection->GetCount(), 0);

  core->OnLButtonDown(px, py);
  core->OnLButtonUp(px, py);
  ASSERT_EQ(canvas->errorSelection->GetCount(), 1);
  td::ClearMessageBoxLog();
  core->OnLButtonDblClk(px, py);
  EXPECT_EQ(SelectedNames(), (std::set<std::string>{"A", "N1"}));
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0].rfind("Design Rule Violation|Short circuit between ", 0), 0u);
}

// Without a picked error a double click does nothing.
TEST_F(RuleCheckCommands, ADoubleClickWithoutAPickedErrorDoesNothing) {
  Open(1, true);
  core->OnLButtonDblClk(10, 10);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(canvas->selection->GetCount(), 0);
}

}  // namespace rule_check_commands_test
}  // namespace
