// The run loop in process, headless and without a main window: queued runs
// with their end codes, the settings only and no_notify, option errors,
// terminate, pause and closing during a run (driven from the analyses' poll,
// where window commands arrive), and the library-index end of a run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/window/window.h"
#include "simulator/program/interrupts.h"
#include "simulator/program/message_area.h"
#include "simulator/program/run_record.h"
#include "simulator/program/run_files.h"
#include "simulator/program/run_loop.h"
#include "simulator/program/run_queue.h"
#include "simulator/program/startup.h"
#include "simulator/tests/scratch_names.h"
#include "simulator/util/memory.h"

namespace {
namespace run_loop_test {

const char kDivider[] =
    "Voltage divider\n"
    "V1 1 0 DC 10\n"
    "R1 1 2 1k\n"
    "R2 2 0 1k\n"
    ".END\n";

// What a poll of the analyses does in a test: one of the window's commands.
enum class PollAction { None, Terminate, Close, Pause };
PollAction g_action = PollAction::None;
int g_polls = 0;
std::string g_captionWhilePaused;
HWND g_testWindow = nullptr;

void TestPump() {
  ++g_polls;
  PollAction action = g_action;
  g_action = PollAction::None;  // once
  switch (action) {
    case PollAction::Terminate:
      ShellRequestTerminate();
      break;
    case PollAction::Close:
      ShellCloseDuringRun();
      break;
    case PollAction::Pause:
      // The pause loop dispatches this message: it looks at the caption and
      // chooses Pause again.
      PostMessage(g_testWindow, WM_USER, 0, 0);
      ShellTogglePause();
      break;
    case PollAction::None:
      break;
  }
}

LRESULT TestWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER) {
    g_captionWhilePaused = MainCaptionText();
    ShellTogglePause();
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class RunLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartupStateReset();
    ShellStateReset();
    RunOptionsReset();
    FreeRunQueue();
    StoreProgramPath();
    RunFilesTempNames();
    saved_ = gPollShell;
    gPollShell = kWindowPollShell;
    gPollShell.pumpWindowMessages = TestPump;
    g_action = PollAction::None;
    g_polls = 0;
  }
  void TearDown() override {
    gPollShell = saved_;
    FreeRunQueue();
    ShellStateReset();
    StartupStateReset();
    RunOptionsReset();
    if (g_testWindow) DestroyWindow(g_testWindow);
    g_testWindow = nullptr;
  }
  // The settings and options of the program's command line.
  void CommandLine(const char* words) {
    ASSERT_EQ(0, ProcessRunArgs(words, nullptr));
    PublishRunSettings();
  }
  std::vector<int> Statuses() {
    std::vector<int> v;
    for (RunRequest* r = QueueHead(); r; r = r->next) v.push_back(r->status);
    return v;
  }
  PollShellSeams saved_;
  kstv::testing::TestDir dir_;
};

TEST_F(RunLoopTest, QueueRunsInOrderAndEndsWithOnly) {
  dir_.write("work/a.cir", kDivider);
  dir_.write("work/b.cir", kDivider);
  CommandLine("-t -wonly -wno_notify a.cir b.cir");
  EXPECT_EQ(0, SimRunLoop());
  EXPECT_EQ((std::vector<int>{1000, 1000}), Statuses());
  EXPECT_EQ(0, ShellWorstEndCode());
  EXPECT_EQ(1, ShellRunState());
  EXPECT_EQ(nullptr, g_job);  // nothing of a run outlives it
  EXPECT_NE(std::string::npos, dir_.read("work/a.out").find("JOB STATISTICS SUMMARY"));
  EXPECT_NE(std::string::npos, dir_.read("work/b.out").find("JOB STATISTICS SUMMARY"));
  EXPECT_STREQ("SorvanAD", MainCaptionText());
}

// The window's message area after a run: the banner (drawn as the run
// began) names the program and its release, the stage line says the
// analysis ended, and no field claims that a simulation is in progress.
TEST_F(RunLoopTest, AfterARunNoFieldSaysASimulationIsInProgress) {
  dir_.write("work/a.cir", kDivider);
  CommandLine("-t -wonly -wno_notify a.cir");
  EXPECT_EQ(0, SimRunLoop());
  std::string fields;
  for (int row = 0; row < 24; ++row)
    for (int band = 0; band < 3; ++band) {
      const StatusFieldView v = StatusFieldAt(row, band);
      const std::string text = std::string(v.label, v.labelLength) + std::string(v.value, v.valueLength);
      if (!text.empty()) fields += std::to_string(row) + ": " + text + "\n";
    }
  EXPECT_NE(fields.find("2: S O R V A N A D\n"), std::string::npos) << fields;
  EXPECT_NE(fields.find("6: Release of July 1997\n"), std::string::npos) << fields;
  EXPECT_NE(fields.find("7: Version 8.0\n"), std::string::npos) << fields;
  EXPECT_NE(fields.find("Bias point calculated"), std::string::npos) << fields;
  EXPECT_EQ(fields.find("in progress"), std::string::npos) << fields;
}

TEST_F(RunLoopTest, OptionErrorEndsOnlyItsRun) {
  dir_.write("work/a.cir", kDivider);
  dir_.write("work/b.cir", kDivider);
  // The option word reaches every run; the runs end with code 2, one by one.
  CommandLine("-t -T -wonly -wno_notify a.cir b.cir");
  EXPECT_EQ(0, SimRunLoop());
  EXPECT_EQ((std::vector<int>{1002, 1002}), Statuses());
  EXPECT_EQ(2, ShellWorstEndCode());
  EXPECT_EQ(nullptr, g_job);
}

TEST_F(RunLoopTest, TerminateEndsTheRunWithCode3) {
  dir_.write("work/a.cir", kDivider);
  dir_.write("work/b.cir", kDivider);
  CommandLine("-t -wonly -wno_notify a.cir b.cir");
  g_action = PollAction::Terminate;
  const MemStats before = MemGetStats();
  EXPECT_EQ(0, SimRunLoop());
  const MemStats& after = MemGetStats();
  EXPECT_EQ(after.allocCount - before.allocCount, after.freeCount - before.freeCount);
  ASSERT_GT(g_polls, 0) << "the analyses never polled";
  // The terminated run ends with 3; the next one runs normally.
  EXPECT_EQ((std::vector<int>{1003, 1000}), Statuses());
  EXPECT_FALSE(ShellTerminateRequested());
}

TEST_F(RunLoopTest, ClosingDuringARunEndsTheProgram) {
  dir_.write("work/a.cir", kDivider);
  dir_.write("work/b.cir", kDivider);
  CommandLine("-t -wonly a.cir b.cir");
  g_action = PollAction::Close;
  const MemStats before = MemGetStats();
  EXPECT_EQ(0, SimRunLoop());
  // Every block the run took was given back although it never returned.
  const MemStats& after = MemGetStats();
  EXPECT_EQ(after.allocCount - before.allocCount, after.freeCount - before.freeCount);
  // Closed: status 1004, no completion dialog needed, the second run never
  // started, the run's files are closed and its scratch files gone.
  EXPECT_EQ((std::vector<int>{1004, 0}), Statuses());
  EXPECT_EQ(4, ShellWorstEndCode());
  EXPECT_EQ(nullptr, g_job);
  EXPECT_TRUE(scratch_names::ScratchFilesIn(dir_.host("tmp")).empty());
}

TEST_F(RunLoopTest, PauseShowsTheCaptionAndGoesOn) {
  WNDCLASS wc{};
  wc.lpfnWndProc = TestWndProc;
  wc.lpszClassName = "RunLoopTestWnd";
  RegisterClass(&wc);
  g_testWindow = CreateWindow("RunLoopTestWnd", "t", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, g_testWindow);
  dir_.write("work/amp.cir", kDivider);
  CommandLine("-t -wonly -wno_notify amp.cir");
  g_action = PollAction::Pause;
  EXPECT_EQ(0, SimRunLoop());
  EXPECT_EQ("<amp.cir - SorvanAD>", g_captionWhilePaused);
  EXPECT_FALSE(ShellPaused());
  EXPECT_EQ((std::vector<int>{1000}), Statuses());
}

TEST_F(RunLoopTest, LibraryIndexRunDeletesItsFilesAndEnds) {
  dir_.write("work/x.lir", kDivider);
  SetLibIndexRun(true);
  CommandLine("-t x.lir");
  EXPECT_EQ(0, SimRunLoop());  // no "only": the library-index end quits
  EXPECT_EQ((std::vector<int>{1000}), Statuses());
  EXPECT_FALSE(dir_.exists("work/x.lir"));
  EXPECT_FALSE(dir_.exists("work/x.out"));
}

}  // namespace run_loop_test
}  // namespace
