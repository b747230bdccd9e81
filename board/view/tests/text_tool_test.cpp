// The text tool through the board view's "Text..." on the example board
// (two-layer.tza: the snap grid 0.05 with snapping on, the current text
// style text_60, the rotation step 90 degrees, Component current). The
// string comes from a scripted "Add Text" dialog; each click places one text
// at the grid point nearest to it as its own undo step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/dialogs/add_text_dialog.h"
#include "board/model/attribute_display.h"
#include "board/model/environment.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/text_item.h"
#include "board/tools/text_tool.h"
#include "board/view/command_table.h"
#include "board/view/select_tool.h"
#include "board/view/tests/support/board_window.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace text_tool_test {

namespace td = kstv::testdriver;

constexpr UINT kText = 32911;
constexpr UINT kUndo = 57643;

struct Placed {
  std::string text;
  double x, y, rotation;
  std::string layer;
};

class TextTool : public board_window::BoardWindowTest {
 protected:
  void SetUp() override {
    BoardWindowTest::SetUp();
    Load("");
    td::ClearMessageBoxLog();
    td::ClearDialogScripts();
  }
  void TearDown() override {
    td::ClearDialogScripts();
    BoardWindowTest::TearDown();
  }
  // The example board, with the layer line of SilkTop marked protected
  // and made current when protectSilk is set.
  void Load(const char* protectSilk) {
    std::string board = ReadExample();
    if (*protectSilk != '\0') {
      Replace(&board, "@layer [SilkTop] SilkTop -D--", "@layer [SilkTop] SilkTop -DP-");
      Replace(&board, "@currentLayer Component", "@currentLayer SilkTop");
    }
    dir.write("board.tza", board);
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = canvas.get();
    CManagedFile in(CPathName(dir.win("board.tza").c_str()), "rb");
    ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
    canvas->layerTable = design.GetLayerTable();
    canvas->RebuildItems();
    canvas->ZoomToFit();
    core->PushTool(new PCBSelectTool(canvas.get()));
  }
  static std::string ReadExample() {
    std::string out;
    FILE* f = std::fopen((kstv::testing::SourceDir() + "/examples/boards/two-layer.tza").c_str(), "rb");
    if (f == nullptr) return out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    std::fclose(f);
    return out;
  }
  static void Replace(std::string* in, const std::string& from, const std::string& to) {
    const std::size_t at = in->find(from);
    ASSERT_NE(at, std::string::npos) << from;
    in->replace(at, from.size(), to);
  }
  void Run(UINT id) { DispatchBoardCommand(*core, nullptr, id, CN_COMMAND, nullptr, nullptr); }
  void Click(double x, double y) {
    const int px = canvas->ToPixelX(x), py = canvas->ToPixelY(y);
    core->OnLButtonDown(px, py);
    core->OnLButtonUp(px, py);
  }
  // One dialog run: what the field showed is kept, typed goes in, OK.
  void Answer(const std::string& typed, int button = IDOK) {
    td::QueueDialogScript([this, typed, button](HWND hwnd) {
      ++dialogs;
      char shown[256] = "";
      GetDlgItemText(hwnd, PCBAddTextDialog::kTextId, shown, sizeof shown);
      presets.push_back(shown);
      SetDlgItemText(hwnd, PCBAddTextDialog::kTextId, typed.c_str());
      PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(button), 0);
    });
  }
  PCBTextTool* Tool() { return dynamic_cast<PCBTextTool*>(core->TopTool()); }
  // The board texts current at the design's level, in list order.
  std::vector<Placed> Texts() {
    std::vector<Placed> out;
    const std::int32_t level = design.GetEditLevel();
    for (CPtrDListNode* n = design.GetItems().GetHead(); n != nullptr; n = n->next) {
      auto* text = dynamic_cast<PCBTextItem*>(static_cast<PCBItem*>(n->data));
      if (text == nullptr || text->GetEditLevel() > level || text->IsFlagged()) continue;
      out.push_back(Describe(text));
    }
    return out;
  }
  static Placed Describe(PCBTextItem* text) {
    Placed p{text->GetText(), 0, 0, 0, ""};
    PCBAttribute* attr = text->GetTextAttribute();
    if (attr != nullptr && attr->GetDisplays() != nullptr && attr->GetDisplays()->Items().GetHead() != nullptr) {
      auto* d = static_cast<PCBAttributeDisplay*>(attr->GetDisplays()->Items().GetHead()->data);
      p.x = d->x;
      p.y = d->y;
      p.rotation = d->rotation;
      p.layer = d->layers[0] != nullptr ? d->layers[0]->GetName() : "";
    }
    return p;
  }
  // The board as its file writes it, read into a fresh design: the texts
  // of the "*text" records there.
  std::vector<std::string> SavedTexts() {
    dir.write("saved.tza", "");
    {
      CManagedFile out(CPathName(dir.win("saved.tza").c_str()), "wb");
      EXPECT_EQ(design.WriteBoardFile(&ctx, &out), 0);
    }
    PCBDesign other;
    PCBItemContext otherCtx;
    otherCtx.design = &other;
    otherCtx.layers = other.GetLayerTable();
    CManagedFile in(CPathName(dir.win("saved.tza").c_str()), "rb");
    EXPECT_EQ(other.ReadBoardFile(&otherCtx, &in), 0);
    std::vector<std::string> texts;
    for (CPtrDListNode* n = other.GetItems().GetHead(); n != nullptr; n = n->next)
      if (auto* text = dynamic_cast<PCBTextItem*>(static_cast<PCBItem*>(n->data))) texts.push_back(text->GetText());
    return texts;
  }

  kstv::testing::TestDir dir;
  PCBItemContext ctx;
  int dialogs = 0;
  std::vector<std::string> presets;
};

TEST_F(TextTool, TwoClicksPlaceTwoTextsEachItsOwnStepWithoutAskingAgain) {
  const std::int32_t start = design.GetEditLevel();
  Answer("TP1");
  Run(kText);
  PCBTextTool* tool = Tool();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(presets, (std::vector<std::string>{""}));
  // (0.52, 1.03) snaps to (0.5, 1.05); (1.24, 0.26) to (1.25, 0.25).
  Click(0.52, 1.03);
  Click(1.24, 0.26);
  EXPECT_EQ(Tool(), tool);
  EXPECT_EQ(dialogs, 1);
  std::vector<Placed> texts = Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "TP1");
  EXPECT_NEAR(texts[0].x, 0.5, 1e-9);
  EXPECT_NEAR(texts[0].y, 1.05, 1e-9);
  EXPECT_NEAR(texts[1].x, 1.25, 1e-9);
  EXPECT_NEAR(texts[1].y, 0.25, 1e-9);
  EXPECT_EQ(texts[0].layer, "Component");
  EXPECT_EQ(design.GetEditLevel(), start + 2);
  EXPECT_EQ(SavedTexts(), (std::vector<std::string>{"TP1", "TP1"}));
  // Backspace asks again with the last string preset.
  Answer("TP2");
  core->OnKeyDown(VK_BACK);
  EXPECT_EQ(dialogs, 2);
  EXPECT_EQ(presets.back(), "TP1");
  Click(0.5, 1.5);
  ASSERT_EQ(Texts().size(), 3u);
  EXPECT_EQ(Texts()[2].text, "TP2");
  // Escape ends the tool; one Undo takes back the newest text only.
  core->OnKeyDown(VK_ESCAPE);
  EXPECT_EQ(Tool(), nullptr);
  core->PushTool(new PCBSelectTool(canvas.get()));
  Run(kUndo);
  texts = Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].text, "TP1");
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(TextTool, RTurnsTheGhostAndThePlacedTextByTheRotationStep) {
  Answer("J4");
  Run(kText);
  PCBTextTool* tool = Tool();
  ASSERT_NE(tool, nullptr);
  ASSERT_NE(tool->ghost, nullptr);
  const double first = Describe(tool->ghost.get()).rotation;
  const double turns[] = {90.0, 180.0, 270.0, 360.0};
  for (double turn : turns) {
    core->OnKeyDown('R');
    ASSERT_NE(tool->ghost, nullptr);
    const double angle = Describe(tool->ghost.get()).rotation;
    EXPECT_NEAR(std::fmod(angle - first - turn + 720.0, 360.0), 0.0, 1e-9) << turn;
  }
  core->OnKeyDown('R');
  Click(1.0, 1.0);
  std::vector<Placed> texts = Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NEAR(std::fmod(texts[0].rotation - first - 90.0 + 720.0, 360.0), 0.0, 1e-9);
  // Turned about the clicked point: the text stays there.
  EXPECT_NEAR(texts[0].x, 1.0, 1e-9);
  EXPECT_NEAR(texts[0].y, 1.0, 1e-9);
}

// The dialog's refusals through the tool: a leading blank, silently; the
// user then cancels and no tool stays. A string past 99 characters is cut.
TEST_F(TextTool, ALeadingBlankIsRefusedSilentlyAndLongTextsAreCut) {
  Answer(" lead");
  Answer("ignored", IDCANCEL);
  Run(kText);
  EXPECT_EQ(dialogs, 2);
  EXPECT_EQ(presets.back(), " lead");
  EXPECT_EQ(Tool(), nullptr);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_TRUE(Texts().empty());

  const std::string longText(130, 'W');
  Answer(longText);
  Run(kText);
  ASSERT_NE(Tool(), nullptr);
  Click(1.0, 1.0);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0].text, std::string(99, 'W'));
}

// Without a current text style no text can be made: the click ends the
// tool and the board is unchanged.
TEST_F(TextTool, WithoutATextStyleTheClickEndsTheTool) {
  design.GetEnvironment().SetCurrentTextStyle(nullptr);
  const std::int32_t level = design.GetEditLevel();
  Answer("X1");
  Run(kText);
  ASSERT_NE(Tool(), nullptr);
  EXPECT_EQ(Tool()->ghost, nullptr);
  Click(1.0, 1.0);
  EXPECT_EQ(Tool(), nullptr);
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(design.GetEditLevel(), level);
}

class ProtectedTextTool : public TextTool {
 protected:
  void SetUp() override {
    BoardWindowTest::SetUp();
    Load("protect");
    td::ClearMessageBoxLog();
    td::ClearDialogScripts();
  }
};

TEST_F(ProtectedTextTool, AProtectedCurrentLayerIsReportedAndNoToolRuns) {
  Answer("never");
  Run(kText);
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(Tool(), nullptr);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Object may not be placed on a protected layer.  (SilkTop)"), std::string::npos)
      << td::MessageBoxLog()[0];
  EXPECT_TRUE(Texts().empty());
}

}  // namespace text_tool_test
