// File > Export... in the running application on the three-page example:
// the menu row opens the "Schematics Export" dialog (scripted by the test
// driver: pages 1 and 3 chosen) and the file chooser (the common dialog's
// queued answer); the DXF file is read back with ezdxf by
// schematic/render/tests/dxf_check.py. A cancelled chooser or dialog writes
// nothing and leaves "Export complete." in the prompt line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_export_test {

namespace td = kstv::testdriver;
namespace dts = dialog_test_support;

constexpr int kPages = 401, kAreaOnly = 201;

class DrevnaExport : public drevna_program::ThreePagesProgram {
 protected:
  void SetUp() override {
    ThreePagesProgram::SetUp();
    if (HasFatalFailure()) return;
    CEditWindow::MakeCurrent(view_->GetEditWindow());
    savedPrompt_ = g_prompt.m_value;
    g_prompt.m_value = 1;
  }
  void TearDown() override {
    g_prompt.m_value = savedPrompt_;
    ThreePagesProgram::TearDown();
  }
  // The Export row chosen from the File menu; the dialog and the chooser
  // answer as queued.
  bool ChooseExport() {
    if (!td::PickMenuItem(app_->mainFrame->m_hWnd, "&File/&Export...")) return false;
    td::RunUntilIdle();
    return true;
  }
  // The dialog: what it offered, then the lines chosen (as clicks), OK.
  void AnswerPages(const std::vector<int>& add) {
    td::QueueDialogScript([this, add](HWND dlg) {
      offeredLines_ = dts::ListLines(dlg, kPages);
      areaEnabled_ = dts::IsEnabled(dlg, kAreaOnly);
      for (int row : add) {
        SendDlgItemMessage(dlg, kPages, LB_SETSEL, TRUE, row);
        dts::Notify(dlg, kPages, LBN_SELCHANGE);
      }
      dts::Click(dlg, IDOK);
    });
  }
  std::string Check(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"/usr/bin/python3",
                                  kstv::testing::SourceDir() + "/schematic/render/tests/dxf_check.py"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out;
    const int rc = kstv::testing::RunCapture(argv, &out, true);
    return rc == 0 ? out : "exit " + std::to_string(rc) + ": " + out;
  }
  std::string Prompt() { return app_->GetStatusBar()->prompt; }

  int savedPrompt_ = 0;
  std::vector<std::string> offeredLines_;
  bool areaEnabled_ = true;
};

// Pages 1 and 3: page 1 (size A, 970 x 720, border margins 38 and 25) and
// page 3 (size C, 2020 x 1520, margins 75 and 50) are stacked with page 3
// drawn first at the bottom: $LIMMAX = (max(970 + 76, 2020 + 150),
// 1520 + 100 + 720 + 50) x 0.01 = (21.7, 23.9). Page 3's box
// (200,200)-(1200,900) moves by its margins and flips in its page:
// x + 75, 50 + 1520 - y; page 1's box (50,50)-(400,300) above it:
// x + 38, 1620 + 25 + 720 - y; all x 0.01.
TEST_F(DrevnaExport, PagesOneAndThreeFromTheFileMenu) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("ezdxf"), "python3-ezdxf");
  AnswerPages({2});
  td::CommonDialogAnswer file;
  file.files = {dir_.win("work/pages.dxf")};
  td::QueueCommonDialogAnswer(file);
  ASSERT_TRUE(ChooseExport());
  // The dialog listed the three pages and, with no area selected, kept its
  // box disabled.
  EXPECT_EQ(offeredLines_.size(), 3u);
  EXPECT_FALSE(areaEnabled_);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  EXPECT_EQ(Prompt(), "Export complete.");
  ASSERT_TRUE(dir_.exists("work/pages.dxf"));
  const std::string out = dir_.host("work/pages.dxf");
  EXPECT_EQ(Check({"prologue", out, "0", "0", "2170", "2390"}), "OK\n");
  EXPECT_EQ(Check({"stack", out, "2020 1520 75 50", "970 720 38 25"}), "OK\n");
  EXPECT_EQ(Check({"points", out, "2.75", "13.7", "12.75", "13.7", "12.75", "6.7", "2.75", "6.7", "0.88", "23.15",
                   "4.38", "23.15", "4.38", "20.65", "0.88", "20.65"}),
            "OK\n");
  // Pages 2 and 3 were loaded for the export only and went again.
  CSchPage* page = nullptr;
  EXPECT_EQ(Context()->shownSchematic->FindLoadedPage(3, &page), 0);
  EXPECT_EQ(page, nullptr);
  EXPECT_EQ(Context()->pageNumber, 1);
  EXPECT_NE(Context()->currentPage, nullptr);
}

// The selected area of the current page (a box over page 1's rectangle)
// starts with the box checked; the area keeps its x and flips inside
// itself: (50,50)-(400,300) in the area (0,0)-(500,400) is x, 400 - y.
TEST_F(DrevnaExport, TheSelectedAreaOfThePage) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("ezdxf"), "python3-ezdxf");
  Context()->selection.box = CSchRect(0, 0, 500, 400);
  Context()->selection.boxShown = 1;
  bool areaChecked = false;
  td::QueueDialogScript([&](HWND dlg) {
    areaChecked = dts::IsChecked(dlg, kAreaOnly);
    dts::Click(dlg, IDOK);
  });
  td::CommonDialogAnswer file;
  file.files = {dir_.win("work/area.dxf")};
  td::QueueCommonDialogAnswer(file);
  ASSERT_TRUE(ChooseExport());
  Context()->selection.boxShown = 0;
  EXPECT_TRUE(areaChecked);
  EXPECT_EQ(Prompt(), "Export complete.");
  const std::string out = dir_.host("work/area.dxf");
  EXPECT_EQ(Check({"prologue", out, "0", "0", "500", "400"}), "OK\n");
  EXPECT_EQ(Check({"points", out, "0.5", "3.5", "4", "3.5", "4", "1", "0.5", "1"}), "OK\n");
}

// Cancel in the chooser, then in the dialog: no file, no box, the prompt
// line says the export is over. A name that is not a DXF file is refused
// with 2662 before anything is written.
TEST_F(DrevnaExport, CancelledOrRefusedWritesNothing) {
  AnswerPages({});
  td::CommonDialogAnswer cancel;
  cancel.ok = false;
  td::QueueCommonDialogAnswer(cancel);
  ASSERT_TRUE(ChooseExport());
  EXPECT_EQ(Prompt(), "Export complete.");
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();

  app_->GetStatusBar()->SetPrompt(nullptr);
  td::QueueDialogScript([](HWND dlg) { dts::Click(dlg, IDCANCEL); });
  ASSERT_TRUE(ChooseExport());
  EXPECT_EQ(Prompt(), "Export complete.");

  AnswerPages({});
  td::CommonDialogAnswer text;
  text.files = {dir_.win("work/pages.txt")};
  td::QueueCommonDialogAnswer(text);
  ASSERT_TRUE(ChooseExport());
  EXPECT_TRUE(drevna_program::MessageBoxShown("Export file name specified is not legal for the intended application."));
  EXPECT_FALSE(dir_.exists("work/pages.txt"));
  EXPECT_FALSE(dir_.exists("work/pages.dxf"));
  EXPECT_FALSE(dir_.exists("work/three_pages.dxf"));
}

}  // namespace drevna_export_test
}  // namespace
