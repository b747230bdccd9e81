// A trace and a text label copied by the viewer in one process are pasted
// by the viewer program in a second process on the same desktop: the first
// viewer (started in this process, headless, on the mixed example the
// simulator wrote) adds V(OUT) and the label, selects both and does Edit
// Copy, then ends, which hands the clipboard its text. The program zovad
// then plays "Edit Paste" on a fresh copy of the file and ends; the LAST
// SESSION display it saved holds the trace (read by the Python parser of
// the display grammar) and a text label with the copied words.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/model/labels.h"
#include "plot/model/plot_records.h"
#include "plot/window/label_selection.h"
#include "plot/window/plot_window.h"
#include "zovad/app/trace_add.h"
#include "zovad/context/viewer_context.h"
#include "zovad/commands/trace_menu_routines.h"
#include "zovad/program/plot_view.h"
#include "zovad/program/zovad_app.h"
#include "zovad/tests/simulated_files.h"

namespace {
namespace clipboard_processes_test {

namespace fs = std::filesystem;
namespace td = kstv::testdriver;

constexpr UINT kEditCopy = 57634;
constexpr char kWords[] = "copied across";

class ClipboardProcesses : public simulatedfiles::SimulatedSuite<ClipboardProcesses> {
 public:
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateMixedExample(*files_);
  }

 protected:
  void SetUp() override {
    SimulatedSuite::SetUp();
    DesktopReset();
    td::ClearDialogScripts();
    td::ClearMessageBoxLog();
  }
  void TearDown() override {
    EndViewer();
    td::ClearDialogScripts();
    DesktopReset();
    SimulatedSuite::TearDown();
  }
  void EndViewer() {
    if (!app_) return;
    if (app_->m_pMainWnd) app_->m_pMainWnd->DestroyWindow();
    td::RunUntilIdle();
    app_->ExitInstance();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    delete app_;
    app_ = nullptr;
    // Nothing of the ended viewer stays current for the tests after.
    g_plotCurrent.windowData = nullptr;
    g_plotCurrent.cursors = nullptr;
    g_viewerContextSlot = nullptr;
  }

  CZovadApp* app_ = nullptr;
};

TEST_F(ClipboardProcesses, ATraceAndALabelCopiedInOneProcessArePastedInAnother) {
  fs::create_directories(dir_.host("work/first"));
  fs::create_directories(dir_.host("work/second"));
  fs::copy_file(files_->host("work/mixed.dat"), dir_.host("work/first/mixed.dat"));
  fs::copy_file(files_->host("work/mixed.dat"), dir_.host("work/second/mixed.dat"));

  // The first viewer: the trace and the label, both selected, copied.
  app_ = new CZovadApp;
  app_->SetCommandLine({"zovad", dir_.win("work/first/mixed.dat")});
  ASSERT_TRUE(app_->InitInstance());
  td::RunUntilIdle();
  ASSERT_NE(ActiveZovadView(), nullptr);
  ActiveZovadView()->m_plotWindow->MakeRecordsCurrent();
  ASSERT_EQ(TraceAdd(0, "V(OUT)", 1, 0, 0), 0);
  const Plot* p = CurrentPlotData()->plots[0];
  PlotLabel* label = LabelAddText((p->xAxis->worldStart + p->xAxis->worldEnd) / 2,
                                  (p->yAxes[0]->worldStart + p->yAxes[0]->worldEnd) / 2, 0, 0, kWords, 1);
  ASSERT_NE(label, nullptr);
  ASSERT_EQ(SelectTraceByName(0, -1, "V(OUT)", 0), 1);
  ASSERT_TRUE(SelectionAddLabel(label));
  ASSERT_TRUE(td::PickMenuCommand(app_->m_pMainWnd->m_hWnd, kEditCopy));
  td::RunUntilIdle();
  EndViewer();

  // The second: the program itself, pasting and ending.
  dir_.write("work/second/paste.cmd", "Edit Paste\nFile Exit\n");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({kstv::testing::BinaryDir() + "/bin/zovad", "-c",
                                       dir_.win("work/second/paste.cmd"), dir_.win("work/second/mixed.dat")},
                                      &out, true),
            0)
      << out;
  const std::string prb = dir_.read("work/second/mixed.prb");
  std::string check;
  EXPECT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("python3"), KSTV_CHECK_DISPLAY_RECORD,
                                       dir_.host("work/second/mixed.prb"), "LAST SESSION", "TRANSIENT_ANALYSIS",
                                       "NORMAL", "1:V(OUT)"},
                                      &check, true),
            0)
      << check << prb;
  // The label block of the pasted text label.
  const std::size_t begin = prb.find("BEGIN LABEL");
  ASSERT_NE(begin, std::string::npos) << prb;
  const std::size_t end = prb.find("END LABEL", begin);
  ASSERT_NE(end, std::string::npos) << prb;
  EXPECT_NE(prb.substr(begin, end - begin).find(kWords), std::string::npos) << prb;
}

}  // namespace clipboard_processes_test
}  // namespace
