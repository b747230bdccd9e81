// The change-order dialogs as trazelon runs them through its command
// dialogs: the forward change orders' review list ("DLGECOLIST_PCB") over
// the records a command hands it, the choice and the records left
// unselected coming back in the record; the netlist comparison
// ("DLGCOMPARE") printing its report on the desktop's virtual PDF printer,
// read back with poppler's pdftotext.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/dialogs/netlist_compare_dialog.h"
#include "board/view/pcb_view.h"
#include "board/view/view_core.h"
#include "common/command_dialogs.h"
#include "platform/controls/controls.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/dialogs/eco_list_dialog.h"

using namespace trazelon_program;

namespace {
namespace change_order_dialogs_program_test {

namespace td = kstv::testdriver;

std::string Caption(HWND dialog) {
  char text[128] = "";
  GetWindowText(dialog, text, sizeof text);
  return text;
}

std::vector<std::string> Lines(HWND dialog, int id) {
  std::vector<std::string> out;
  const int count = static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = "";
    SendDlgItemMessage(dialog, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}

class ChangeOrderDialogsProgram : public ::testing::Test {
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
  }
  void TearDown() override { ReleaseDesktop(app_); }

  // Kinds as the change-order records number them: 4 a component deletion,
  // 16 a component addition, 17 a pin added to a net, 30 a change; 1 (a
  // group header) is never shown.
  static CEcoListRun Run() {
    CEcoListRun run;
    run.records = {{1, "header"}, {4, "Delete component R1"}, {16, "Add component R7"},
                   {17, "Add pin R7.1 to net N9"}, {30, "Change R2 value 1k to 2k"}};
    run.setup.changeLog = false;
    return run;
  }

  kstv::testing::TestDir dir_;
  PCBApp* app_ = nullptr;
  PCBViewCore* core_ = nullptr;
};

// The list shows each record in its group, every line selected; a line
// unselected before Apply comes back by its record index, Cancel gives
// IDCANCEL and the cancel choice.
TEST_F(ChangeOrderDialogsProgram, TheForwardListShowsTheRecordsAndHandsBackTheChoice) {
  struct Case {
    const char* name;
    int button;
    bool unselectSecondAddition;
    int answer;
    int choice;
    std::vector<std::size_t> unselected;
  };
  const Case cases[] = {
      {"apply all", IDOK, false, IDOK, CEcoListDlg::kChoiceApply, {}},
      {"apply without the pin", IDOK, true, IDOK, CEcoListDlg::kChoiceApply, {3}},
      {"cancel", IDCANCEL, false, IDCANCEL, CEcoListDlg::kChoiceCancel, {}},
  };
  for (const Case& c : cases) {
    CEcoListRun run = Run();
    std::string caption;
    std::vector<std::string> deletions, additions, changes;
    int selected = 0;
    td::QueueDialogScript([&](HWND h) {
      caption = Caption(h);
      deletions = Lines(h, 401);
      additions = Lines(h, 402);
      changes = Lines(h, 403);
      for (int id : {401, 402, 403}) selected += static_cast<int>(SendDlgItemMessage(h, id, LB_GETSELCOUNT, 0, 0));
      if (c.unselectSecondAddition) SendDlgItemMessage(h, 402, LB_SETSEL, FALSE, 1);
      SendMessage(h, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), 0);
    });
    EXPECT_EQ(core_->GetDialogs()->RunDialog(CEcoListRun::kForwardTemplate, &run), c.answer) << c.name;
    EXPECT_EQ(caption, "Forward ECO") << c.name;
    EXPECT_EQ(deletions, (std::vector<std::string>{"Delete component R1"})) << c.name;
    EXPECT_EQ(additions, (std::vector<std::string>{"Add component R7", "Add pin R7.1 to net N9"})) << c.name;
    EXPECT_EQ(changes, (std::vector<std::string>{"Change R2 value 1k to 2k"})) << c.name;
    EXPECT_EQ(selected, 4) << c.name;
    EXPECT_EQ(run.choice, c.choice) << c.name;
    EXPECT_EQ(run.unselected, c.unselected) << c.name;
  }
}

// Print with "Printer" checked: the report's pages headed by the print
// title, the job named by it, and no temporary file left.
TEST_F(ChangeOrderDialogsProgram, TheComparisonPrintsItsReportOnThePrinter) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdftotext").empty(), "poppler-utils");
  std::filesystem::create_directories(dir_.host("print"));
  std::filesystem::create_directories(dir_.host("tmp"));
  setenv("KSTV_PRINT_DIR", dir_.host("print").c_str(), 1);
  setenv("TMPDIR", dir_.host("tmp").c_str(), 1);
  PCBNetlistCompareRecord record;
  record.databasePath = dir_.host("work/two-layer.tza");
  record.netlistPath = dir_.host("work/two-layer.bnl");
  record.differences = true;
  record.backwardPending = true;
  kstv::testdriver::QueueDialogScript([](HWND h) {
    SendDlgItemMessage(h, CompareNetlistDialog::kPrinterRadioId, BM_CLICK, 0, 0);
    SendDlgItemMessage(h, CompareNetlistDialog::kPrintId, BM_CLICK, 0, 0);
    SendDlgItemMessage(h, IDCANCEL, BM_CLICK, 0, 0);
  });
  EXPECT_EQ(core_->GetDialogs()->RunDialog(PCBNetlistCompareRecord::kTemplate, &record), IDCANCEL);
  unsetenv("KSTV_PRINT_DIR");
  unsetenv("TMPDIR");
  EXPECT_EQ(record.direction, 2);
  EXPECT_TRUE(std::filesystem::is_empty(dir_.host("tmp")));
  std::string text;
  ASSERT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("pdftotext"),
                                       dir_.host("print/Compare Layout Database to Netlist.pdf"), "-"},
                                      &text),
            0);
  // The title heads the page, above the report's first line.
  const std::size_t title = text.find("Compare Layout Database to Netlist");
  ASSERT_NE(title, std::string::npos) << text;
  EXPECT_GT(text.find("Layout database:"), title) << text;
  EXPECT_NE(text.find("Back annotation should be applied to the schematic."), std::string::npos) << text;
}

// The review's two captions come from the program's strings; the plain
// form (no board changes beside the records) opens as "DLGECOLIST" with no
// line selected, so its Save answers the choice of nothing kept.
TEST_F(ChangeOrderDialogsProgram, TheReviewsCaptionsAndThePlainForm) {
  struct Case {
    const char* templateName;
    UINT captionId;
    const char* caption;
    int choice;
  };
  const Case cases[] = {
      {CEcoListRun::kForwardTemplate, 31286, "Forward ECO", CEcoListDlg::kChoiceApply},
      {"DLGECOLIST", 31287, "Back Annotation", CEcoListDlg::kChoiceApplyNone},
  };
  for (const Case& c : cases) {
    CEcoListRun run = Run();
    run.setup.captionId = c.captionId;
    std::string caption;
    td::QueueDialogScript([&](HWND h) {
      caption = Caption(h);
      SendMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(core_->GetDialogs()->RunDialog(c.templateName, &run), IDOK) << c.templateName;
    EXPECT_EQ(caption, c.caption) << c.templateName;
    EXPECT_EQ(run.choice, c.choice) << c.templateName;
  }
}

}  // namespace change_order_dialogs_program_test
}  // namespace
