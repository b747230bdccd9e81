// The simulation set-up commands of the schematic editor run in the
// program's own application object on a copied examples design: Analysis >
// Setup with the transient dialog's checks, then File > Save, the saved
// file read back by the independent section reader; and the other set-up
// commands, each opening its dialog from the menu.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/doctemplate.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/menu.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/app/app.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "schematic/sheets/page.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_setup_test {

namespace td = kstv::testdriver;

constexpr UINT kSetup = 5636, kLibraryFiles = 5637, kZovadSetup = 5640, kRestricted = 5389, kFpga = 33049;
constexpr UINT kFileSave = 57603;

std::string Text(HWND dlg, int id) {
  char text[256] = "";
  GetDlgItemText(dlg, id, text, sizeof text);
  return text;
}
std::string Title(HWND window) {
  char text[256] = "";
  GetWindowText(window, text, sizeof text);
  return text;
}
void Click(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }
bool Checked(HWND dlg, int id) { return SendDlgItemMessage(dlg, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }
// The text of the last message box, without its caption.
std::string LastBox() {
  const std::vector<std::string>& log = td::MessageBoxLog();
  return log.empty() ? "" : log.back().substr(log.back().find('|') + 1);
}

// The program on a private desktop with the examples design demo.sch
// copied into the working folder.
class DrevnaSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drevna_program::PrepareDesktop(dir_, "[Tornvik]\n");
    // Without its local libraries: the program's library list outlives one
    // application object, and these tests start several in one process.
    dir_.write("work/demo.sch", drevna_program::ExampleDesignText("demo.sch"));
    app_ = drevna_program::StartProgram({"/i", dir_.win("windows/kstv.ini"), "demo.sch"}, &started_);
  }
  void TearDown() override { drevna_program::ReleaseDesktop(app_); }

  // The design the active window shows.
  CSchematic* Design() {
    CDrevnaView* view = app_->GetActiveSchematicView();
    CPageEditContext* context = view ? view->GetPageContext() : nullptr;
    return context ? context->shownSchematic : nullptr;
  }
  // Chooses a menu command of the schematic window.
  void Choose(UINT id) {
    app_->mainFrame->SendMessage(WM_COMMAND, id, 0);
    td::RunUntilIdle();
  }
  std::string MenuText(UINT id) {
    char text[128] = "";
    GetMenuString(GetMenu(app_->mainFrame->m_hWnd), id, text, sizeof text, MF_BYCOMMAND);
    return text;
  }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
  bool started_ = false;
};

// Analysis > Setup opens the hub; its "&Transient..." button runs the
// transient dialog, which refuses an empty print step (message, focus,
// still open) and asks about a no-print delay that is no number; Yes takes
// it, the transient box is ticked and the design modified. Close, then
// File > Save: the file on disk holds what was typed, as the section
// reader tests/analysis.py (written from the file format alone) reads it.
TEST_F(DrevnaSetupTest, SetupRunsTheTransientDialogAndFileSaveWritesWhatWasTyped) {
  ASSERT_TRUE(started_);
  CSchematic* design = Design();
  ASSERT_NE(design, nullptr);
  ASSERT_FALSE(design->NeedsSave());
  EXPECT_EQ(MenuText(kSetup), "Se&tup...");

  std::string caption, button, refusal, question;
  bool tickedBefore = true, ticked = false, focusOnPrintStep = false, stayedOpen = false;
  td::QueueDialogScript([&](HWND hub) {
    caption = Title(hub);
    button = Text(hub, 512);
    tickedBefore = Checked(hub, 212);
    Click(hub, 512);
    ticked = Checked(hub, 212);
    Click(hub, IDOK);  // Close
  });
  td::QueueDialogScript([&](HWND t) {
    SetDlgItemText(t, 301, "");
    Click(t, IDOK);
    refusal = LastBox();
    focusOnPrintStep = GetFocus() == GetDlgItem(t, 301);
    stayedOpen = IsWindow(t) != FALSE;
    SetDlgItemText(t, 301, "10ns");
    SetDlgItemText(t, 302, "2us");
    SetDlgItemText(t, 303, "abc");
    td::QueueMessageBoxAnswer(IDYES);
    Click(t, IDOK);
    question = LastBox();
  });
  Choose(kSetup);
  EXPECT_EQ(caption, "Analysis Setup");
  EXPECT_EQ(button, "&Transient...");
  EXPECT_FALSE(tickedBefore);
  EXPECT_EQ(refusal, "Warning: data is required for field 'Print Step'.");
  EXPECT_TRUE(focusOnPrintStep);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(question, "Incorrect number format  'abc'. Continue exiting dialog?");
  EXPECT_TRUE(ticked);
  EXPECT_EQ(design->analyses->IsEnabled(CAnalysisSet::kTran), 1);
  EXPECT_TRUE(design->NeedsSave());

  Choose(kFileSave);
  EXPECT_FALSE(design->NeedsSave());
  const std::string saved = dir_.read("work/demo.sch");
  for (const char* line : {"\n.TRAN 1 0 0 0\n", "\n+0 10ns\n", "\n+1 2us\n", "\n+2 abc\n"})
    EXPECT_NE(saved.find(line), std::string::npos) << line;
  const std::string python = kstv::testing::FindTool("python3");
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({python, kstv::testing::SourceDir() + "/schematic/analysis/tests/analysis.py",
                                       dir_.host("work/demo.sch")},
                                      &out, true),
            0)
      << out;
  EXPECT_NE(out.find("TRAN enabled 1\nTRAN biasDetail 0\nTRAN skipBiasPoint 0\nTRAN fourier 0\nTRAN text0 10ns\n"
                     "TRAN text1 2us\nTRAN text2 abc\n"),
            std::string::npos)
      << out;
}

// Each set-up command of the menus opens its own dialog; cancelled, it
// leaves the design as it was.
TEST_F(DrevnaSetupTest, EachSetUpCommandOpensItsDialogAndCancelChangesNothing) {
  ASSERT_TRUE(started_);
  CSchematic* design = Design();
  ASSERT_NE(design, nullptr);
  const struct {
    UINT id;
    const char* menuText;
    const char* caption;
  } rows[] = {
      {kLibraryFiles, "&Library and Include Files...", "Library and Include Files"},
      {kZovadSetup, "Pro&be Setup...", "Zovad Setup Options"},
      {kRestricted, "Restricted Operations...", "Restricted Operations"},
      {kFpga, "FP&GA Settings...", "FPGA Settings"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(MenuText(row.id), row.menuText) << row.id;
    std::string caption;
    td::QueueDialogScript([&](HWND dlg) {
      caption = Title(dlg);
      Click(dlg, IDCANCEL);
    });
    Choose(row.id);
    EXPECT_EQ(caption, row.caption) << row.id;
    EXPECT_FALSE(design->NeedsSave()) << row.id;
  }
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
}

// Confirmed, Library and Include Files marks the design modified; Restricted
// Operations sets the design's flag of the box that was changed and keeps
// the choice for later designs.
TEST_F(DrevnaSetupTest, ConfirmedSetUpDialogsChangeTheDesign) {
  ASSERT_TRUE(started_);
  CSchematic* design = Design();
  ASSERT_NE(design, nullptr);
  td::QueueDialogScript([](HWND dlg) { Click(dlg, IDOK); });
  Choose(kLibraryFiles);
  EXPECT_TRUE(design->NeedsSave());

  const std::uint32_t flagsBefore = design->setupFlags;
  const int connectBefore = g_connectLabels.m_value;
  const std::time_t stampBefore = design->changeTime;
  design->netlistStale = 0;
  td::QueueDialogScript([](HWND dlg) {
    Click(dlg, 201);  // connectivity through wire labels
    Click(dlg, IDOK);
  });
  Choose(kRestricted);
  EXPECT_EQ(design->setupFlags ^ flagsBefore, static_cast<std::uint32_t>(SETUP_CONNECT_VIA_LABEL));
  EXPECT_EQ(g_connectLabels.m_value, (design->setupFlags & SETUP_CONNECT_VIA_LABEL) ? 1 : 0);
  EXPECT_NE(design->netlistStale, 0) << "the nets are worked out again";
  EXPECT_GE(design->changeTime, stampBefore);
  g_connectLabels.m_value = connectBefore;
  g_connectLabels.m_changed = 0;
}

// Library and Include Files marks the page shown as modified too when it is
// confirmed, and leaves it alone when cancelled.
TEST_F(DrevnaSetupTest, ConfirmedLibraryFilesMarkTheShownPageModified) {
  ASSERT_TRUE(started_);
  CDrevnaView* view = app_->GetActiveSchematicView();
  CPageEditContext* context = view ? view->GetPageContext() : nullptr;
  ASSERT_TRUE(context && context->currentPage);
  CSchPage* page = context->currentPage;
  ASSERT_FALSE(page->IsModified());
  td::QueueDialogScript([](HWND dlg) { Click(dlg, IDCANCEL); });
  Choose(kLibraryFiles);
  EXPECT_FALSE(page->IsModified());
  td::QueueDialogScript([](HWND dlg) { Click(dlg, IDOK); });
  Choose(kLibraryFiles);
  EXPECT_TRUE(page->IsModified());
  EXPECT_TRUE(Design()->NeedsSave());
}

}  // namespace drevna_setup_test
}  // namespace
