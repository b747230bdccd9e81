// The board program's File menu outputs, headless, on a copy of
// examples/boards/cam-demo.tza, each dialog answered by the test driver:
// - NC Drill, Output...: the job dialog's OK takes the board's one drill
//   job; its drill format asks for regeneration (one page, both copper
//   layers: the pair of all its holes). The
//   drill report and the one page file are written beside the board, and
//   gerbv reads from the page the hits worked out by hand in
//   board/output/tests/support/cam_demo_expected.py (check_cam_outputs.py);
// - Print...: the job "Print" (two pages in the board file) gives a PDF of
//   two pages on the virtual printer (pdfinfo);
// - Reports... with every report ticked: eleven files beside the board,
//   each handed to the text editor (INKVARETCMD: the argument-logging
//   script), whose log names each once.
// After each, every layer's state is as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/dialogs/reports_dialog.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/view/pcb_view.h"
#include "board/view/view_core.h"
#include "platform/testing/argv_logger.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

using namespace trazelon_program;

namespace {
namespace output_program_test {

namespace td = kstv::testdriver;

class OutputProgram : public ::testing::Test {
 protected:
  void TearDown() override {
    ReleaseDesktop(app_);
    unsetenv("KSTV_PRINT_DIR");
  }
  // The board open in the program; its design.
  PCBDesign* Start(const std::string& ini = "") {
    setenv("KSTV_DISPLAY", "headless", 1);
    PrepareDesktop(dir_, ini);
    dir_.write("work/cam-demo.tza", ExampleBoardText("cam-demo.tza"));
    bool started = false;
    app_ = StartProgram({dir_.win("work/cam-demo.tza")}, &started);
    EXPECT_TRUE(started);
    PCBView* view = GetActiveBoardView();
    EXPECT_NE(view, nullptr);
    // Without a hub the program said so as it started.
    td::ClearMessageBoxLog();
    return view != nullptr ? view->GetCore()->GetDesign() : nullptr;
  }
  // The menu item picked with the next dialog answered by script.
  void Pick(const char* path, std::function<void(HWND)> script) {
    td::QueueDialogScript(std::move(script));
    ASSERT_TRUE(td::PickMenuItem(app_->MainFrame()->m_hWnd, path)) << path;
    td::RunUntilIdle();
  }

  kstv::testing::TestDir dir_;
  PCBApp* app_ = nullptr;
};

TEST_F(OutputProgram, NcDrillOutputWritesTheReportAndThePageGerbvReadsAsWorkedOut) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("gerbv").empty(), "gerbv (gerbv)");
  PCBDesign* design = Start();
  ASSERT_NE(design, nullptr);
  const std::vector<std::uint32_t> before = LayerStateWords(design);
  std::string caption;
  Pick("&File/NC &Drill/&Output...", [&](HWND hwnd) {
    caption = DialogCaption(hwnd);
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(caption, "Drill Output");
  EXPECT_EQ(LayerStateWords(design), before);
  // Every tool has its code: nothing to ask.
  EXPECT_TRUE(td::MessageBoxLog().empty());

  const std::string report = dir_.read("work/cam-demo.dlg");
  EXPECT_EQ(report.rfind("Kestrava Trazelon written on ", 0), 0u) << report;
  EXPECT_NE(report.find("\n\nNCD settings:\n"), std::string::npos) << report;
  EXPECT_NE(report.find("\nThere is 1 page in this job\n\n   File:  cam-demo.d01\n"), std::string::npos) << report;
  // Nine holes (the hand list), no totals of all layers for one page.
  EXPECT_NE(report.find("Totals:                                          9       9\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("Totals for all layers:"), std::string::npos);
  ReleaseDesktop(app_);
  app_ = nullptr;

  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({"/usr/bin/python3",
                                       kstv::testing::SourceDir() + "/board/output/tests/support/check_cam_outputs.py",
                                       "drill", "cam-demo", dir_.host("work/cam-demo.d01")},
                                      &out, true, 300000),
            0)
      << out;
}

TEST_F(OutputProgram, PrintOfThePrintJobGivesAPdfOfItsTwoPages) {
  const std::string pdfinfo = kstv::testing::FindTool("pdfinfo");
  KSTV_REQUIRE_TOOL(!pdfinfo.empty(), "poppler-utils");
  std::filesystem::create_directories(dir_.host("print"));
  setenv("KSTV_PRINT_DIR", dir_.host("print").c_str(), 1);
  PCBDesign* design = Start();
  ASSERT_NE(design, nullptr);
  const std::vector<std::uint32_t> before = LayerStateWords(design);
  Pick("&File/&Print...", [](HWND hwnd) { PostMessage(hwnd, WM_COMMAND, IDOK, 0); });
  EXPECT_EQ(LayerStateWords(design), before);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  std::string info;
  ASSERT_EQ(kstv::testing::RunCapture({pdfinfo, dir_.host("print/Print.pdf")}, &info, true), 0) << info;
  const std::size_t pages = info.find("\nPages:");
  ASSERT_NE(pages, std::string::npos) << info;
  EXPECT_EQ(std::stoi(info.substr(pages + 7)), 2) << info;
}

TEST_F(OutputProgram, ReportsAllTickedWritesElevenFilesEachHandedToTheTextEditor) {
  ArgvLogger editor;
  KSTV_REQUIRE_TOOL(editor.Available(), "python3");
  editor.Make(dir_);
  PCBDesign* design = Start("[KESTRAVA]\nINKVARETCMD=" + editor.Command("") + "\n");
  ASSERT_NE(design, nullptr);
  const std::vector<std::uint32_t> before = LayerStateWords(design);
  Pick("&File/&Reports...", [](HWND hwnd) {
    for (int id : {ReportsDialog::kBillOfMaterialsId, ReportsDialog::kComponentLocationsId,
                   ReportsDialog::kAperturesId, ReportsDialog::kDrillScheduleId,
                   ReportsDialog::kFootprintStatisticsId, ReportsDialog::kUnroutedNetsId,
                   ReportsDialog::kRuleCheckErrorsId, ReportsDialog::kAttributesId, ReportsDialog::kStatisticsId,
                   ReportsDialog::kTestpointsId, ReportsDialog::kAutorouterRulesId})
      SendDlgItemMessage(hwnd, id, BM_CLICK, 0, 0);
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(LayerStateWords(design), before);
  // Each file handed on in the program's form of its path; the editors
  // start one after another but log as they come up, in any order.
  std::vector<std::string> expected;
  for (const char* extension : {"apr", "atr", "bom", "drc", "fpr", "hdr", "loc", "rul", "sta", "tpt", "ucr"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(dir_.host("work/cam-demo." + std::string(extension)))) << extension;
    std::string win = dir_.win("work/cam-demo." + std::string(extension));
    // As JSON writes it: each backslash doubled.
    for (std::size_t at = 0; (at = win.find('\\', at)) != std::string::npos; at += 2) win.insert(at, 1, '\\');
    expected.push_back("[\"" + win + "\"]");
  }
  std::vector<std::string> runs = editor.WaitForRuns(expected.size());
  std::sort(runs.begin(), runs.end());
  EXPECT_EQ(runs, expected);
}

}  // namespace output_program_test
}  // namespace
