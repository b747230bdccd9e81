// The stimulus editor's printing on the virtual PDF printer, headless: real
// plot windows of libraries opened through File Open, pages counted with
// poppler's pdfinfo, the footer read with pdftotext against Python's
// strftime on the same fixed clock; the page set-up and print dialogs in the
// editor's form (its section, messages and list tags).
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/suiteini.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/clock.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/mdi.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_records.h"
#include "plot/render/draw_hooks.h"
#include "plot/window/plot_window_list.h"
#include "tivak/app/tv_menu.h"
#include "tivak/app/tv_menu_host.h"
#include "tivak/commands/command_files.h"
#include "tivak/commands/file_commands.h"
#include "tivak/commands/print_commands.h"
#include "tivak/commands/window_commands.h"
#include "tivak/model/stim_options.h"
#include "tivak/view/digital_rows.h"
#include "tivak/view/stim_plot_ops.h"
#include "tivak/view/stim_plot_window.h"
#include "tivak/view/stim_printing.h"
#include "tivak/view/stim_traces.h"
#include "tivak/view/tivak_plot_host.h"
#include "zovad/dialogs/page_setup_dialog.h"
#include "zovad/dialogs/plot_print_dialog.h"

namespace {
namespace print_commands_test {

namespace td = kstv::testdriver;

constexpr char kSection[] = "Stimulus Editor PageSetup";

// The print dialog's answer: OK with every plot window in list order.
struct EveryWindow : tvPrintDialogs {
  int print(HWND, stimPrinting&, int* copies, std::vector<PlotWindow*>* chosen) override {
    *copies = 1;
    *chosen = PlotWindowsInListOrder();
    return IDOK;
  }
};

std::string Key(const char* section, const char* key) {
  char value[256];
  GetProfileValue(section, key, "(none)", value, sizeof value, nullptr);
  return value;
}

class TivakPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    ASSERT_TRUE(InitStandardControls());
    ASSERT_EQ(::mkdir(dir.host("print").c_str(), 0755), 0);
    setenv("KSTV_PRINT_DIR", dir.host("print").c_str(), 1);
    td::ClearMessageBoxLog();
    td::ClearDialogScripts();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "KstvTivakPrintingFrame";
    RegisterClass(&wc);
    frame = CreateWindow("KstvTivakPrintingFrame", "Tivak", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                         nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    CLIENTCREATESTRUCT ccs{nullptr, 0xFF00};
    client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 800, 600, frame,
                          nullptr, nullptr, &ccs);
    ASSERT_NE(client, nullptr);
    g_plotWindowCounters = PlotWindowCounters{};
    setStimEditorOptions(&options);
    previousHost = GetPlotHost();
    SetPlotHost(&host);
    PlotSetDrawHooks(&drawStimulusTrace, &drawDigitalRow);
    host.mainWindow = frame;
    host.mdiClient = client;
    host.makeWindow = [this](HWND mdiClient, const char* title, int argument) -> PlotWindow* {
      stimPlotWindow* window = stimPlotWindow::make(mdiClient, &display, argument);
      if (window && !window->creationFailed) window->SetTitle(title, 0);
      return window;
    };
    menu = std::make_unique<tvMenu>();
    tvConnectMenuHost(*menu);
    menu->host().frameWindow = [this] { return frame; };
    menu->host().mdiClient = [this] { return client; };
    files = std::make_unique<tvMenuCommandFiles>(*menu);
    commands = installFileCommands(*menu);
    menu->applyStartState(false, false);
  }
  void TearDown() override {
    td::ClearDialogScripts();
    while (PlotWindow* head = g_plotWindowList.Head())
      SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(head->hwnd), 0);
    uninstallFileCommands(*menu);
    files.reset();
    menu.reset();
    g_plotCurrent.windowData = nullptr;
    g_plotCurrent.cursors = nullptr;
    g_plotWindowCounters = PlotWindowCounters{};
    SetPlotHost(previousHost);
    PlotSetDrawHooks(nullptr, nullptr);
    setStimEditorOptions(nullptr);
    DestroyWindow(frame);
    KernelClearFakeTime();
    unsetenv("KSTV_PRINT_DIR");
    DesktopReset();
  }
  // count windows, each a library of its own with one bus.
  void OpenWindows(int count) {
    for (int i = 0; i < count; ++i) {
      const std::string name = "work/w" + std::to_string(i + 1) + ".stl";
      dir.write(name, ".STIMULUS DATA STIM (4, 1111)\n+ 0s 0000\n+ 10ns 0101\n");
      ASSERT_EQ(commands->fileOpen(dir.win(name).c_str(), kTvOpenAllMessages), 1);
    }
  }
  std::vector<std::string> Pdfs() {
    std::vector<std::string> found;
    if (DIR* d = opendir(dir.host("print").c_str())) {
      while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() > 4 && name.substr(name.size() - 4) == ".pdf") found.push_back(dir.host("print/" + name));
      }
      closedir(d);
    }
    return found;
  }

  kstv::testing::TestDir dir;
  HWND frame = nullptr, client = nullptr;
  stimOptions options;
  CDisplayOptions display;
  TivakPlotHost host;
  PlotHost* previousHost = nullptr;
  std::unique_ptr<tvMenu> menu;
  std::unique_ptr<tvMenuCommandFiles> files;
  tvFileCommands* commands = nullptr;
};

// The tags worked by hand from the rule: 1 to 26 one letter; from 27 the
// first letter (n - 27) / 26 after A, the second (n - 1) mod 26 after A.
TEST(TivakPrintTags, WindowNumbersGiveLetterTags) {
  struct Case {
    int n;
    const char* tag;
  } cases[] = {{-1, ""}, {0, ""}, {1, "(A) "}, {2, "(B) "}, {26, "(Z) "}, {27, "(AA) "},
               {28, "(AB) "}, {52, "(AZ) "}, {53, "(BA) "}, {702, "(ZZ) "}};
  for (const Case& c : cases) EXPECT_EQ(tivakWindowTag(c.n), c.tag) << c.n;
}

// Set Default stores nine keys in the editor's section, in the model
// editor's formats, and nothing in the model editor's section; no
// "CursorInformation". Margins of 4 inches each side leave 0.5 inch of a
// Letter page's 8.5: too small, message 8030.
TEST_F(TivakPrinting, PageSetupStoresNineKeysInItsOwnSectionAndSaysItsOwnMessages) {
  stimPrinting printing;
  tvPrintDialogs dialogs;
  td::QueueDialogScript([](HWND dlg) {
    SetDlgItemText(dlg, 301, "0.75");
    SendMessage(GetDlgItem(dlg, 204), BM_CLICK, 0, 0);
    SendMessage(GetDlgItem(dlg, 508), BM_CLICK, 0, 0);
    SendMessage(GetDlgItem(dlg, IDCANCEL), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(dialogs.pageSetup(nullptr, printing), IDCANCEL);
  const struct {
    const char* key;
    const char* value;
  } stored[] = {{"PlotsPerPage", "1"}, {"TopMargin", "0.50"},   {"BottomMargin", "0.50"},
                {"LeftMargin", "0.75"}, {"RightMargin", "0.50"}, {"DrawBorder", "1"},
                {"UseScale", "0"},     {"PlotTitles", "1"},     {"PaperOrientation", "2"},
                {"CursorInformation", "(none)"}};
  for (const auto& s : stored) EXPECT_EQ(Key(kSection, s.key), s.value) << s.key;
  EXPECT_EQ(Key("Part PageSetup", "PlotsPerPage"), "(none)");
  // Read back by a new page set-up: portrait, as stored.
  stimPrinting again;
  EXPECT_EQ(again.settings().portrait, 1);
  EXPECT_EQ(again.settings().cursorInfo, kPageCursorNone);

  td::ClearMessageBoxLog();
  td::QueueDialogScript([](HWND dlg) {
    SetDlgItemText(dlg, 301, "4");
    SetDlgItemText(dlg, 303, "4");
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
    SetDlgItemText(dlg, 301, "1,5");
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
    SendMessage(GetDlgItem(dlg, IDCANCEL), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(dialogs.pageSetup(nullptr, printing), IDCANCEL);
  const std::vector<std::string> said = td::MessageBoxLog();
  ASSERT_EQ(said.size(), 2u);
  EXPECT_NE(said[0].find("Margin values too large for current printer and 'Plots Per Page' setting"),
            std::string::npos);
  EXPECT_NE(said[1].find("Text for margin value is not valid"), std::string::npos);
}

// The print list: each window's tag and title; with no copies, 8031; with
// no window picked, 8032.
TEST_F(TivakPrinting, PrintListShowsTagsAndCopiesAreRequired) {
  OpenWindows(3);
  stimPrinting printing;
  tvPrintDialogs dialogs;
  std::vector<std::string> entries;
  td::QueueDialogScript([&](HWND dlg) {
    HWND list = GetDlgItem(dlg, 401);
    const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[256] = "";
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      entries.push_back(text);
    }
    SetDlgItemText(dlg, 301, "");
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
    // Copies given but no window picked.
    SetDlgItemText(dlg, 301, "1");
    SendMessage(list, LB_SETSEL, FALSE, -1);
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
    SendMessage(GetDlgItem(dlg, IDCANCEL), BM_CLICK, 0, 0);
  });
  int copies = 1;
  std::vector<PlotWindow*> chosen;
  EXPECT_EQ(dialogs.print(nullptr, printing, &copies, &chosen), IDCANCEL);
  ASSERT_EQ(entries.size(), 3u);
  // The list is in window-list order (the one opened last first).
  for (const std::string& e : entries) EXPECT_EQ(e.substr(0, 1), "(") << e;
  EXPECT_NE(entries[0].find(") "), std::string::npos);
  EXPECT_NE(entries[0].find("w3.stl"), std::string::npos) << entries[0];
  EXPECT_EQ(entries[0].substr(0, 4), "(C) ");
  const std::vector<std::string> said = td::MessageBoxLog();
  ASSERT_EQ(said.size(), 2u);
  EXPECT_NE(said[0].find("The number of copies must be specified."), std::string::npos);
  EXPECT_NE(said[1].find("At least one plot window must be selected."), std::string::npos);
}

// Three windows at four to a page print one page whose footer says Page 1,
// with the date and time as Python's strftime gives them; the header's
// "&I" is the title of the page's first window and "&A" / "&M" the date and
// the time of day cut from Python's ctime text of the same moment, each
// with ",..." as more than one window is on the page and two or more
// remain. PlotsPerPage 5 is no layout and prints one to a page (three
// pages).
TEST_F(TivakPrinting, PagesAndFooterOnTheVirtualPdfPrinter) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdfinfo").empty(), "poppler-utils (pdfinfo)");
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdftotext").empty(), "poppler-utils (pdftotext)");
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
  OpenWindows(3);
  const long long now = 1767268800 + 3 * 3600 + 25 * 60 + 7;
  KernelSetFakeTime(now);
  EveryWindow dialogs;
  WriteProfileValue(kSection, "PlotsPerPage", "4", nullptr);
  WriteProfileValue(kSection, "HeaderLeft", "Run &a at &M", nullptr);
  {
    stimPrinting printing;
    tvPrintCommands print(printing, &dialogs);
    print.print(0);
  }
  ASSERT_EQ(Pdfs().size(), 1u);
  const std::string first = Pdfs()[0];
  EXPECT_EQ(kstv::testing::PdfPageCount(first), 1);
  std::string text;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/pdftotext", "-layout", first, "-"}, &text), 0);
  std::string clock;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", "-c",
                                       "import time,sys;t=time.localtime(int(sys.argv[1]));"
                                       "c=time.ctime(int(sys.argv[1]));"
                                       "print(time.strftime('%B %d, %Y',t)+'|'+time.strftime('%X',t)+'|'"
                                       "+c[:11]+c[20:24]+'|'+c[11:19],end='')",
                                       std::to_string(now)},
                                      &clock),
            0);
  std::vector<std::string> parts;
  for (std::size_t start = 0, bar; start <= clock.size(); start = bar + 1) {
    bar = clock.find('|', start);
    if (bar == std::string::npos) bar = clock.size();
    parts.push_back(clock.substr(start, bar - start));
  }
  ASSERT_EQ(parts.size(), 4u) << clock;
  EXPECT_NE(text.find("Page 1"), std::string::npos) << text;
  EXPECT_NE(text.find("Date: " + parts[0]), std::string::npos) << text;
  EXPECT_NE(text.find("Time: " + parts[1]), std::string::npos) << text;
  // pdftotext -layout may widen a run of blanks: compare the header with
  // its blanks squeezed.
  std::string squeezed;
  for (char ch : text)
    if (!(ch == ' ' && !squeezed.empty() && squeezed.back() == ' ')) squeezed += ch;
  std::string date = parts[2];
  for (std::size_t k; (k = date.find("  ")) != std::string::npos;) date.erase(k, 1);
  EXPECT_NE(squeezed.find("Run " + date + ",... at " + parts[3] + ",..."), std::string::npos) << text;
  EXPECT_NE(text.find("w3.stl,..."), std::string::npos) << text;
  EXPECT_EQ(text.find("&"), std::string::npos) << text;

  WriteProfileValue(kSection, "PlotsPerPage", "5", nullptr);
  stimPrinting printing;
  EXPECT_EQ(printing.settings().plotsPerPage, 1);
  tvPrintCommands print(printing, &dialogs);
  print.print(0);
  const std::vector<std::string> pdfs = Pdfs();
  ASSERT_EQ(pdfs.size(), 2u);
  const std::string second = pdfs[0] == first ? pdfs[1] : pdfs[0];
  EXPECT_EQ(kstv::testing::PdfPageCount(second), 3);
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// The commands on the menu: a command file's "File Print" prints every
// plot window (the print dialog replays without showing itself), one to a
// page as the section's default says: three pages. The toolbar's Print
// prints the first window alone, sets one to a page, and logs the line of
// File Print alone, which replays as the first case does.
TEST_F(TivakPrinting, CommandFilePrintsEveryWindowAndTheToolbarPrintsTheFirst) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdfinfo").empty(), "poppler-utils (pdfinfo)");
  OpenWindows(3);
  stimPrinting printing;
  tvPrintCommands print(printing);
  print.registerWith(*menu);
  menu->refreshFrameMenus();
  dir.write("work/print.cmd", "File Print\n");
  runCommandFile(dir.win("work/print.cmd").c_str());
  ASSERT_EQ(Pdfs().size(), 1u);
  const std::string first = Pdfs()[0];
  EXPECT_EQ(kstv::testing::PdfPageCount(first), 3);

  printing.settings().plotsPerPage = 4;
  openCommandLog(dir.win("work/rec.log").c_str());
  menu->dispatchCommand(kTvFilePrintShortcut);
  closeCommandLog();
  EXPECT_EQ(printing.settings().plotsPerPage, 1);
  const std::vector<std::string> pdfs = Pdfs();
  ASSERT_EQ(pdfs.size(), 2u);
  EXPECT_EQ(kstv::testing::PdfPageCount(pdfs[0] == first ? pdfs[1] : pdfs[0]), 1);
  std::string log;
  ASSERT_EQ(kstv::testing::RunCapture({"/bin/cat", dir.host("work/rec.log")}, &log), 0);
  EXPECT_NE(log.find("File Print\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("OK"), std::string::npos) << log;
  // The log replayed: every window printed again, nothing out of step.
  runCommandFile(dir.win("work/rec.log").c_str());
  EXPECT_EQ(Pdfs().size(), 3u);
  tvPrintCommands::unregisterFrom(*menu);
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

}  // namespace print_commands_test
}  // namespace
