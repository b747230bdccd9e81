// The layer commands through the program's own road, headless, on the
// example two-layer board: Configure Layers and Layer Pairs opened by their
// commands, their dialogs scripted, the board saved and read back. The
// expected "@layer" line is written by hand from the record layout of the
// example file ("@layer [kind] name flags red green blue"; flags S signal,
// D displayed, then protected and bias, "-" each when clear) and the
// defaults of a new layer: a signal layer, displayed, colour 128 128 128.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/dialogs/layer_dialogs.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/view/pcb_view.h"
#include "board/view/view_core.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

using namespace trazelon_program;

namespace {
namespace layer_dialogs_program_test {

namespace td = kstv::testdriver;

constexpr UINT kLayers = 32791;
constexpr UINT kLayerPairs = 32922;
constexpr UINT kSave = 57603;

void Press(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
std::string Text(HWND dialog, int id) {
  char text[256] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}
// Selects the first line of list that holds part.
int SelectLineHolding(HWND dialog, int list, const std::string& part) {
  const int count = static_cast<int>(SendDlgItemMessage(dialog, list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[1100] = "";
    SendDlgItemMessage(dialog, list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    if (std::string(text).find(part) == std::string::npos) continue;
    SendDlgItemMessage(dialog, list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), 0);
    return i;
  }
  return -1;
}
// The "@layer" lines of a board file, in order.
std::vector<std::string> LayerLines(const std::string& board) {
  std::vector<std::string> lines;
  for (std::size_t at = board.find("\n@layer "); at != std::string::npos; at = board.find("\n@layer ", at + 1))
    lines.push_back(board.substr(at + 1, board.find('\n', at + 1) - at - 1));
  return lines;
}

class LayersProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    PrepareDesktop(dir_);
    dir_.write("work/two-layer.tza", ExampleBoardText("two-layer.tza"));
    board_ = dir_.win("work/two-layer.tza");
    bool started = false;
    app_ = StartProgram({board_}, &started);
    ASSERT_TRUE(started);
    PCBView* view = GetActiveBoardView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetCore(), nullptr);
    design_ = view->GetCore()->GetDesign();
    ASSERT_NE(design_, nullptr);
  }
  void TearDown() override { ReleaseDesktop(app_); }
  void Command(UINT id) {
    app_->MainFrame()->SendMessage(WM_COMMAND, id, 0);
    td::RunUntilIdle();
  }
  std::string Save() {
    Command(kSave);
    return dir_.read("work/two-layer.tza");
  }

  kstv::testing::TestDir dir_;
  std::string board_;
  PCBApp* app_ = nullptr;
  PCBDesign* design_ = nullptr;
};

// [Bottom] selected, New: the edit dialog offers a signal layer named
// "UserLayer1"; a hyphen typed and confirmed with Enter beeps (the warning
// sound) and keeps the dialog open, and goes when the field is left; OK
// and OK put the layer directly above [Bottom]. The saved board holds it
// there and reads back with it.
TEST_F(LayersProgram, ANewLayerMadeWithBottomSelectedIsSavedDirectlyAboveBottom) {
  int bottomLine = -1;
  std::string caption, offered, repaired;
  bool signal = false, stayedOpen = false;
  std::vector<unsigned> beeps;
  td::QueueDialogScript([&](HWND hwnd) {
    bottomLine = SelectLineHolding(hwnd, LayerListDialog::kListId, "\t[Bottom]\t");
    td::QueueDialogScript([&](HWND edit) {
      char text[64] = "";
      GetWindowText(edit, text, sizeof text);
      caption = text;
      offered = Text(edit, LayerEditDialog::kNameId);
      signal = IsDlgButtonChecked(edit, LayerEditDialog::kSignalId) == BST_CHECKED;
      td::ResetMessageBeepCount();
      SetDlgItemText(edit, LayerEditDialog::kNameId, "User-Layer1");
      Press(edit, IDOK);
      beeps = td::MessageBeepLog();
      stayedOpen = IsWindow(edit) != FALSE;
      SendMessage(edit, WM_COMMAND, MAKEWPARAM(LayerEditDialog::kNameId, EN_KILLFOCUS), 0);
      repaired = Text(edit, LayerEditDialog::kNameId);
      Press(edit, IDOK);
    });
    Press(hwnd, LayerConfigDialog::kNewId);
    Press(hwnd, IDOK);
  });
  Command(kLayers);
  ASSERT_GE(bottomLine, 0);
  EXPECT_EQ(caption, "New Layer");
  EXPECT_EQ(offered, "UserLayer1");
  EXPECT_TRUE(signal);
  EXPECT_EQ(beeps, (std::vector<unsigned>{MB_ICONEXCLAMATION}));
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(repaired, "UserLayer1");

  const std::vector<std::string> lines = LayerLines(Save());
  std::size_t bottom = 0;
  while (bottom < lines.size() && lines[bottom].rfind("@layer [Bottom] ", 0) != 0) ++bottom;
  ASSERT_LT(bottom, lines.size());
  ASSERT_GE(bottom, 2u);
  EXPECT_EQ(lines[bottom - 1], "@layer [UserLayer] UserLayer1 SD-- 128 128 128");
  EXPECT_EQ(lines[bottom - 2].rfind("@layer [Top] Component ", 0), 0u) << lines[bottom - 2];

  PCBDesign back;
  PCBItemContext ctx;
  ctx.design = &back;
  ctx.layers = back.GetLayerTable();
  {
    CManagedFile in(CPathName(board_.c_str()), "rb");
    ASSERT_EQ(back.ReadBoardFile(&ctx, &in), 0);
  }
  PCBLayerTable* table = back.GetLayerTable();
  const int at = table->IndexOfKind(PCB_KIND_BOTTOM);
  ASSERT_GE(at, 1);
  PCBLayer* above = table->GetListAt(at - 1);
  EXPECT_STREQ(above->GetName(), "UserLayer1");
  EXPECT_EQ(above->GetKind(), PCB_KIND_USER);
  EXPECT_EQ(above->TestFlag(PCB_LFLAG_SIGNAL), 1);
}

// The new layer made current, then deleted: the layer above it ([Top],
// "Component") is current after OK, and the saved board no longer has it.
// Layer Pairs then: the [Top]/[Bottom] pair cannot be deleted, and OK
// without touching the lists keeps it and keeps it current.
TEST_F(LayersProgram, DeletingTheCurrentLayerMakesTheOneAboveCurrentAndTheTopBottomPairStays) {
  td::QueueDialogScript([&](HWND hwnd) {
    SelectLineHolding(hwnd, LayerListDialog::kListId, "\t[Bottom]\t");
    td::QueueDialogScript([](HWND edit) { Press(edit, IDOK); });
    Press(hwnd, LayerConfigDialog::kNewId);
    Press(hwnd, IDOK);
  });
  Command(kLayers);
  ASSERT_NE(Save().find("\n@layer [UserLayer] UserLayer1 "), std::string::npos);

  td::QueueDialogScript([&](HWND hwnd) {
    SelectLineHolding(hwnd, LayerListDialog::kListId, "\tUserLayer1\t");
    Press(hwnd, LayerConfigDialog::kCurrentId);
    Press(hwnd, LayerConfigDialog::kDeleteId);
    Press(hwnd, IDOK);
  });
  Command(kLayers);
  ASSERT_NE(design_->GetLayerTable()->GetCurrent(), nullptr);
  EXPECT_STREQ(design_->GetLayerTable()->GetCurrent()->GetName(), "Component");

  bool deleteEnabled = true;
  std::string shown;
  td::QueueDialogScript([&](HWND hwnd) {
    shown = Text(hwnd, LayerPairsDialog::kShownId);
    SelectLineHolding(hwnd, LayerPairsDialog::kPairsId, "Component / Solder");
    deleteEnabled = IsWindowEnabled(GetDlgItem(hwnd, LayerPairsDialog::kDeleteId)) != FALSE;
    Press(hwnd, IDOK);
  });
  Command(kLayerPairs);
  EXPECT_EQ(shown, "Component / Solder");
  EXPECT_FALSE(deleteEnabled);

  const std::string saved = Save();
  EXPECT_EQ(saved.find("UserLayer1"), std::string::npos);
  EXPECT_NE(saved.find("\n@layerPair Component / Solder\n"), std::string::npos);
  EXPECT_NE(saved.find("\n@currentPair Component / Solder\n"), std::string::npos);
}

}  // namespace layer_dialogs_program_test
}  // namespace
