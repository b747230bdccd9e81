// Printing from the viewer: its print dialog on the program's own form
// (the list of plot windows, all selected, the controls it hides, OK with
// none selected warned and the dialog kept open, Cancel), and a command
// file's File Print printing the current plot window of the program to the
// virtual PDF printer (page count by poppler's pdfinfo, the page's text by
// pdftotext).
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "platform/framework/view.h"
#include "plot/tests/test_host.h"
#include "plot/window/page_printer.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "zovad/program/print_dialog.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "zovad/tests/simulated_files.h"

namespace {
namespace viewer_printing_test {

namespace fs = std::filesystem;
namespace td = kstv::testdriver;

// Plot windows without a screen window, in the list the dialog offers.
class ListedWindows {
 public:
  explicit ListedWindows(const std::vector<const char*>& titles) {
    int letter = 1;
    for (const char* title : titles) {
      auto* w = new PlotWindow(nullptr, nullptr);
      ++g_plotWindowCounters.windowCount;  // as the window's creation counts it
      w->letter = static_cast<std::int16_t>(letter++);
      w->titleText = strdup(title);
      g_plotWindowList.AddHead(w);
      windows.insert(windows.begin(), w);  // list order: the last added first
    }
  }
  ~ListedWindows() {
    for (PlotWindow* w : windows) delete w;
  }
  std::vector<PlotWindow*> windows;
};

class ViewerPrintDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    td::ClearDialogScripts();
    td::ClearMessageBoxLog();
    td::SetCommonDialogsInteractive(true);
  }
  void TearDown() override {
    td::SetCommonDialogsInteractive(false);
    td::ClearDialogScripts();
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  static void Click(HWND dlg, int id) {
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
  }
  static std::string ItemText(HWND list, int i) {
    char text[256] = "";
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    return text;
  }
  kstv::testing::TestDir dir;
};

TEST_F(ViewerPrintDialog, OffersEveryWindowSelectedAndKeepsOpenUntilOneIsChosen) {
  const std::string longTitle(200, 'x');
  ListedWindows open({"run.dat", "sweep.dat", longTitle.c_str()});
  std::vector<std::string> lines;
  int selectedAtStart = -1;
  bool copiesShown = true, rangeShown = true, collateShown = true, toFileShown = true, printerShown = false;
  bool openAfterEmptyOk = false;
  std::vector<std::string> warnings;
  td::QueueDialogScript([&](HWND dlg) {
    HWND list = GetDlgItem(dlg, IDC_PRINT_PLOT_LIST);
    const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) lines.push_back(ItemText(list, i));
    selectedAtStart = static_cast<int>(SendMessage(list, LB_GETSELCOUNT, 0, 0));
    copiesShown = IsWindowVisible(GetDlgItem(dlg, 1154)) != 0;
    rangeShown = IsWindowVisible(GetDlgItem(dlg, 1058)) != 0;
    collateShown = IsWindowVisible(GetDlgItem(dlg, 1041)) != 0;
    toFileShown = IsWindowVisible(GetDlgItem(dlg, 1040)) != 0;
    printerShown = IsWindowVisible(GetDlgItem(dlg, 1088)) != 0;
    // None selected: OK warns and the dialog stays.
    SendMessage(list, LB_SETSEL, FALSE, -1);
    Click(dlg, IDOK);
    td::RunUntilIdle();
    openAfterEmptyOk = IsWindow(dlg) != 0;
    warnings = td::MessageBoxLog();
    // The second line only.
    SendMessage(list, LB_SETSEL, TRUE, 1);
    Click(dlg, IDOK);
  });
  ZovadPrintDialog dialog;
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // One line per window in list order, letter and title, cut to 124
  // characters: "C " and 122 of the long title's x.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "C " + std::string(122, 'x'));
  EXPECT_EQ(lines[1], "B sweep.dat");
  EXPECT_EQ(lines[2], "A run.dat");
  EXPECT_EQ(selectedAtStart, 3);
  EXPECT_FALSE(copiesShown);
  EXPECT_FALSE(rangeShown);
  EXPECT_FALSE(collateShown);
  EXPECT_FALSE(toFileShown);
  EXPECT_TRUE(printerShown);
  EXPECT_TRUE(openAfterEmptyOk);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("At least one plot window must be selected."), std::string::npos) << warnings[0];
  EXPECT_EQ(dialog.selected, std::vector<PlotWindow*>{open.windows[1]});
  EXPECT_NE(dialog.GetPrinterDC(), nullptr);
  dialog.ReleaseJobContext();
  EXPECT_EQ(dialog.GetPrinterDC(), nullptr);
}

// A view that is never shown: only its print preparation runs.
class BareView : public CView {
 public:
  void OnDraw(CDC*) override {}
};

DEVMODE JobDefaults(const CPrintInfo& info) {
  DEVMODE dm{};
  if (const void* p = GlobalLock(info.m_pPD->m_pd.hDevMode)) {
    std::memcpy(&dm, p, sizeof dm);
    GlobalUnlock(info.m_pPD->m_pd.hDevMode);
  }
  return dm;
}

TEST_F(ViewerPrintDialog, EachJobTakesItsWindowsAndPagesAndHandsTheDialogBack) {
  plottest::TestPlotHost host;
  ListedWindows open({"run.dat", "sweep.dat", "step.dat"});
  PagePrinter printer;
  ZovadPrintDialog dialog;
  SetViewerPrintDialog(&dialog);
  BareView view;

  {  // The second line alone: one window, one page.
    td::QueueDialogScript([&](HWND dlg) {
      SendMessage(GetDlgItem(dlg, IDC_PRINT_PLOT_LIST), LB_SETSEL, FALSE, -1);
      SendMessage(GetDlgItem(dlg, IDC_PRINT_PLOT_LIST), LB_SETSEL, TRUE, 1);
      Click(dlg, IDOK);
    });
    CPrintInfo info;
    ASSERT_TRUE(ViewerPreparePrinting(&view, &info));
    EXPECT_EQ(info.m_pPD, &dialog);
    EXPECT_EQ(printer.windows, std::vector<PlotWindow*>{open.windows[1]});
    EXPECT_EQ(info.GetMaxPage(), 1u);
    // Landscape, the page set-up's default, made into the printer context.
    EXPECT_EQ(JobDefaults(info).dmOrientation, DMORIENT_LANDSCAPE);
    ViewerEndPrinting(&info);
    EXPECT_EQ(info.m_pPD, nullptr);  // the job does not delete the program's dialog
    EXPECT_EQ(dialog.GetPrinterDC(), nullptr);
    EXPECT_TRUE(printer.windows.empty());
  }
  {  // All three (the default answer), two to a page, portrait: 3 / 2
     // rounded up is 2 pages.
    printer.plotsPerPage = 2;
    printer.portrait = 1;
    CPrintInfo info;
    ASSERT_TRUE(ViewerPreparePrinting(&view, &info));
    EXPECT_EQ(printer.windows, open.windows);
    EXPECT_EQ(info.GetMaxPage(), 2u);
    EXPECT_EQ(JobDefaults(info).dmOrientation, DMORIENT_PORTRAIT);
    ViewerEndPrinting(&info);
  }
  {  // Cancel: no job, and the dialog is still the program's.
    td::QueueDialogScript([&](HWND dlg) { Click(dlg, IDCANCEL); });
    CPrintInfo info;
    EXPECT_FALSE(ViewerPreparePrinting(&view, &info));
    EXPECT_EQ(info.m_pPD, nullptr);
    EXPECT_TRUE(printer.windows.empty());
  }
  {  // Without the dialog: the current window (here the head of the list)
     // alone, on its own page.
    CPrintInfo info;
    info.m_bDirect = TRUE;
    CPrintDialog* own = info.m_pPD;
    ASSERT_TRUE(ViewerPreparePrinting(&view, &info));
    EXPECT_EQ(info.m_pPD, own);
    EXPECT_EQ(printer.windows, std::vector<PlotWindow*>{open.windows[0]});
    EXPECT_EQ(info.GetMaxPage(), 1u);
    ViewerEndPrinting(&info);
    EXPECT_EQ(info.m_pPD, own);
  }
  SetViewerPrintDialog(nullptr);
}

class ViewerPrinting : public simulatedfiles::SimulatedSuite<ViewerPrinting> {
 public:
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateCircuits(
        *files_, {fs::path(kstv::testing::SourceDir()) / "zovad/tests/circuits/temp_divider.cir"});
  }

 protected:
  void SetUp() override {
    SimulatedSuite::SetUp();
    DesktopReset();
    fs::create_directories(dir_.host("print"));
    fs::create_directories(dir_.host("work"));
    setenv("KSTV_PRINT_DIR", dir_.host("print").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("KSTV_PRINT_DIR");
    DesktopReset();
    SimulatedSuite::TearDown();
  }
  int Run(const std::string& commands, std::string* out) {
    std::ofstream(dir_.host("work/print.cmd")) << commands;
    return kstv::testing::RunCapture(
        {kstv::testing::BinaryDir() + "/bin/zovad", "-c", "print", files_->win("work/temp_divider.dat")}, out, true);
  }
  std::vector<std::string> Pdfs() const {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir_.host("print")))
      if (e.path().extension() == ".pdf") found.push_back(e.path().string());
    return found;
  }
  static std::string PdfText(const std::string& path) {
    std::string text;
    kstv::testing::RunCapture({kstv::testing::FindTool("pdftotext"), "-layout", path, "-"}, &text);
    return text;
  }
};

TEST_F(ViewerPrinting, FilePrintFromACommandFilePrintsTheCurrentWindowOnOnePage) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdfinfo").empty() && !kstv::testing::FindTool("pdftotext").empty(),
                    "poppler-utils");
  std::string out;
  ASSERT_EQ(Run("window new\nfile print\nfile exit\n", &out), 0) << out;
  const std::vector<std::string> pdfs = Pdfs();
  ASSERT_EQ(pdfs.size(), 1u) << out;
  // Two windows open, but File Print replays a print without the dialog:
  // the current window (B, made last) alone, one to a page.
  EXPECT_EQ(kstv::testing::PdfPageCount(pdfs[0]), 1);
  // The page carries that window: its title with its letter, the x axis
  // of the 1 ms transient run (ticks every 0.2 ms up to "1.0ms", named
  // "Time"), and the footer's page number.
  const std::string text = PdfText(pdfs[0]);
  EXPECT_NE(text.find("(B) "), std::string::npos) << text;
  EXPECT_EQ(text.find("(A) "), std::string::npos) << text;
  EXPECT_NE(text.find("temp_divider.dat"), std::string::npos) << text;
  EXPECT_NE(text.find("1.0ms"), std::string::npos) << text;
  EXPECT_NE(text.find("Time"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 1"), std::string::npos) << text;
}

}  // namespace viewer_printing_test
}  // namespace
