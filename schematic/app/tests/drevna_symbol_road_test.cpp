// The symbol editing road headless: the program started as the symbol
// editor on a copy of the example library, Part > Get of R1 through its
// dialog, a box drawn into it with the mouse, the library saved through
// File > Save; the saved file read back by the independent library reader
// (libread.py: index and bodies consistent, the stamp the bodies'
// checksum) and by kstv-schtool lib-list, and R1 read again by a library
// object of its own with the new box. The frame is the symbol editor's:
// its title and the symbol bar alone shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/frame.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/library/symbol_library.h"
#include "schematic/render/output_device.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/symedit/symbol.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_editor_settings.h"

namespace {
namespace drevna_symbol_road_test {

namespace td = kstv::testdriver;

LPARAM At(int x, int y) { return static_cast<LPARAM>((y << 16) | (x & 0xFFFF)); }

void Click(CSymView* view, int x, int y) {
  view->SendMessage(WM_MOUSEMOVE, 0, At(x, y));
  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
  view->SendMessage(WM_LBUTTONUP, 0, At(x, y));
}

class DrevnaSymbolRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    td::ClearDialogScripts();
    td::ClearMessageBoxLog();
    dir_.write("windows/kstv.ini", "[Tornvik]\n");
    std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/symbols.slb", std::ios::binary);
    dir_.write("work/lib1.slb", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    savedStayOnGrid_ = g_symStayOnGrid.m_value;
    g_symStayOnGrid.m_value = 0;
  }
  void TearDown() override {
    td::ClearDialogScripts();
    drevna_program::StopProgram(app_);
    g_symStayOnGrid.m_value = savedStayOnGrid_;
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  std::string Run(const std::vector<std::string>& argv) {
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture(argv, &out, true), 0) << out;
    return out;
  }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
  int savedStayOnGrid_ = 1;
};

TEST_F(DrevnaSymbolRoadTest, GetDrawSaveAndReadBack) {
  const std::string python = kstv::testing::FindTool("python3");
  ASSERT_FALSE(python.empty()) << "python3 is needed";
  bool started = false;
  app_ = drevna_program::StartProgram({"/sym", "lib1.slb"}, &started);
  ASSERT_TRUE(started);
  td::RunUntilIdle();
  CMainFrame* frame = app_->mainFrame;
  ASSERT_NE(frame, nullptr);
  CMDIChildWnd* child = frame->MDIGetActive();
  auto* view = child ? dynamic_cast<CSymView*>(child->GetActiveView()) : nullptr;
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(std::string(frame->GetTitle()), "Kestrava Tornvik -- Symbol Editor");
  std::vector<int> shown;
  for (int i = 0; i < CMainFrame::kToolbarCount; ++i) shown.push_back((frame->Toolbar(i)->GetStyle() & WS_VISIBLE) ? 1 : 0);
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 0, 1})) << "the four schematic bars hidden, the symbol bar shown";
  CSymEditContext* c = view->GetContext();
  ASSERT_NE(c, nullptr);

  // Part > Get: R1 chosen in the dialog's list.
  td::QueueDialogScript([](HWND h) {
    SetDlgItemText(h, 301, "R1");
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  frame->SendMessage(WM_COMMAND, 32922, 0);
  td::RunUntilIdle();
  ASSERT_NE(c->symbol, nullptr);
  ASSERT_STREQ(c->symbol->GetName(), "R1");
  const int graphics = c->symbol->GetGraphicCount();

  // A box drawn with the box tool's two clicks.
  c->mode = 9;
  Click(view, 200, 150);
  Click(view, 320, 230);
  ASSERT_EQ(c->mode, 1);
  ASSERT_EQ(c->symbol->GetGraphicCount(), graphics + 1);

  // File > Save; the configuration question answered No.
  td::QueueMessageBoxAnswer(IDNO);
  frame->SendMessage(WM_COMMAND, 32879, 0);
  td::RunUntilIdle();
  EXPECT_NE(c->symbol->GetState(), CSymbol::kChanged);

  const std::string file = dir_.host("work/lib1.slb");
  const std::string checked =
      Run({python, kstv::testing::SourceDir() + "/schematic/library/tests/libread.py", file});
  EXPECT_NE(checked.find(": ok 4 entries"), std::string::npos) << checked;
  const std::string listed = Run({kstv::testing::BinaryDir() + "/bin/kstv-schtool", "lib-list", dir_.win("work/lib1.slb")});
  // Every name but the block entry FILTER, which the list leaves out.
  for (const char* name : {"R1 lib1.slb", "RES lib1.slb", "RESISTOR lib1.slb", "CAP lib1.slb", "C lib1.slb",
                           "RSMD lib1.slb"})
    EXPECT_NE(listed.find(name), std::string::npos) << name << " in\n" << listed;
  CSymbolLibrary reread;
  ASSERT_EQ(reread.Read(CPathName(dir_.win("work/lib1.slb").c_str())), 0);
  CSymbol* r1 = nullptr;
  ASSERT_EQ(reread.FindEntry("R1", &r1), 0);
  EXPECT_EQ(r1->GetGraphicCount(), graphics + 1) << "the drawn box was saved";
}

}  // namespace drevna_symbol_road_test
}  // namespace
