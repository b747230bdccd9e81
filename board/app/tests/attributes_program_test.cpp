// The attributes command through the program's own road, headless, on the
// example two-layer board (mil): R1 selected, the attributes dialog opened
// by its command, a VALUE added and a display assigned to it from the
// dialog's Display button, the board saved and the lines read back. The
// expected lines are written by hand from the file's record layout
// ("@attribute NAME=value", then "display  kind layer x y justification
// angle height weight ...").
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/view/select_tool.h"
#include "board/model/attribute_display.h"
#include "board/model/attribute_list.h"
#include "board/model/component.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/view/pcb_view.h"
#include "board/view/view_core.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

using namespace trazelon_program;

namespace {
namespace attributes_program_test {

namespace td = kstv::testdriver;

constexpr UINT kAttributes = 32846;
constexpr UINT kSave = 57603;

void Press(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

void Choose(HWND dialog, int list, const char* text) {
  const LRESULT line = SendDlgItemMessage(dialog, list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(text));
  SendDlgItemMessage(dialog, list, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), 0);
}

class AttributesProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    PrepareDesktop(dir_);
    dir_.write("work/two-layer.tza", ExampleBoardText("two-layer.tza"));
    bool started = false;
    app_ = StartProgram({dir_.win("work/two-layer.tza")}, &started);
    ASSERT_TRUE(started);
  }
  void TearDown() override { ReleaseDesktop(app_); }

  kstv::testing::TestDir dir_;
  PCBApp* app_ = nullptr;
};

TEST_F(AttributesProgram, AValueAndItsDisplayAreSavedWithTheComponent) {
  PCBView* view = GetActiveBoardView();
  ASSERT_NE(view, nullptr);
  PCBViewCore* core = view->GetCore();
  ASSERT_NE(core, nullptr);
  if (!core->TopTool() || !core->TopTool()->IsSelectTool()) core->PushTool(new PCBSelectTool(core->GetCanvas()));
  auto* select = dynamic_cast<PCBSelectTool*>(core->TopTool());
  auto* r1 = dynamic_cast<PCBComponent*>(core->GetDesign()->FindComponentByRefdes("R1"));
  ASSERT_NE(select, nullptr);
  ASSERT_NE(r1, nullptr);
  select->foundItems.AddTail(r1);
  select->ApplyBoxSelection(0);
  ASSERT_EQ(core->HasSelection(), 1);

  bool opened = false;
  td::QueueDialogScript([&](HWND hwnd) {
    opened = true;
    Press(hwnd, 501);  // New..., then Display... on the new line, then OK
    Press(hwnd, 505);
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  // The new attribute typed in small letters: it is kept in capitals.
  td::QueueDialogScript([](HWND hwnd) {
    SetDlgItemText(hwnd, 301, "value");
    SetDlgItemText(hwnd, 302, "10K");
    Press(hwnd, IDOK);
  });
  td::QueueDialogScript([](HWND hwnd) {
    Choose(hwnd, 402, "SilkTop");
    SetDlgItemText(hwnd, 302, "50");
    SetDlgItemText(hwnd, 303, "370");
    SetDlgItemText(hwnd, 304, "10");
    for (int id = 102; id <= 110; ++id) CheckDlgButton(hwnd, id, id == 106 ? BST_CHECKED : BST_UNCHECKED);
    Press(hwnd, 501);  // Assign
    Press(hwnd, IDOK);
  });
  app_->MainFrame()->SendMessage(WM_COMMAND, kAttributes, 0);
  td::RunUntilIdle();
  ASSERT_TRUE(opened);

  app_->MainFrame()->SendMessage(WM_COMMAND, kSave, 0);
  td::RunUntilIdle();
  const std::string saved = dir_.read("work/two-layer.tza");
  // R1's own lines run from its component line to the next component.
  const std::size_t from = saved.find("*component RES R0805 R1 ");
  ASSERT_NE(from, std::string::npos);
  const std::string r1Lines = saved.substr(from, saved.find("*component", from + 1) - from);
  const std::size_t value = r1Lines.find("\n@attribute VALUE=10K\n");
  ASSERT_NE(value, std::string::npos) << r1Lines;
  // Its display line: SilkTop; button 106 is justification 4; 370 degrees
  // kept as 370 - 360 = 10; 50 and 10 mil are 0.05 and 0.01 in.
  const std::size_t line = value + std::string("\n@attribute VALUE=10K\n").size();
  std::istringstream display(r1Lines.substr(line, r1Lines.find('\n', line) - line));
  std::string word, kind, layer;
  double x = 0, y = 0, angle = -1, height = 0, weight = 0;
  int justification = -1;
  display >> word >> kind >> layer >> x >> y >> justification >> angle >> height >> weight;
  EXPECT_EQ(word, "display");
  EXPECT_EQ(kind, "[SilkTop]");
  EXPECT_EQ(layer, "SilkTop");
  EXPECT_EQ(justification, 4);
  EXPECT_DOUBLE_EQ(angle, 10.0);
  EXPECT_DOUBLE_EQ(height, 0.05);
  EXPECT_DOUBLE_EQ(weight, 0.01);

  // Read back: the program started again on the saved board finds both.
  StopProgram(app_);
  bool started = false;
  app_ = StartProgram({dir_.win("work/two-layer.tza")}, &started);
  ASSERT_TRUE(started);
  view = GetActiveBoardView();
  ASSERT_NE(view, nullptr);
  r1 = dynamic_cast<PCBComponent*>(view->GetCore()->GetDesign()->FindComponentByRefdes("R1"));
  ASSERT_NE(r1, nullptr);
  ASSERT_NE(r1->Attributes(), nullptr);
  PCBAttribute* read = r1->Attributes()->FindByName("VALUE");
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->GetValue(), "10K");
  ASSERT_NE(read->GetDisplays(), nullptr);
  PCBAttributeDisplay* shown = read->GetDisplays()->First();
  ASSERT_NE(shown, nullptr);
  EXPECT_DOUBLE_EQ(shown->rotation, 10.0);
  EXPECT_EQ(shown->justification, 4);
}

}  // namespace attributes_program_test
}  // namespace
