// End to end: the real simulator runs the mixed example and the flip-flop
// with a setup violation (tests/circuits/ff_setup.cir) in one run, both
// with a .ZOVAD line; the viewer program, started in this process and
// headless, opens the two data files in two windows from a command file,
// adds a binary bus and single digital traces over their digital nodes and
// shows the cursors; the cursors are put at chosen times and Print Cursor
// Text writes the ".cur" file, then fails to write it again under a file
// size limit, leaving the first text as it was.
//
// The expected lines are worked by hand from the digital rows datread.py
// prints for the two files:
//   mixed.dat   B: 0 1, 35n X, 68.6n 0, 293.7n X, 385.3n 1
//               C: 0 0, 40n X, 73.6n 1, 300.7n X, 392.3n 0
//   ff_setup.dat CLK: 0 0, 10n 1, 20n 0, 50n 1;  D: 0 0, 48n 1
//               Q: 0 X, 16n 0, 54n 1;  QB: 0 X, 14n 1, 56n 0
// The cursors of a digital part sit on its first row, the bus that was
// added first ({B C}: B the upper bit; {D Q}: D the upper bit):
//   window A at 100n: B 0, C 1 -> "01"; at 300n: B X, C 1 -> "X"
//   window B at 40n: D 0, Q 0 -> "00"; at 60n: D 1, Q 1 -> "11"
// A cursor stands on a whole device column: the times chosen are quarter
// points of the x axes (0..400n, 0..80n), which fall on columns of the
// headless window. Times with five digits: 100n -> "100.000n", 40n ->
// "40.000n", 100n - 300n -> "-200.000n", 40n - 60n -> "-20.000n" (three
// decimals from 9.5 of the scale on). Each line is the name, "=", the x value
// right-aligned in 9 (digits + 4), ", " and the value right-aligned in 9
// (the narrowest value column); the difference line has no value; no line
// keeps trailing blanks.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_records.h"
#include "plot/window/cursor_readout.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "zovad/context/viewer_context.h"
#include "zovad/commands/command_language.h"
#include "zovad/commands/plot_menu_routines.h"
#include "zovad/program/plot_view.h"
#include "zovad/program/viewer_doc.h"
#include "zovad/program/zovad_app.h"
#include "zovad/tests/simulated_files.h"

namespace {
namespace cursor_text_files_test {

namespace fs = std::filesystem;
namespace td = kstv::testdriver;

class CursorTextFiles : public simulatedfiles::SimulatedSuite<CursorTextFiles> {
 public:
  static void Simulate() {
    const fs::path source(kstv::testing::SourceDir());
    fs::create_directories(files_->host("circuits"));
    fs::copy_file(source / "examples/circuits/digital_io.lib", files_->host("circuits/digital_io.lib"));
    simulated_ = simulatedfiles::SimulateCircuits(
        *files_, {source / "examples/waveforms/mixed.cir", source / "zovad/tests/circuits/ff_setup.cir"});
  }

 protected:
  void SetUp() override {
    SimulatedSuite::SetUp();
    DesktopReset();
    td::ClearDialogScripts();
    td::ClearMessageBoxLog();
    fs::copy_file(files_->host("work/mixed.dat"), dir_.host("work/mixed.dat"));
    fs::copy_file(files_->host("work/ff_setup.dat"), dir_.host("work/ff_setup.dat"));
    // Letters from A on, as in a program of its own: other tests of this
    // process may have counted windows before.
    g_plotWindowCounters.nextLetter = 1;
    g_plotWindowCounters.reuseLetter = 0;
    app_ = new CZovadApp;
    app_->SetCommandLine({"zovad", dir_.win("work/mixed.dat")});
    ASSERT_TRUE(app_->InitInstance());
    td::RunUntilIdle();
    ASSERT_NE(ActiveZovadView(), nullptr);
  }
  void TearDown() override {
    if (app_) {
      if (app_->m_pMainWnd) app_->m_pMainWnd->DestroyWindow();
      td::RunUntilIdle();
      app_->ExitInstance();
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      }
      delete app_;
    }
    // Nothing of the ended viewer stays current for the tests after.
    g_plotCurrent.windowData = nullptr;
    g_plotCurrent.cursors = nullptr;
    g_viewerContextSlot = nullptr;
    td::ClearDialogScripts();
    DesktopReset();
    SimulatedSuite::TearDown();
  }
  void Play(const std::string& lines) {
    dir_.write("work/play.cmd", lines);
    EXPECT_EQ(RunCommandFile(dir_.win("work/play.cmd").c_str()), 0);
    td::RunUntilIdle();
  }
  // The active window with its records current.
  PlotWindow* Active() {
    PlotWindow* w = ActiveZovadView()->m_plotWindow;
    w->MakeRecordsCurrent();
    return w;
  }

  CZovadApp* app_ = nullptr;
};

TEST_F(CursorTextFiles, TwoWindowsOfDigitalTracesWriteTheirCursorLines) {
  Play("Trace Add\n{B C};BC;b\nOK\nTrace Add\nB C\nOK\nTools Cursor_Display\n");
  PlotWindow* first = Active();
  ASSERT_EQ(first->cursorMode, 1);
  first->SetCursorXs(100e-9, 300e-9);
  first->DrawCursorReadout(1);

  Play("File Open\n" + dir_.win("work/ff_setup.dat") +
       "\nOK\nTrace Add\n{D Q};DQ;b\nOK\nTrace Add\nCLK D Q QB\nOK\nTools Cursor_Display\n");
  PlotWindow* second = Active();
  ASSERT_NE(second, first);
  const Plot* p = CurrentPlotData()->plots[0];
  ASSERT_NE(p->digital, nullptr);
  ASSERT_EQ(p->digital->traceCount, 5);
  ASSERT_EQ(second->cursorMode, 1);
  second->SetCursorXs(40e-9, 60e-9);
  second->DrawCursorReadout(1);
  // A command file's open asks about the file's one simulation message.
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0],
            "Simulation Messages|One message occurred during simulation.\nView a summary of messages?");
  td::ClearMessageBoxLog();

  // Print Cursor Text answered as a command file answers its dialog.
  const std::string path = dir_.win("work/both.cur");
  CIpcTextSource answers((path + "\nOK\n").c_str());
  g_playback.active = &answers;
  app_->m_pMainWnd->SendMessage(WM_COMMAND, kCmdPrintCursorText);
  g_playback.active = nullptr;
  td::RunUntilIdle();
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog()[0];

  // Written again under a file size limit below the text's 150 bytes (a
  // write past it fails rather than ending the process): the failure is
  // said, and the file written before stays as it was, with nothing else
  // left in the folder.
  {
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    CIpcTextSource again((path + "\nOK\n").c_str());
    g_playback.active = &again;
    app_->m_pMainWnd->SendMessage(WM_COMMAND, kCmdPrintCursorText);
    g_playback.active = nullptr;
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    td::RunUntilIdle();
    ASSERT_EQ(td::MessageBoxLog().size(), 1u);
    EXPECT_NE(td::MessageBoxLog()[0].find("Error in writing to " + path + " file.  Aborted!"), std::string::npos)
        << td::MessageBoxLog()[0];
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.host("work"))) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"both.cur", "ff_setup.dat", "mixed.dat", "play.cmd"}));
  }

  // The cursors hidden again: the read-out goes with its last entry.
  for (PlotWindow* w : {first, second}) {
    w->MakeRecordsCurrent();
    w->CursorCommand(2, 0);
  }
  EXPECT_EQ(g_cursorReadout, nullptr);

  // Byte for byte: three lines a window, each ended by a newline alone.
  EXPECT_EQ(dir_.read("work/both.cur"),
            "A1 = 100.000n,        01\n"
            "A2 = 300.000n,         X\n"
            "dif=-200.000n\n"
            "B1 =  40.000n,        00\n"
            "B2 =  60.000n,        11\n"
            "dif= -20.000n\n");
}

}  // namespace cursor_text_files_test
}  // namespace
