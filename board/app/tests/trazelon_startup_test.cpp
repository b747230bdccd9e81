// The board program's start and exit: the ini file of its command line, a
// netlist named on it, the footprint library command opening a library
// window, the package classes written at exit, and the one copy per desktop
// (a second copy brings the first forward; a program that no longer
// answers does not hold the start up).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/document/pcb_doc.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/library_lists.h"
#include "board/model/pcb_diag_reporter.h"
#include "board/model/pcb_design.h"
#include "board/commands/pcb_tool.h"
#include "board/render/window_canvas.h"
#include "board/view/pcb_view.h"
#include "board/view/view_core.h"
#include "common/diagreport.h"
#include "common/settings.h"
#include "platform/kernel/clock.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "board/app/child_frame.h"
#include "board/app/main_frame.h"
#include "board/footprint/fp_doc.h"
#include "board/footprint/fp_view.h"
#include "platform/framework/doctemplate.h"
#include "schematic/libfiles/package_classes.h"


namespace {
namespace trazelon_startup_test {

namespace td = kstv::testdriver;
using namespace trazelon_program;

// A command's enable state as the command route answers it.
class EnableOf : public CCmdUI {
 public:
  void Enable(BOOL on) override {
    enabled = on != FALSE;
    m_bEnableChanged = true;
  }
  bool enabled = true;
};

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TrazelonStartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    PrepareDesktop(dir_);
  }
  void TearDown() override { ReleaseDesktop(app_); }
  void Start(const std::vector<std::string>& words) {
    bool started = false;
    app_ = StartProgram(words, &started);
    ASSERT_TRUE(started);
    ASSERT_NE(app_->MainFrame(), nullptr);
  }
  void Stop() {
    StopProgram(app_);
    app_ = nullptr;
  }

  kstv::testing::TestDir dir_;
  PCBApp* app_ = nullptr;
};


// The path after -i, joined or as the next word, names the ini file the
// services read; the later -i wins; a lone -i at the end keeps kstv.ini.
TEST_F(TrazelonStartUp, TheIniFileOfTheCommandLine) {
  const std::string a = dir_.win("work/A.ini");
  const std::string b = dir_.win("work/B.ini");
  struct Case {
    std::vector<std::string> words;
    std::string ini;
  };
  const Case cases[] = {
      {{"-i" + a}, a},
      {{"-i", a}, a},
      {{"-i" + a, "-i", b}, b},
      {{"-i", b, "-i" + a}, a},
      {{"-i"}, "kstv.ini"},
      {{}, "kstv.ini"},
  };
  for (const Case& c : cases) {
    Start(c.words);
    EXPECT_EQ(std::string(app_->IniFile()), c.ini) << ::testing::PrintToString(c.words);
    Stop();
  }
}

// A netlist matches no document type's extension and opens through the
// board type as a new, unnamed board.
TEST_F(TrazelonStartUp, ANetlistNamedOnTheCommandLineOpensAsANewBoard) {
  dir_.write("work/tiny.nlf", FileText(kstv::testing::SourceDir() + "/examples/boards/tiny.nlf"));
  Start({dir_.win("work/tiny.nlf")});
  EXPECT_FALSE(MessageBoxShown("Unsupported"));
  EXPECT_EQ(OpenDocuments(app_), 1);
  PCBDoc* doc = GetActiveBoardDoc();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetDocTemplate(), app_->BoardTemplate());
  EXPECT_NE(doc->GetDesign(), nullptr);
  EXPECT_TRUE(doc->GetPathName().IsEmpty());
}

// The footprint editor command opens a new, unnamed footprint library in
// a window of the second document type, which has the program's dialogs;
// the main window's title is then the footprint editor's.
TEST_F(TrazelonStartUp, TheFootprintEditorCommandOpensAFootprintLibraryWindow) {
  constexpr UINT kFootprintEditor = 32773;
  Start({});
  auto ask = [&] {
    EnableOf state;
    state.m_nID = kFootprintEditor;
    state.DoUpdate(app_->MainFrame(), TRUE);
    return state.enabled;
  };
  CDocTemplate* libraries = app_->FootprintTemplate();
  ASSERT_NE(libraries, nullptr);
  CString extension;
  libraries->GetDocString(extension, CDocTemplate::filterExt);
  EXPECT_EQ(extension.str(), ".FLB");
  EXPECT_TRUE(ask());
  app_->MainFrame()->SendMessage(WM_COMMAND, kFootprintEditor, 0);
  td::RunUntilIdle();
  POSITION p = libraries->GetFirstDocPosition();
  ASSERT_NE(p, nullptr);
  CDocument* opened = libraries->GetNextDoc(p);
  EXPECT_EQ(p, nullptr);
  EXPECT_NE(dynamic_cast<FPDoc*>(opened), nullptr);
  EXPECT_TRUE(opened->GetPathName().IsEmpty());
  EXPECT_EQ(OpenDocuments(app_), 2);
  FPView* view = GetActiveFootprintView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetDocument(), opened);
  ASSERT_NE(view->GetCore(), nullptr);
  EXPECT_NE(view->GetCore()->GetDialogs(), nullptr);
  EXPECT_EQ(GetActiveBoardView(), nullptr);
  char title[256] = "";
  ::GetWindowText(app_->MainFrame()->m_hWnd, title, sizeof title);
  EXPECT_STREQ(title, "Kestrava Trazelon - Footprint Editor");

  // The ComboBar's second button draws pins while the footprint window is
  // active and vias again once the board window is.
  auto secondButton = [&] {
    TBBUTTON b{};
    app_->MainFrame()->ComboBar().SendMessage(TB_GETBUTTON, 1, reinterpret_cast<LPARAM>(&b));
    return b.idCommand;
  };
  EXPECT_EQ(secondButton(), 32859);
  POSITION b = app_->BoardTemplate()->GetFirstDocPosition();
  ASSERT_NE(b, nullptr);
  CDocument* board = app_->BoardTemplate()->GetNextDoc(b);
  POSITION v = board->GetFirstViewPosition();
  CView* boardView = board->GetNextView(v);
  app_->MainFrame()->MDIActivate(boardView->GetParentFrame());
  td::RunUntilIdle();
  EXPECT_EQ(GetActiveBoardView(), boardView);
  EXPECT_EQ(secondButton(), 32835);
}

// A tool that notes the interval of each timer call it gets.
class TickTool : public PCBTool {
 public:
  TickTool(PCBWindowCanvas* canvas, std::vector<int>* intervals) : PCBTool(canvas), intervals_(intervals) {}
  void OnTimer(int interval) override { intervals_->push_back(interval); }

 private:
  std::vector<int>* intervals_;
};

// The frame's timer ticks every 250 ms, and each tick goes to the active
// board window only.
TEST_F(TrazelonStartUp, EveryQuarterSecondTheActiveBoardWindowGetsATick) {
  // A fixed clock, so the frame's timer fires only as the test moves it;
  // the real one back whatever the test's end.
  struct FixedClock {
    FixedClock() { KernelSetFakeTime(1798761600); }
    ~FixedClock() { KernelClearFakeTime(); }
  } clock;
  Start({});
  PCBView* first = GetActiveBoardView();
  ASSERT_NE(first, nullptr);
  std::vector<int> behind, active;
  first->core->PushTool(new TickTool(first->canvas.get(), &behind));
  app_->OnFileNew();
  td::RunUntilIdle();
  PCBView* second = GetActiveBoardView();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);
  second->core->PushTool(new TickTool(second->canvas.get(), &active));
  td::AdvanceTime(249);
  EXPECT_TRUE(active.empty());
  td::AdvanceTime(1);
  EXPECT_EQ(active, std::vector<int>{250});
  td::AdvanceTime(500);
  EXPECT_EQ(active, (std::vector<int>{250, 250, 250}));
  EXPECT_TRUE(behind.empty());
}

// The program's reporter writes a footprint error's fix request; one that
// cannot fit its 1024 characters gives the encoding warning instead.
TEST_F(TrazelonStartUp, TheReporterWritesTheFixRequestOfAFootprintError) {
  Start({});
  PCBDiagReporter* reporter = app_->Diagnostics();
  ASSERT_NE(reporter, nullptr);
  const std::string board = dir_.win("work/my board.tza");
  reporter->ReportFootprintError(board.c_str(), 2, "DIP14", nullptr);
  EXPECT_FALSE(MessageBoxShown("encoding a footprint error"));
  reporter->ReportFootprintError(board.c_str(), 2, std::string(1100, 'N').c_str(), nullptr);
  EXPECT_TRUE(MessageBoxShown("encoding a footprint error"));
}

// The program makes one reporter once its settings are read, so that its
// entry table has the ini file's MAXERRORS entries; the board readers
// report to that same one, and it goes at exit.
TEST_F(TrazelonStartUp, TheBoardReadersReportToTheProgramsOneReporter) {
  const int saved = g_maxErrors.m_value;
  dir_.write("windows/kstv.ini", "[Trazelon]\nMAXERRORS=7\n");
  Start({});
  PCBDiagReporter* reporter = app_->Diagnostics();
  ASSERT_NE(reporter, nullptr);
  EXPECT_EQ(reporter, &BoardDiagReporter());
  EXPECT_EQ(reporter->EntryCapacity(), 7);
  reporter->SetContext("U1");
  Stop();
  // The next reporter is a new one, without the old one's context.
  EXPECT_STREQ(BoardDiagReporter().GetContext(), "");
  g_maxErrors.m_value = saved;
}

// Help's About command shows the About box over the main window.
TEST_F(TrazelonStartUp, TheAboutCommandShowsTheAboutBox) {
  Start({});
  td::ClearDialogScripts();
  std::string caption;
  HWND owner = nullptr;
  td::QueueDialogScript([&](HWND h) {
    char text[128] = "";
    GetWindowText(h, text, sizeof text);
    caption = text;
    owner = GetParent(h);
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  app_->MainFrame()->SendMessage(WM_COMMAND, 57664, 0);
  EXPECT_EQ(caption, "About Trazelon");
  EXPECT_EQ(owner, app_->MainFrame()->m_hWnd);
}

// Package classes changed while the program ran reach the suite ini file
// at exit; unchanged ones are not rewritten.
TEST_F(TrazelonStartUp, ChangedPackageClassesAreWrittenAtExit) {
  dir_.write("windows/kstv.ini", "[PACKAGE CLASSES]\nSMD=\n");
  Start({});
  PCBLibraryLists::PackageLibraries();
  CPackageClasses& classes = GetPackageClasses();
  ASSERT_EQ(classes.classes, std::vector<std::string>{"SMD"});
  classes.classOrder = {"SMD", "THT"};
  classes.MarkOrderChanged();
  Stop();
  // Read back by an ini reader of its own.
  std::string out;
  const std::string script =
      "import configparser,sys\n"
      "c=configparser.ConfigParser(delimiters=('=',))\nc.optionxform=str\n"
      "c.read(sys.argv[1])\n"
      "print(','.join(c['PACKAGE CLASS ORDER'].keys()), ','.join(c['PACKAGE CLASSES'].keys()))\n";
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", "-c", script, dir_.host("windows/kstv.ini")}, &out, true), 0)
      << out;
  EXPECT_EQ(out, "SMD,THT SMD\n");
}

// This process's frame for a copy started while it runs: the copy's probe
// is answered while the test waits for the copy to end.
int WaitForExit(pid_t pid, int ms) {
  int status = -1;
  const bool ended = td::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, ms);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(TrazelonStartUp, ASecondCopyEndsAndTheFirstIsRestoredAndRaised) {
  Start({});
  HWND frame = app_->MainFrame()->m_hWnd;
  ShowWindow(frame, SW_MINIMIZE);
  td::RunUntilIdle();
  ASSERT_TRUE(IsIconic(frame));
  const std::vector<HWND> before = td::FindWindows(nullptr, nullptr);
  const std::string program = kstv::testing::BinaryDir() + "/bin/trazelon";
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t copy = fork();
  ASSERT_GE(copy, 0);
  if (copy == 0) {
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  EXPECT_EQ(WaitForExit(copy, 60000), 0);
  td::RunUntilIdle();
  EXPECT_FALSE(IsIconic(frame));
  EXPECT_EQ(GetForegroundWindow(), frame);
  EXPECT_EQ(td::FindWindows(nullptr, nullptr), before);
}

constexpr char kHungClass[] = "HungPeerWindow";

// The hung program: one top-level window, and no message is ever taken.
[[noreturn]] void HungPeer() {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = kHungClass;
  if (!RegisterClass(&wc)) _exit(20);
  if (!CreateWindowEx(0, kHungClass, "Hung", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                      nullptr))
    _exit(21);
  for (;;) pause();
}

// A program of the desktop that has stopped taking messages is passed
// over after the probe's bound: the editor starts. A watchdog far beyond
// that bound ends the hung program only if the start waited on it without
// a bound, and the test then fails.
TEST_F(TrazelonStartUp, AProgramThatNoLongerAnswersDoesNotKeepTheEditorFromStarting) {
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t peer = fork();
  ASSERT_GE(peer, 0);
  if (peer == 0) HungPeer();
  const bool shown =
      td::WaitUntil([] { return !td::FindWindows(kHungClass, nullptr).empty(); }, 30000);
  if (!shown) kill(peer, SIGKILL);
  ASSERT_TRUE(shown) << "the hung program's window did not appear";

  constexpr auto kWatchdog = std::chrono::seconds(120);
  std::atomic<bool> stop{false};
  std::atomic<bool> fired{false};
  std::thread watchdog([&] {
    const auto end = std::chrono::steady_clock::now() + kWatchdog;
    while (!stop && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!stop) {
      fired = true;
      kill(peer, SIGKILL);
    }
  });
  bool started = false;
  app_ = StartProgram({}, &started);
  stop = true;
  watchdog.join();
  EXPECT_FALSE(fired) << "the start waited on the hung program until it was ended";
  EXPECT_TRUE(started);
  EXPECT_NE(app_->MainFrame(), nullptr);
  kill(peer, SIGKILL);
  waitpid(peer, nullptr, 0);
}

}  // namespace trazelon_startup_test
}  // namespace
