// Printing plot windows of the model editor on the virtual PDF printer,
// headless: pages per job (poppler's pdfinfo counts them), the header and
// footer codes as pdftotext reads them (dates from Python's strftime on
// the same fixed clock), the progress texts, and the printing calls a job
// makes, a cancelled one included.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/abortdlg.h"
#include "common/printer_info.h"
#include "parts/app/parts_frame.h"
#include "parts/app/pt_menu.h"
#include "parts/commands/file_commands.h"
#include "parts/commands/print_commands.h"
#include "parts/commands/tests/support/test_frame.h"
#include "parts/view/parts_plot_host.h"
#include "parts/view/plot_window.h"
#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/clock.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/render/canvas.h"
#include "plot/commands/command_file.h"
#include "plot/commands/text_out_file.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_window_list.h"
#include "winlayer/wl_app.h"

namespace {
namespace print_commands_test {

namespace td = kstv::testdriver;

// The printing calls, recorded by name, then made on the platform; a
// StartDoc that fails, or a Cancel pressed in the progress dialog as the
// first page starts, when asked.
std::vector<std::string> g_calls;
bool g_failStartDoc = false;
bool g_cancelAtStartPage = false;

HDC RecordCreateDC(const char* driver, const char* device, const char* port, const DEVMODE* settings) {
  g_calls.push_back("CreateDC");
  return partsPlatformPrinterCalls().createDC(driver, device, port, settings);
}
int RecordStartDoc(HDC dc, const DOCINFO* info) {
  g_calls.push_back(std::string("StartDoc ") + info->lpszDocName);
  return g_failStartDoc ? SP_ERROR : StartDoc(dc, info);
}
int RecordStartPage(HDC dc) {
  g_calls.push_back("StartPage");
  if (g_cancelAtStartPage && CAbortDlg::GetWindow()) PostMessage(CAbortDlg::GetWindow(), WM_COMMAND, IDCANCEL, 0);
  return StartPage(dc);
}
int RecordEndPage(HDC dc) {
  g_calls.push_back("EndPage");
  return EndPage(dc);
}
int RecordEndDoc(HDC dc) {
  g_calls.push_back("EndDoc");
  return EndDoc(dc);
}
int RecordAbortDoc(HDC dc) {
  g_calls.push_back("AbortDoc");
  return AbortDoc(dc);
}
int RecordEscape(HDC dc, int escape, int size, const char* input, void* output) {
  g_calls.push_back("Escape " + std::to_string(escape));
  return Escape(dc, escape, size, input, output);
}
const partsPrinterCalls kRecorded = {RecordCreateDC, RecordStartDoc, RecordStartPage, RecordEndPage,
                                     RecordEndDoc,   RecordAbortDoc, RecordEscape};

// The print dialog's answer: OK with every plot window in list order. The
// printer is the system profile's default, the virtual PDF printer.
struct EveryWindow : partsPrintDialogs {
  int print(HWND, CPrinterInfo&, PagePrinter&, int* copies, std::vector<PlotWindow*>* chosen) override {
    ++shown;
    *copies = 1;
    for (CPtrDListNode* n = g_plotWindowList.list.GetHead(); n; n = n->next)
      chosen->push_back(static_cast<PlotWindow*>(n->data));
    return answer;
  }
  int pageSetup(HWND, PagePrinter&, CPrinterInfo&) override {
    ++setups;
    return setupAnswer;
  }
  int shown = 0;
  int answer = MSGBOX_OK;
  int setups = 0;
  int setupAnswer = MSGBOX_CANCEL;
};

class PartsPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    ASSERT_EQ(::mkdir(dir_.host("print").c_str(), 0755), 0);
    setenv("KSTV_PRINT_DIR", dir_.host("print").c_str(), 1);
    td::ClearMessageBoxLog();
    g_calls.clear();
    g_failStartDoc = g_cancelAtStartPage = false;
    app_ = std::make_unique<wlApp>(nullptr, nullptr, SW_SHOWNORMAL);
    options_ = std::make_unique<CDisplayOptions>();
    frame_ = std::make_unique<ptFrameWindow>("Varad", nullptr, nullptr, SW_SHOWNORMAL, true);
    ASSERT_NE(frame_->window(), nullptr);
    host_.mainWindow = frame_->window();
    host_.mdiClient = frame_->m_mdiClient;
    host_.options = options_.get();
    SetPlotHost(&host_);
    g_plotWindowCounters.viewerStarted = 1;
    useTracePlotWindows(&windows_);
  }
  void TearDown() override {
    closeAllPlotWindows();
    useTracePlotWindows(nullptr);
    frame_.reset();
    options_.reset();
    SetPlotHost(nullptr);
    g_plotWindowCounters = PlotWindowCounters{};
    g_plotCurrent.windowData = nullptr;
    app_.reset();
    KernelClearFakeTime();
    unsetenv("KSTV_PRINT_DIR");
    DesktopReset();
  }
  // The suite ini of the frame's folder (the folder made last is the
  // process's).
  void Ini(const std::string& text) { files_.dir.write("windows/kstv.ini", text); }
  void OpenWindows(int count) {
    for (int i = 0; i < count; ++i)
      ASSERT_EQ(openPlotWindow(("D1 - Curve " + std::to_string(i + 1)).c_str()), 1);
  }
  // The PDF files the jobs wrote.
  std::vector<std::string> Pdfs() {
    std::vector<std::string> found;
    if (DIR* d = opendir(dir_.host("print").c_str())) {
      while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() > 4 && name.substr(name.size() - 4) == ".pdf") found.push_back(dir_.host("print/" + name));
      }
      closedir(d);
    }
    return found;
  }

  kstv::testing::TestDir dir_;
  std::unique_ptr<wlApp> app_;
  std::unique_ptr<CDisplayOptions> options_;
  std::unique_ptr<ptFrameWindow> frame_;
  PartsPlotHost host_;
  ptPlotWindows windows_;
  partsTestFrame files_;
  CPrinterInfo printer_;
  EveryWindow dialogs_;
};

TEST_F(PartsPrinting, PagesOfAJobFollowThePlotsPerPageKey) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdfinfo").empty(), "poppler-utils (pdfinfo)");
  struct Case {
    const char* key;
    int windows;
    int perPage;  // as read
    int pages;    // windows / perPage, rounded up
  } cases[] = {
      {"4", 7, 4, 2},  // four cells, then three
      {"5", 3, 1, 3},  // not a layout: one to a page
      {"9", 9, 9, 1},
  };
  int jobs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    closeAllPlotWindows();
    Ini(std::string("[Part PageSetup]\nPlotsPerPage=") + c.key + "\n");
    OpenWindows(c.windows);
    partsPrintCommands commands(files_, printer_, &dialogs_, kRecorded);
    EXPECT_EQ(commands.job().plotsPerPage, c.perPage);
    g_calls.clear();
    commands.printPlots(0);
    ++jobs;
    const std::vector<std::string> pdfs = Pdfs();
    ASSERT_EQ(static_cast<int>(pdfs.size()), jobs);
    // The newest file is this job's: the only one not seen before.
    int pages = -1;
    for (const std::string& p : pdfs) {
      static std::vector<std::string> seen;
      bool old = false;
      for (const std::string& s : seen) old = old || s == p;
      if (!old) {
        pages = kstv::testing::PdfPageCount(p);
        seen.push_back(p);
      }
    }
    EXPECT_EQ(pages, c.pages);
    // Each page but the last ended by the driver, the last one with the
    // document.
    std::vector<std::string> expected = {"CreateDC", "StartDoc Zovad", "StartPage"};
    for (int p = 1; p < c.pages; ++p) {
      expected.push_back("EndPage");
      expected.push_back("StartPage");
    }
    expected.push_back("EndPage");
    expected.push_back("EndDoc");
    EXPECT_EQ(g_calls, expected);
    // "Printing page %d..." for each page, cleared at the end.
    std::vector<std::string> status;
    for (int p = 1; p <= c.pages; ++p) status.push_back("Printing page " + std::to_string(p) + "...");
    status.push_back("");
    EXPECT_EQ(files_.status, status);
    files_.status.clear();
    EXPECT_EQ(partsPrintJob::current(), nullptr);
  }
}

// The model editor's page set-up keys: a value that is not a number, or
// out of range, takes the key's default (0.5 inch margins, border and
// titles on, one plot to a page); the cursor block starts at the top
// whatever "CursorInformation" holds.
TEST_F(PartsPrinting, PageSetupKeysThatAreNotNumbersOrOutOfRangeTakeTheirDefaults) {
  struct Case {
    const char* ini;
    float top, bottom, left, right;
    int border, titles, perPage;
  } cases[] = {
      {"", 0.5f, 0.5f, 0.5f, 0.5f, 1, 1, 1},
      {"TopMargin=abc\nBottomMargin=0.25\nLeftMargin=-1.5\nRightMargin=1e999\n", 0.5f, 0.25f, 0.5f, 0.5f, 1, 1, 1},
      {"TopMargin=0.75x\nBottomMargin=\nLeftMargin=1.\nRightMargin= .5 \n", 0.5f, 0.5f, 1.0f, 0.5f, 1, 1, 1},
      {"DrawBorder=x\nPlotTitles=2\nPlotsPerPage=abc\n", 0.5f, 0.5f, 0.5f, 0.5f, 1, 1, 1},
      {"DrawBorder=0\nPlotTitles=0\nPlotsPerPage=6\nCursorInformation=1\n", 0.5f, 0.5f, 0.5f, 0.5f, 0, 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    Ini(std::string("[Part PageSetup]\n") + c.ini);
    partsPrintCommands commands(files_, printer_, &dialogs_, kRecorded);
    const PagePrinter& job = commands.job();
    EXPECT_FLOAT_EQ(job.topMargin, c.top);
    EXPECT_FLOAT_EQ(job.bottomMargin, c.bottom);
    EXPECT_FLOAT_EQ(job.leftMargin, c.left);
    EXPECT_FLOAT_EQ(job.rightMargin, c.right);
    EXPECT_EQ(job.drawBorder, c.border);
    EXPECT_EQ(job.plotTitles, c.titles);
    EXPECT_EQ(job.plotsPerPage, c.perPage);
    EXPECT_EQ(job.cursorInfo, kPageCursorTop);
  }
}

// The model editor's header and footer: "Library: &L" at the top, date,
// page and time at the foot, each page with its own number.
TEST_F(PartsPrinting, HeaderAndFooterCodesAsPdftotextReadsThem) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdftotext").empty(), "poppler-utils (pdftotext)");
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
  Ini("[Part PageSetup]\nPlotsPerPage=2\n");
  OpenWindows(3);
  files_.dir.write("work/DIODES.LIB", "");
  files_.OpenLibrary(files_.dir.host("work/DIODES.LIB"));
  const long long now = 1767268800 + 3 * 3600 + 25 * 60 + 7;  // 2026-01-01 15:25:07 UTC
  KernelSetFakeTime(now);
  partsPrintCommands commands(files_, printer_, &dialogs_, kRecorded);
  commands.printPlots(0);
  ASSERT_EQ(Pdfs().size(), 1u);
  std::string text;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/pdftotext", "-layout", Pdfs()[0], "-"}, &text), 0);
  // The date and time as Python's strftime gives them for the same moment
  // in the same zone.
  std::string clock;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", "-c",
                                       "import time,sys;t=time.localtime(int(sys.argv[1]));"
                                       "print(time.strftime('%B %d, %Y',t)+'|'+time.strftime('%X',t),end='')",
                                       std::to_string(now)},
                                      &clock),
            0);
  const std::string date = clock.substr(0, clock.find('|')), time = clock.substr(clock.find('|') + 1);
  std::vector<std::string> pages;
  std::size_t start = 0, ff;
  while ((ff = text.find('\f', start)) != std::string::npos) {
    pages.push_back(text.substr(start, ff - start));
    start = ff + 1;
  }
  ASSERT_EQ(pages.size(), 2u);
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(p + 1);
    const std::string& page = pages[static_cast<std::size_t>(p)];
    EXPECT_NE(page.find("Library: DIODES.LIB"), std::string::npos) << page;
    EXPECT_NE(page.find("Date: " + date), std::string::npos) << page;
    EXPECT_NE(page.find("Page " + std::to_string(p + 1)), std::string::npos) << page;
    EXPECT_NE(page.find("Time: " + time), std::string::npos) << page;
    EXPECT_EQ(page.find("&"), std::string::npos) << page;
  }
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// A printer canvas's resolution: print quality -2 (low) and no y
// resolution in the settings take the device's rows per inch, quartered:
// a page of 254 mm printed at 480 rows per inch has 4800 rows, and
// 4800 / 254 x 25.4 = 480, / 4 = 120.
TEST_F(PartsPrinting, ThePrinterCanvasReadsItsResolutionByTheDpiRule) {
  OpenWindows(1);
  DEVMODE device{};
  device.dmSize = sizeof device;
  device.dmFields = DM_PAPERLENGTH | DM_PAPERWIDTH | DM_PRINTQUALITY | DM_YRESOLUTION;
  device.dmPaperLength = 2540;
  device.dmPaperWidth = 2159;
  device.dmPrintQuality = 480;
  device.dmYResolution = 480;
  HDC dc = CreateDC(KSTV_PRINTER_DRIVER, KSTV_PRINTER_NAME, nullptr, &device);
  ASSERT_NE(dc, nullptr);
  DEVMODE settings{};
  settings.dmSize = sizeof settings;
  settings.dmFields = DM_PRINTQUALITY;
  settings.dmPrintQuality = DMRES_LOW;
  const PlotPrintInfo print{dc, &settings};
  PlotWindow* w = g_plotWindowList.Head();
  const PlotFontSpec font{110, 400, "Courier New", 0};
  ASSERT_TRUE(w->BeginDraw(1, &print, &font));
  EXPECT_EQ(w->canvas->vertRes, 4800);
  EXPECT_EQ(w->canvas->vertSize, 254);
  EXPECT_EQ(w->canvas->printDpi, 120);
  EXPECT_EQ(w->canvas->bkMode, TRANSPARENT);
  EXPECT_EQ(w->canvas->nesting, 1);
  w->EndDraw(1);
  DeleteDC(dc);
}

// File Print while a command file plays: the print dialog is not shown,
// every plot window is printed, four to a page.
TEST_F(PartsPrinting, FilePrintFromACommandFilePrintsEveryWindow) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdfinfo").empty(), "poppler-utils (pdfinfo)");
  Ini("[Part PageSetup]\nPlotsPerPage=4\n");
  OpenWindows(7);
  partsPrintCommands commands(files_, printer_);
  CIpcTextSource source("");
  g_playback.active = &source;
  commands.printPlots(0);
  g_playback.active = nullptr;
  ASSERT_EQ(Pdfs().size(), 1u);
  EXPECT_EQ(kstv::testing::PdfPageCount(Pdfs()[0]), 2);  // 7 windows, 4 to a page
}

TEST_F(PartsPrinting, TheToolbarsPrintTakesTheActiveWindowAloneAndLogsOk) {
  Ini("[Part PageSetup]\nPlotsPerPage=4\n");
  OpenWindows(3);
  partsPrintCommands commands(files_, printer_, &dialogs_, kRecorded);
  const std::string logPath = dir_.host("print.cmd");
  g_playback.commandLog = CommandLogFile::Open(logPath.c_str(), kPartsVersion, kPartsProgramName);
  ASSERT_NE(g_playback.commandLog, nullptr);
  commands.printPlots(1);
  StopCommandLog();
  EXPECT_EQ(dialogs_.shown, 0);
  const std::string logged = dir_.read("print.cmd");
  EXPECT_EQ(logged.substr(logged.find('\n') + 1), "OK\n");
  ASSERT_EQ(Pdfs().size(), 1u);
  EXPECT_EQ(kstv::testing::PdfPageCount(Pdfs()[0]), 1);
  // One to a page from now on, until the page set-up changes it.
  EXPECT_EQ(commands.job().plotsPerPage, 1);
}

// The menu commands through the dispatcher: File Print (4100) and the
// toolbar's print (4146) print; File Page Setup (4101) prints only when
// its dialog answers with its print button (20), not on OK (1), OK after
// a printer change (10) or Cancel (2). The log holds the dispatcher's
// lines and the toolbar print's "OK".
TEST_F(PartsPrinting, TheMenuCommandsPrintAndPageSetupPrintsOnlyOnItsPrintAnswer) {
  OpenWindows(2);
  ptMenu menu(files_);
  partsFileCommands file(files_);
  file.registerWith(menu);
  partsPrintCommands print(files_, printer_, &dialogs_, kRecorded);
  print.registerWith(menu);
  usePartsPrinting(&print);
  const std::string logPath = dir_.host("menu.cmd");
  g_playback.commandLog = CommandLogFile::Open(logPath.c_str(), kPartsVersion, kPartsProgramName);
  ASSERT_NE(g_playback.commandLog, nullptr);
  struct Case {
    UINT command;
    int setupAnswer;
    std::size_t pdfs;  // files written so far
    int dialogs;       // print dialogs shown so far
    int setups;        // page set-ups shown so far
  } cases[] = {
      {4100, 0, 1, 1, 0},  {4101, 1, 1, 1, 1},  {4101, 10, 1, 1, 2},
      {4101, 2, 1, 1, 3},  {4101, 20, 2, 2, 4}, {4146, 0, 3, 2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command << " " << c.setupAnswer);
    dialogs_.setupAnswer = c.setupAnswer;
    menu.dispatchCommand(c.command);
    EXPECT_EQ(Pdfs().size(), c.pdfs);
    EXPECT_EQ(dialogs_.shown, c.dialogs);
    EXPECT_EQ(dialogs_.setups, c.setups);
  }
  StopCommandLog();
  usePartsPrinting(nullptr);
  partsPrintCommands::unregisterFrom(menu);
  partsFileCommands::unregisterFrom(menu);
  const std::string logged = dir_.read("menu.cmd");
  EXPECT_EQ(logged.substr(logged.find('\n') + 1),
            "File Print\nFile Setup\nFile Setup\nFile Setup\nFile Setup\nOK\n");
}

TEST_F(PartsPrinting, CancelInTheProgressDialogEndsTheJobWithoutEndPageAndEndDoc) {
  OpenWindows(2);
  partsPrintCommands commands(files_, printer_, &dialogs_, kRecorded);
  g_cancelAtStartPage = true;
  commands.printPlots(0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"CreateDC", "StartDoc Zovad", "StartPage", "AbortDoc"}));
  EXPECT_EQ(CAbortDlg::GetWindow(), nullptr);
  EXPECT_EQ(partsPrintJob::current(), nullptr);
  // The windows draw on the screen again.
  for (CPtrDListNode* n = g_plotWindowList.list.GetHead(); n; n = n->next)
    EXPECT_EQ(static_cast<PlotWindow*>(n->data)->printCanvas, nullptr);
}

TEST_F(PartsPrinting, NothingIsPrintedAfterCancelOrWithoutAStartedDocument) {
  OpenWindows(1);
  partsPrintCommands commands(files_, printer_, &dialogs_, kRecorded);
  dialogs_.answer = MSGBOX_CANCEL;
  commands.printPlots(0);
  EXPECT_TRUE(g_calls.empty());
  dialogs_.answer = MSGBOX_OK;
  g_failStartDoc = true;
  commands.printPlots(0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"CreateDC", "StartDoc Zovad"}));
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("|Can't start printing."), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_EQ(CAbortDlg::GetWindow(), nullptr);
  EXPECT_EQ(partsPrintJob::current(), nullptr);
  EXPECT_TRUE(Pdfs().empty());
  // A first window that cannot draw on the printer (its colours cannot be
  // made): the document is given up, no blank page is written.
  g_failStartDoc = false;
  g_calls.clear();
  ColorSetFailBrushes();
  commands.printPlots(0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"CreateDC", "StartDoc Zovad", "StartPage", "AbortDoc"}));
  EXPECT_TRUE(Pdfs().empty());
  EXPECT_EQ(partsPrintJob::current(), nullptr);
  // Without a printer in the system profile no job opens at all.
  files_.dir.write("windows/win.ini", "[windows]\ndevice=\n");
  CPrinterInfo none;
  partsPrintCommands without(files_, none, &dialogs_, kRecorded);
  g_calls.clear();
  td::ClearMessageBoxLog();
  without.printPlots(0);
  EXPECT_TRUE(g_calls.empty());
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Can't find printer driver file."), std::string::npos);
}

}  // namespace print_commands_test
}  // namespace
