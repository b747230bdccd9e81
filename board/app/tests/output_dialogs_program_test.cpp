// The aperture table and format dialogs through the program, headless, on
// the example two-layer board: the board window's dialogs open them by
// template name over the working set a command hands them; the photoplot
// format chosen reaches the board saved by File Save, the ini file the
// program writes at its exit, and the page kstv-boardtool plots from the
// saved board (checked by board/dialogs/tests/check_metric_page.py with
// configparser and a reading of the page's statements against a plot of
// the untouched board).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/dialogs/aperture_dialog.h"
#include "board/dialogs/format_dialogs.h"
#include "board/dialogs/job_dialogs.h"
#include "board/model/apertures.h"
#include "board/model/board_settings.h"
#include "board/model/cam_settings.h"
#include "board/model/jobs.h"
#include "board/model/pcb_design.h"
#include "board/output/aperture_collector.h"
#include "board/output/aperture_usage.h"
#include "board/view/pcb_view.h"
#include "board/view/view_core.h"
#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

using namespace trazelon_program;

namespace {
namespace output_dialogs_program_test {

namespace td = kstv::testdriver;

constexpr UINT kSave = 57603;

void Click(HWND dialog, int id) {
  CheckDlgButton(dialog, id, BST_CHECKED);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

class OutputDialogsProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    PrepareDesktop(dir_, "[Trazelon]\n");
    dir_.write("work/two-layer.tza", ExampleBoardText("two-layer.tza"));
    bool started = false;
    app_ = StartProgram({dir_.win("work/two-layer.tza")}, &started);
    ASSERT_TRUE(started);
    PCBView* view = GetActiveBoardView();
    ASSERT_NE(view, nullptr);
    core_ = view->GetCore();
    ASSERT_NE(core_, nullptr);
    ASSERT_NE(core_->GetDialogs(), nullptr);
    design_ = core_->GetDesign();
    ASSERT_NE(design_, nullptr);
  }
  void TearDown() override {
    ReleaseDesktop(app_);
    // The program's defaults back as a program without an ini file has
    // them, for the tests that follow in this process.
    g_ppFormat.m_value = PCB_PHOTOPLOT_RS274X;
    g_ppMetricUnits.m_value = 0;
    g_ppIntegerDigits.m_value = 2;
    for (CSettingKey* key : std::initializer_list<CSettingKey*>{&g_ppFormat, &g_ppMetricUnits, &g_ppIntegerDigits})
      key->m_changed = 0;
  }

  kstv::testing::TestDir dir_;
  PCBApp* app_ = nullptr;
  PCBViewCore* core_ = nullptr;
  PCBDesign* design_ = nullptr;
};

// The aperture command's working set opens "Apertures"; Auto there gives
// the one usage D10.
TEST_F(OutputDialogsProgram, TheApertureSetOpensTheApertureTable) {
  PCBApertureUsageList usages;
  usages.AddIfNew(new PCBApertureUsage(PCB_USAGE_FLASH, std::make_unique<PCBAperture>(0, 1, 1, 0.05, 0.05, 0)));
  PCBApertureSetRecord set;
  set.usages = &usages;
  set.definitions = std::make_unique<PCBApertureList>();
  std::string caption;
  td::QueueDialogScript([&](HWND hwnd) {
    caption = DialogCaption(hwnd);
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(ApertureDialog::kAutoId, BN_CLICKED), 0);
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(core_->GetDialogs()->RunDialog(kApertureTemplate, &set), IDOK);
  EXPECT_EQ(caption, "Apertures");
  ASSERT_EQ(set.definitions->GetCount(), 1);
  EXPECT_EQ(set.definitions->GetAt(0)->GetDCode(), 10);
  EXPECT_EQ(set.dialogs, nullptr);
}

// The photoplot and drill job selections' set-up buttons open the program's
// aperture table and format dialogs over the design: Auto and OK in the
// aperture table leave the design's definitions serving every aperture the
// layout needs (collected here apart from the dialog); the photoplot
// format's metric box and OK reach the design's CAM settings; the drill
// format's Cancel keeps them.
TEST_F(OutputDialogsProgram, TheJobSelectionsButtonsOpenTheApertureAndFormatDialogsOverTheDesign) {
  PCBApertureUsageList usages;
  PCBApertureCollector(design_).Collect(&usages);
  ASSERT_GT(usages.GetCount(), 0);
  design_->SetApertureList(nullptr);
  design_->GetCamSettings().flags &= ~static_cast<std::uint32_t>(PCB_CAM_PP_METRIC | PCB_CAM_NC_METRIC);
  PCBJobDialogRecord record;
  record.design = design_;
  record.dialogs = core_->GetDialogs();
  std::vector<std::string> captions;
  td::QueueDialogScript([&](HWND hwnd) {
    captions.push_back(DialogCaption(hwnd));
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(JobSelectDialog::kAperturesId, BN_CLICKED), 0);
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(JobSelectDialog::kPlotFormatId, BN_CLICKED), 0);
    PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  td::QueueDialogScript([&](HWND hwnd) {
    captions.push_back(DialogCaption(hwnd));
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(ApertureDialog::kAutoId, BN_CLICKED), 0);
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  td::QueueDialogScript([&](HWND hwnd) {
    captions.push_back(DialogCaption(hwnd));
    Click(hwnd, PhotoplotFormatDialog::kMetricId);
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  JobSelectDialog photoplot(&record, PCB_JOB_PHOTOPLOT);
  EXPECT_EQ(photoplot.RunWithAutoJob(nullptr), IDCANCEL);
  EXPECT_EQ(captions, (std::vector<std::string>{"Photoplot", "Apertures", "Photoplot - Data Format"}));
  ASSERT_NE(design_->GetApertureList(), nullptr);
  EXPECT_EQ(AllUsagesDefined(&usages, design_->GetApertureList(), 0), 1);
  EXPECT_NE(design_->GetCamSettings().flags & PCB_CAM_PP_METRIC, 0u);

  captions.clear();
  td::QueueDialogScript([&](HWND hwnd) {
    captions.push_back(DialogCaption(hwnd));
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(JobSelectDialog::kDrillFormatId, BN_CLICKED), 0);
    PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  td::QueueDialogScript([&](HWND hwnd) {
    captions.push_back(DialogCaption(hwnd));
    Click(hwnd, DrillFormatDialog::kMetricId);
    PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  JobSelectDialog drill(&record, PCB_JOB_DRILL);
  EXPECT_EQ(drill.RunWithAutoJob(nullptr), IDCANCEL);
  EXPECT_EQ(captions, (std::vector<std::string>{"Drill Output", "NC Drill - Data Format"}));
  EXPECT_EQ(design_->GetCamSettings().flags & PCB_CAM_NC_METRIC, 0u);
}

// RS-274-D, metric (the integer digits raised from 2 to 3) and "&Save
// Settings" on the design's settings; File Save; the program ends, writing
// its ini file; the saved board's "Films" job plotted in millimetres
// without RS-274X statements, each coordinate the inch page's times 25.4.
// The drill format dialog opens under its own caption and Cancel there
// changes nothing.
TEST_F(OutputDialogsProgram, AnRs274dMetricFormatReachesTheSavedBoardTheIniAndThePage) {
  PCBCamFormatRecord format;
  format.cam = &design_->GetCamSettings();
  const PCBCamSettings before(*format.cam);
  std::string drillCaption;
  td::QueueDialogScript([&](HWND hwnd) {
    drillCaption = DialogCaption(hwnd);
    Click(hwnd, DrillFormatDialog::kMetricId);
    PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(core_->GetDialogs()->RunDialog(kDrillFormatTemplate, &format), IDCANCEL);
  EXPECT_EQ(drillCaption, "NC Drill - Data Format");
  EXPECT_TRUE(*format.cam == before);

  std::string caption;
  td::QueueDialogScript([&](HWND hwnd) {
    caption = DialogCaption(hwnd);
    SendDlgItemMessage(hwnd, PhotoplotFormatDialog::kStandardId, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>("RS-274-D"));
    Click(hwnd, PhotoplotFormatDialog::kMetricId);
    Click(hwnd, PhotoplotFormatDialog::kSaveId);
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(core_->GetDialogs()->RunDialog(kPhotoplotFormatTemplate, &format), IDOK);
  EXPECT_EQ(caption, "Photoplot - Data Format");
  app_->MainFrame()->SendMessage(WM_COMMAND, kSave, 0);
  td::RunUntilIdle();
  StopProgram(app_);
  app_ = nullptr;

  const std::string source = kstv::testing::SourceDir();
  std::filesystem::create_directories(dir_.host("inch"));
  std::filesystem::copy_file(source + "/examples/boards/two-layer.tza", dir_.host("inch/two-layer.tza"));
  const std::string tool = kstv::testing::BinaryDir() + "/bin/kstv-boardtool";
  for (const char* folder : {"work", "inch"}) {
    std::filesystem::create_directories(dir_.host(std::string(folder) + "/films"));
    std::string out;
    ASSERT_EQ(kstv::testing::RunCapture({tool, "plot", dir_.host(std::string(folder) + "/two-layer.tza"), "Films",
                                         dir_.host(std::string(folder) + "/films")},
                                        &out, true, 120000),
              0)
        << out;
  }
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", source + "/board/dialogs/tests/check_metric_page.py",
                                       dir_.host("windows/kstv.ini"), dir_.host("work/two-layer.tza"),
                                       dir_.host("work/films"), dir_.host("inch/films")},
                                      &out, true, 120000),
            0)
      << out;
}

}  // namespace output_dialogs_program_test
}  // namespace
