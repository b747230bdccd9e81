// The board window's Export DXF, Job Setup and Optimize Rats through the
// program's own road, headless: the menu command sent to the main frame,
// the dialogs driven by the test driver's scripts and common dialog
// answers, on a copy of examples/boards/cam-demo.tza or a new board.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/dialogs/dxf_dialogs.h"
#include "board/document/pcb_doc.h"
#include "board/model/board_settings.h"
#include "board/model/jobs.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

using namespace trazelon_program;

namespace {
namespace dxf_job_program_test {

namespace td = kstv::testdriver;

constexpr UINT kFileNew = 57600;
constexpr UINT kFileOpen = 57601;
constexpr UINT kJobSetup = 32896;
constexpr UINT kExportDxf = 32904;
constexpr UINT kOptimizeRats = 32936;

std::string Caption(HWND dialog) {
  char text[128] = "";
  GetWindowText(dialog, text, sizeof text);
  return text;
}

class DxfJobProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    units_ = g_dxfUnits.m_value;
    multiple_ = g_dxfUnitMultiple.m_value;
    PrepareDesktop(dir_);
    bool started = false;
    app_ = StartProgram({}, &started);
    ASSERT_TRUE(started);
  }
  void TearDown() override {
    ReleaseDesktop(app_);
    g_dxfUnits.Set(units_.c_str());
    g_dxfUnitMultiple.Set(multiple_.c_str());
  }
  void Send(UINT command) {
    app_->MainFrame()->SendMessage(WM_COMMAND, command, 0);
    td::RunUntilIdle();
  }
  PCBDesign* Design() {
    PCBDoc* doc = GetActiveBoardDoc();
    return doc != nullptr ? doc->GetDesign() : nullptr;
  }
  void OpenCamDemo() {
    std::filesystem::create_directories(dir_.host("work"));
    std::filesystem::copy_file(kstv::testing::SourceDir() + "/examples/boards/cam-demo.tza",
                               dir_.host("work/cam-demo.tza"));
    td::CommonDialogAnswer open;
    open.files.push_back(dir_.win("work/cam-demo.tza"));
    td::QueueCommonDialogAnswer(open);
    Send(kFileOpen);
  }
  // Which layers are shown, in table order.
  std::vector<int> Shown() {
    std::vector<int> shown;
    PCBLayerTable* table = Design()->GetLayerTable();
    for (int i = 0; i < table->GetListCount(); ++i) shown.push_back(table->GetListAt(i)->TestFlag(PCB_LFLAG_DISPLAYED));
    return shown;
  }
  // Export DXF with every layer (the dialog's own selection) in unit; the
  // options answered with button, the file dialog with path ("" cancels).
  void Export(int button, const char* unit, const std::string& path) {
    td::QueueDialogScript([=, this](HWND hwnd) {
      captions_.push_back(Caption(hwnd));
      SendDlgItemMessage(hwnd, DxfOutputOptionsDialog::kUnitId, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(unit));
      SetDlgItemText(hwnd, DxfOutputOptionsDialog::kMultipleId, "1");
      PostMessage(hwnd, WM_COMMAND, button, 0);
    });
    if (button == IDOK) {
      td::CommonDialogAnswer file;
      file.ok = !path.empty();
      if (!path.empty()) file.files.push_back(path);
      td::QueueCommonDialogAnswer(file);
    }
    Send(kExportDxf);
  }
  std::vector<std::string> WorkFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.host("work")))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  kstv::testing::TestDir dir_;
  PCBApp* app_ = nullptr;
  std::string units_, multiple_;
  std::vector<std::string> captions_;
};

// File, Export, DXF with every layer in millimetres and again in inches:
// ezdxf audits both files clean, and the first is entity by entity the
// second with every length 25.4 times as long
// (board/output/tests/support/dxf_unit_check.py); the layers are shown as
// at the start. Cancel in the options or in the file dialog writes nothing.
TEST_F(DxfJobProgram, ExportDxfOfAllLayersInMillimetres) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("ezdxf"), "ezdxf (python3-ezdxf)");
  OpenCamDemo();
  ASSERT_NE(Design(), nullptr);
  const std::vector<int> before = Shown();
  Export(IDCANCEL, "mm", "");
  Export(IDOK, "mm", "");
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"cam-demo.tza"}));
  Export(IDOK, "mm", dir_.win("work/mm.dxf"));
  EXPECT_EQ(captions_, (std::vector<std::string>{"DXF Output Options", "DXF Output Options", "DXF Output Options"}));
  ASSERT_TRUE(dir_.exists("work/mm.dxf"));
  EXPECT_EQ(Shown(), before);

  // The same road in inches.
  Export(IDOK, "inch", dir_.win("work/in.dxf"));
  ASSERT_TRUE(dir_.exists("work/in.dxf"));
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({"/usr/bin/python3",
                                       kstv::testing::SourceDir() + "/board/output/tests/support/dxf_unit_check.py",
                                       dir_.host("work/in.dxf"), dir_.host("work/mm.dxf"), "25.4"},
                                      &out, true),
            0)
      << out;
  // The entities of kstv-boardtool's drawing of the board
  // (BoardToolDxf.AllLayersInMillimetresAreTheInchDrawingTimesTwentyFivePointFour):
  // the pour of GND on Solder is in it, though the board was only read.
  EXPECT_EQ(out, "ok 1485\n");
}

// File, Job Setup on a new board: the box (27463 then 27462) and the
// automatic print, drill and photoplot jobs, then the dialog; again: the
// dialog alone, the jobs as they were. Tools, Optimize Rats on the board
// without nets changes nothing.
TEST_F(DxfJobProgram, JobSetupOnANewBoardAndOptimizeRatsWithoutNets) {
  Send(kFileNew);
  PCBDesign* design = Design();
  ASSERT_NE(design, nullptr);
  ASSERT_EQ(design->GetJobList().GetCount(), 0);
  td::ClearMessageBoxLog();
  for (int run = 0; run < 2; ++run) {
    td::QueueDialogScript([this](HWND hwnd) {
      captions_.push_back(Caption(hwnd));
      PostMessage(hwnd, WM_COMMAND, IDOK, 0);
    });
    Send(kJobSetup);
  }
  EXPECT_EQ(captions_, (std::vector<std::string>{"Job Setup", "Job Setup"}));
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Since no jobs were defined, a set of jobs has been automatically created "
                                        "using the current set of layers. If you add any layers"),
            std::string::npos)
      << td::MessageBoxLog()[0];
  const PCBJobList& jobs = design->GetJobList();
  ASSERT_EQ(jobs.GetCount(), 3);
  EXPECT_STREQ(jobs.GetAt(0)->GetName(), "Auto Print Job");
  EXPECT_STREQ(jobs.GetAt(1)->GetName(), "Auto NCD Job");
  EXPECT_STREQ(jobs.GetAt(2)->GetName(), "Auto Photoplot Job");

  const int items = design->GetItems().GetCount();
  const int level = design->GetEditLevel();
  Send(kOptimizeRats);
  EXPECT_EQ(design->GetItems().GetCount(), items);
  EXPECT_EQ(design->GetEditLevel(), level);
  EXPECT_EQ(td::MessageBoxLog().size(), 1u);
}

}  // namespace dxf_job_program_test
}  // namespace
