// The model editor's page set-up and print dialogs on its own templates,
// over the printer information of the system profile (the virtual PDF
// printer: Letter, 8.5 x 11 inches). Expected outcomes are the dialogs'
// rules worked by hand; the stored defaults are read by Python's
// configparser, independently of the program's ini reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/printer_info.h"
#include "parts/view/parts_plot_host.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/profile.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/window/page_printer.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "winlayer/wl_app.h"
#include "zovad/commands/command_language.h"
#include "zovad/dialogs/page_setup_dialog.h"
#include "zovad/dialogs/plot_print_dialog.h"
#include "zovad/dialogs/printer_select_dialog.h"

namespace {
namespace print_dialogs_test {

namespace td = kstv::testdriver;

constexpr char kModule[] = "kstv_parts_dialogs";
// The program's section; texts as the model editor's (the centre names the library).
const PageSetupKeys kKeys = {"Part PageSetup",
                             {"", "Library: &L", "", "Date: &D", "Page &N", "Time: &T"}};

// Scripts are queued before the call that opens a dialog and are taken one per dialog in the order
// the dialogs open. A test that goes through nested dialogs therefore queues the outermost script
// first.
class PartsPrintDialogs : public ::testing::Test {
 protected:
  // A failed ASSERT here leaves the host and job unset. The test body is then skipped but TearDown
  // still runs, and resetting the empty pointers does nothing.
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    ASSERT_TRUE(InitStandardControls());
    app = std::make_unique<wlApp>(nullptr, nullptr, SW_SHOWNORMAL);
    host = std::make_unique<PartsPlotHost>();
    SetPlotHost(host.get());
    td::ClearDialogScripts();
    td::ClearMessageBoxLog();
    job = std::make_unique<PagePrinter>(&kKeys);
  }
  // Playback sources are locals of the test bodies and are already destroyed here, so the global
  // pointer is cleared before anything can read through it. The plot host is likewise unregistered
  // before the object behind it is freed.
  void TearDown() override {
    td::ClearDialogScripts();
    g_playback.active = nullptr;
    job.reset();
    SetPlotHost(nullptr);
    host.reset();
    app.reset();
    DesktopReset();
  }
  static void Set(HWND dlg, int id, const char* text) { SetDlgItemText(dlg, id, text); }
  // SendMessage returns only once the click has been handled, so a script can read the dialog's
  // new state on its next line.
  static void Click(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }
  // CB_SETCURSEL changes the selection without notifying the parent. The CBN_SELCHANGE a user's
  // choice would cause is sent by hand, with the control's handle in the LPARAM.
  static void Plots(HWND dlg, int index) {
    SendDlgItemMessage(dlg, 801, CB_SETCURSEL, index, 0);
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(801, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 801)));
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> said;
    for (const std::string& line : td::MessageBoxLog()) said.push_back(line);
    return said;
  }
  // Matches a part of any message logged since the last clear, so a loop over cases has to clear
  // the log first or an earlier case's box would count.
  static bool Said(const std::string& part) {
    for (const std::string& line : td::MessageBoxLog())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  // Works on the fixture's one job, so margins accepted by one call are still there at the next
  // call of the same test.
  int PageSetup(int mode = 0) { return EditPageSetup(job.get(), 0, nullptr, mode, 0, 0, &printer, kModule); }

  // Declared first and so destroyed last: the directory behind the desktop and the profile
  // outlasts the other members.
  kstv::testing::TestDir dir;
  std::unique_ptr<wlApp> app;
  std::unique_ptr<PartsPlotHost> host;
  std::unique_ptr<PagePrinter> job;
  CPrinterInfo printer;
};

// Each case opens the dialog anew on the same job. A refused case leaves the dialog open after OK,
// so its script has to cancel, and that is why its expected result is IDCANCEL.
TEST_F(PartsPrintDialogs, PageSetupMarginsAndTheRoomOfEachPlot) {
  struct Case {
    const char* name;
    int plotsIndex;  // combo entry: 5 is 9 plots a page
    const char* left;
    const char* right;
    const char* top;
    int result;
    const char* box;  // part of the message shown, null for none
  } cases[] = {
      // (8.5 - 1) / 3 = 2.5 by (11 - 1) / 3 = 3.33 inches a plot.
      {"0.5 margins, 9 a page", 5, "0.5", "0.5", "0.5", IDOK, nullptr},
      // 8.5 - 8 = 0.5 inches wide, below 1.5.
      {"4-inch sides", 0, "4", "4", "0.5", IDCANCEL, "Margin values too large"},
      {"comma", 0, "1,5", "0.5", "0.5", IDCANCEL, "Text for margin value is not valid"},
      {"two points", 0, "0.5", "1.2.3", "0.5", IDCANCEL, "Text for margin value is not valid"},
      {"trailing and leading point", 0, "1.", "0.5", ".5", IDOK, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    td::ClearMessageBoxLog();
    // The script captures the loop variable by reference, which holds because PageSetup runs it
    // within the same iteration.
    td::QueueDialogScript([&](HWND dlg) {
      Plots(dlg, c.plotsIndex);
      Set(dlg, 301, c.left);
      Set(dlg, 303, c.right);
      Set(dlg, 302, c.top);
      Click(dlg, IDOK);
      if (c.box) Click(dlg, IDCANCEL);  // refused: still open
    });
    EXPECT_EQ(PageSetup(), c.result);
    // Without an expected box the search text is a lone control character that message texts do
    // not hold, so Said gives false and equals the right-hand side. The next line then checks that
    // nothing at all was shown.
    EXPECT_EQ(Said(c.box ? c.box : "\x01"), c.box != nullptr);
    if (!c.box) EXPECT_EQ(Boxes().size(), 0u);
  }
  // These values come from the last accepted case: "1." is read as 1.0 for the left margin and
  // ".5" as 0.5 for the top one.
  EXPECT_FLOAT_EQ(job->leftMargin, 1.0f);
  EXPECT_FLOAT_EQ(job->topMargin, 0.5f);
}

// Mode 0 leaves button 504 usable, and clicking it ends the dialog with its own result. Mode 1
// shows it disabled, so that script has to leave by Cancel.
TEST_F(PartsPrintDialogs, PrintButtonAndItsAbsenceFromThePrintDialog) {
  bool enabled[2] = {};
  td::QueueDialogScript([&](HWND dlg) {
    enabled[0] = IsWindowEnabled(GetDlgItem(dlg, 504)) != FALSE;
    Click(dlg, 504);
  });
  EXPECT_EQ(PageSetup(0), kPageSetupPrint);
  td::QueueDialogScript([&](HWND dlg) {
    enabled[1] = IsWindowEnabled(GetDlgItem(dlg, 504)) != FALSE;
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(PageSetup(1), IDCANCEL);
  EXPECT_TRUE(enabled[0]);
  EXPECT_FALSE(enabled[1]);
}

// The dialog is left by Cancel, so what is found in the file was written by the Reset Default
// button and not by OK. The top margin is first set to 2 so that its return to 0.5 can be seen.
TEST_F(PartsPrintDialogs, ResetDefaultStoresTheProgramsSection) {
  std::vector<std::string> fields;
  td::QueueDialogScript([&](HWND dlg) {
    Set(dlg, 302, "2");
    Click(dlg, 204);  // portrait
    Click(dlg, 509);  // Reset Default
    for (int id : {301, 302, 303, 304}) {
      char text[32];
      GetDlgItemText(dlg, id, text, sizeof text);
      fields.push_back(text);
    }
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(PageSetup(), IDCANCEL);
  EXPECT_EQ(fields, (std::vector<std::string>{"0.5", "0.5", "0.5", "0.5"}));
  // By default configparser lower-cases keys and expands percent signs; both are switched off so
  // that the stored text comes out as written. Keys are printed in file order, so the comparison
  // below also fixes the order in which they are stored. A missing section raises an error in
  // Python, and the exit code is then not 0.
  const std::string script =
      "import configparser, sys\n"
      "c = configparser.ConfigParser(interpolation=None)\n"
      "c.optionxform = str\n"
      "c.read(sys.argv[1])\n"
      "s = c['Part PageSetup']\n"
      "print(' '.join(k + '=' + s[k] for k in s))\n";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", "-c", script, dir.host("windows/kstv.ini")}, &out), 0);
  EXPECT_EQ(out,
            "PlotsPerPage=1 TopMargin=0.50 BottomMargin=0.50 LeftMargin=0.50 RightMargin=0.50 DrawBorder=1 "
            "UseScale=0 PlotTitles=1 PaperOrientation=1 CursorInformation=5\n");
}

// The first script drives the page set-up and the second the printer selection it opens. The page
// set-up answers kPageSetupPrinterChanged even though its script also clicks OK.
TEST_F(PartsPrintDialogs, PrinterChosenThroughThePageSetupAnswersTen) {
  WriteProfileString("devices", "Kestrava PDF", "kstvpdf,FILE:");
  td::QueueDialogScript([&](HWND dlg) {
    Click(dlg, 507);  // Printer Select...
    Click(dlg, IDOK);
  });
  td::QueueDialogScript([&](HWND dlg) {
    Click(dlg, printerSelectDialog::kSpecific);
    Click(dlg, IDOK);
  });
  EXPECT_EQ(PageSetup(), kPageSetupPrinterChanged);
  char device[80];
  // The chosen device is stored as the name from the devices section, a comma and that entry's
  // value: "Kestrava PDF" and "kstvpdf,FILE:" give the text expected below.
  GetProfileString("windows", "device", "", device, sizeof device);
  EXPECT_STREQ(device, "Kestrava PDF,kstvpdf,FILE:");
}

// A printer chosen through the print dialog's page set-up is the one the
// print dialog shows afterwards: device " on " port of the profile's new
// entry (not installed here, so its driver warning is shown too).
TEST_F(PartsPrintDialogs, PrinterChosenThroughThePageSetupIsShownByThePrintDialog) {
  WriteProfileString("devices", "Kestrava PDF", "kstvpdf,FILE:");
  WriteProfileString("devices", "Plotter", "plot,LPT1:");
  std::string before, after;
  // Three dialogs are nested here: print, page set-up, printer selection. The click on the page
  // set-up button returns after the inner two have closed, so the second read of the printer text
  // sees the new choice.
  td::QueueDialogScript([&](HWND dlg) {
    char text[64];
    GetDlgItemText(dlg, printDialog::kPrinterText, text, sizeof text);
    before = text;
    Click(dlg, printDialog::kPageSetup);
    GetDlgItemText(dlg, printDialog::kPrinterText, text, sizeof text);
    after = text;
    Click(dlg, IDCANCEL);
  });
  td::QueueDialogScript([&](HWND dlg) {
    Click(dlg, 507);  // Printer Select...
    Click(dlg, IDOK);
  });
  td::QueueDialogScript([&](HWND dlg) {
    // Entry 1 of the combo is "Plotter", the second device written above. As in Plots, the change
    // notification has to be sent separately.
    SendDlgItemMessage(dlg, printerSelectDialog::kPrinters, CB_SETCURSEL, 1, 0);
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(printerSelectDialog::kPrinters, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(dlg, printerSelectDialog::kPrinters)));
    Click(dlg, IDOK);
  });
  int copies = 1;
  EXPECT_EQ(RunPrintDialog(&printer, job.get(), kModule, nullptr, &copies, nullptr), IDCANCEL);
  EXPECT_EQ(before, "Kestrava PDF on FILE:");
  EXPECT_EQ(after, "Plotter on LPT1:");
}

// No script is queued, since both dialogs have to return by themselves when the profile names no
// device. The caller's copy count stays at 3.
TEST_F(PartsPrintDialogs, WithoutAPrinterTheDialogsCloseAtOnce) {
  WriteProfileString("windows", "device", "");
  EXPECT_EQ(PageSetup(), IDCANCEL);
  int copies = 3;
  std::vector<PlotWindow*> chosen;
  EXPECT_EQ(RunPrintDialog(&printer, job.get(), kModule, nullptr, &copies, &chosen), IDCANCEL);
  EXPECT_EQ(copies, 3);
  EXPECT_TRUE(Said("Can't find printer driver file. (printer not installed?)"));
}

// No plot window is open in any case, so even a valid count cannot end in IDOK. "02" passes as a
// number and is stopped by the empty selection instead.
TEST_F(PartsPrintDialogs, PrintDialogCopiesAndSelection) {
  struct Case {
    const char* copies;
    const char* box;
  } cases[] = {
      {"0", "The number of copies must be specified."},
      {"02x", "The number of copies must be specified."},
      {"", "The number of copies must be specified."},
      // More than the printer settings' count holds (32767).
      {"32768", "The number of copies must be specified."},
      {"99999999999999999999999", "The number of copies must be specified."},
      // Two copies are taken; with no plot window there is nothing selected.
      {"02", "At least one plot window must be selected."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copies);
    td::ClearMessageBoxLog();
    std::string shown, printerText;
    td::QueueDialogScript([&](HWND dlg) {
      char text[64];
      GetDlgItemText(dlg, printDialog::kCopies, text, sizeof text);
      shown = text;
      GetDlgItemText(dlg, printDialog::kPrinterText, text, sizeof text);
      printerText = text;
      Set(dlg, printDialog::kCopies, c.copies);
      Click(dlg, IDOK);
      Click(dlg, IDCANCEL);  // every case is refused: still open
    });
    // The count passed in fills the field on opening. As the dialog ends in IDCANCEL, the variable
    // has to keep its 4 whatever was typed.
    int copies = 4;
    EXPECT_EQ(RunPrintDialog(&printer, job.get(), kModule, nullptr, &copies, nullptr), IDCANCEL);
    EXPECT_EQ(shown, "4");
    EXPECT_EQ(printerText, "Kestrava PDF on FILE:");
    EXPECT_TRUE(Said(c.box));
    EXPECT_EQ(copies, 4);
  }
}

// Plot windows as the print dialog lists them: a title in the program's
// window list (newest first), no window of their own.
class ListedPlotWindows {
 public:
  explicit ListedPlotWindows(int count) {
    for (int k = 0; k < count; ++k) {
      auto w = std::make_unique<PlotWindow>(nullptr, nullptr);
      w->destroyed = 1;  // nothing to draw or free
      // Each string has its own heap allocation because titleText points into it. Held by value, a
      // short text would move with its string whenever the vector grew, leaving the earlier
      // windows with dangling pointers.
      titles.push_back(std::make_unique<std::string>("plot " + std::to_string(k)));
      w->titleText = titles.back()->data();
      // Adding at the head makes the list run opposite to the vector: for a count of 3 the list
      // reads plot 2, plot 1, plot 0, while windows[0] is plot 0.
      g_plotWindowList.AddHead(w.get());
      windows.push_back(std::move(w));
    }
  }
  // The global list holds bare pointers, so each window is taken out before it is freed. titles is
  // declared after windows and is destroyed first, so titleText is cleared here to keep a window
  // from holding freed text during its own destruction.
  ~ListedPlotWindows() {
    for (auto& w : windows) {
      g_plotWindowList.Remove(w.get());
      w->titleText = nullptr;
    }
  }
  std::vector<std::unique_ptr<PlotWindow>> windows;  // oldest first
  std::vector<std::unique_ptr<std::string>> titles;
};

TEST_F(PartsPrintDialogs, PrintDialogTakesTheCopiesAndTheChosenWindowsInListOrder) {
  ListedPlotWindows listed(3);
  std::vector<std::string> shown;
  int selected = -1;
  td::QueueDialogScript([&](HWND dlg) {
    HWND list = GetDlgItem(dlg, printDialog::kPlots);
    for (LRESULT i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
      char text[128];
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      shown.push_back(text);
    }
    selected = static_cast<int>(SendMessage(list, LB_GETSELCOUNT, 0, 0));
    // Index 1 is the middle entry, so the result must skip it and keep the list's order:
    // windows[2] and then windows[0].
    SendMessage(list, LB_SETSEL, FALSE, 1);  // "plot 1" left out
    Set(dlg, printDialog::kCopies, "02");
    Click(dlg, IDOK);
  });
  int copies = 1;
  std::vector<PlotWindow*> chosen;
  EXPECT_EQ(RunPrintDialog(&printer, job.get(), kModule, nullptr, &copies, &chosen), IDOK);
  EXPECT_EQ(shown, (std::vector<std::string>{"plot 2", "plot 1", "plot 0"}));
  EXPECT_EQ(selected, 3);  // all selected on opening
  EXPECT_EQ(copies, 2);
  EXPECT_EQ(chosen, (std::vector<PlotWindow*>{listed.windows[2].get(), listed.windows[0].get()}));
  EXPECT_EQ(Boxes().size(), 0u);
}

// With a playback source active the dialog answers IDOK without any script. Of 21 windows the list
// runs from plot 20 down to plot 0, so the twentieth entry is plot 1, and plot 0 falls outside the
// limit.
TEST_F(PartsPrintDialogs, PrintDialogReplaysAsEveryPlotWindowUpToTwenty) {
  ListedPlotWindows listed(21);
  auto source = std::make_unique<CIpcTextSource>("view fit");
  g_playback.active = source.get();
  std::vector<PlotWindow*> chosen;
  int copies = 1;
  EXPECT_EQ(RunPrintDialog(&printer, job.get(), kModule, nullptr, &copies, &chosen), IDOK);
  // The list's first twenty: the newest window first, the oldest left out.
  ASSERT_EQ(chosen.size(), 20u);
  EXPECT_EQ(chosen.front(), listed.windows[20].get());
  EXPECT_EQ(chosen.back(), listed.windows[1].get());
}

TEST_F(PartsPrintDialogs, PrintDialogReplaysAsEveryPlotWindow) {
  auto source = std::make_unique<CIpcTextSource>("view fit");
  g_playback.active = source.get();
  int copies = 2;
  // Starts with one null entry, so that finding it empty afterwards shows the dialog cleared the
  // vector and did not merely add nothing.
  std::vector<PlotWindow*> chosen{nullptr};
  EXPECT_EQ(RunPrintDialog(&printer, job.get(), kModule, nullptr, &copies, &chosen), IDOK);
  EXPECT_TRUE(chosen.empty());  // no plot window open
  EXPECT_EQ(copies, 2);
  char line[kCommandLineRoom];
  // Reads from the active source. Getting its first line whole shows that the dialog took none of
  // the playback's text for its own answers.
  ASSERT_TRUE(ReadArgumentLine(line, sizeof line));
  EXPECT_STREQ(line, "view fit");  // no line consumed
}

}  // namespace print_dialogs_test
}  // namespace
