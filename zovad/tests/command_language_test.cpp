// The viewer's command language driven by command files and received texts
// against a main window that records the menu commands it gets and a test
// double of the program; the command log and File/Run Commands.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/tests/test_host.h"
#include "plot/texts/plot_texts.h"
#include "zovad/commands/command_language.h"
#include "zovad/dialogs/log_file_dialog.h"

namespace {
namespace command_language_test {

namespace td = kstv::testdriver;

std::vector<WPARAM> g_commands;

LRESULT MainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_COMMAND) {
    if (!CommandLanguageOnCommand(static_cast<unsigned>(w))) g_commands.push_back(w);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

// The program as the language sees it: windows 1 to windows, plots plots.
class ProgramDouble : public CommandLanguageHost {
 public:
  bool ActivatePlotWindow(int number) override {
    if (number < 1 || number > windows) return false;
    activated.push_back(number);
    return true;
  }
  int PlotCount() override { return plots; }
  int windows = 30, plots = 2;
  std::vector<int> activated;
};

class CommandLanguage : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    td::ClearDialogScripts();
    WNDCLASS wc{};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = "KstvLanguageMain";
    RegisterClass(&wc);
    host.mainWindow = CreateWindow("KstvLanguageMain", "main", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                                   nullptr, nullptr);
    SetCommandLanguageHost(&program);
    g_commands.clear();
    MessageBufferShow();  // nothing left over from before
    host.boxes.clear();
  }
  void TearDown() override {
    StopCommandLog();
    SetCommandLanguageHost(nullptr);
    DestroyWindow(host.mainWindow);
    g_playback = PlaybackState{};
    td::ClearDialogScripts();
    DesktopReset();
  }
  int Play(const std::string& text) {
    dir.write("work/test.cmd", text);
    return RunCommandFile(dir.win("work/test.cmd").c_str());
  }
  void Reset() {
    g_commands.clear();
    host.boxes.clear();
    program.activated.clear();
  }

  kstv::testing::TestDir dir;
  plottest::TestPlotHost host;
  ProgramDouble program;
};

constexpr WPARAM kFit = 32826, kOut = 32828;

TEST_F(CommandLanguage, LinesOfCommandFilesAndReceivedTexts) {
  const std::string longLine = "view fit " + std::string(1500, 'x') + "view out";
  struct Case {
    const char* name;
    std::string text;
    std::vector<int> answers;  // of the boxes, in turn
    std::vector<WPARAM> fromFile;
    std::vector<std::string> fileBoxes;
    std::vector<WPARAM> fromText;  // the same lines received from a program: never a box
  } cases[] = {
      {"capitals run as lower case", "VIEW FIT\nview fit\n", {}, {kFit, kFit}, {}, {kFit, kFit}},
      {"a star first is a comment, after a blank a command", "* view out\n *\nview fit\n", {}, {kFit},
       {"Warning!|Unrecognized command, '*', found on line 2"}, {kFit}},
      // The item is compared on 24 characters: its 25th on is dropped.
      {"words compared on 24 characters", "view fit\nview pan_new_centerXXXXXXXXXXZZ\n", {}, {kFit},
       {"Warning!|Unrecognized command, 'pan_new_centerxxxxxxxxxx', found on line 2"}, {kFit}},
      // Line numbers count the comment and the empty line.
      {"a known item without a command", "*header\n\nfile log\nview out\n", {}, {kOut},
       {"Warning!|Menu item, 'file log', found on line 3 does not exist"}, {kOut}},
      {"Run Commands cannot nest", "file run\nview fit\n", {2}, {},
       {"Warning!|Menu item, 'file run', found on line 1 does not exist"}, {kFit}},
      {"pause and Cancel end the file", "pause Look at it\nview fit\n", {2}, {}, {"Pause|look at it"}, {kFit}},
      {"pause and OK go on", "pause\nview fit\n", {1}, {kFit}, {"Pause|"}, {kFit}},
      {"the last line without a newline runs", "view out\nview fit", {}, {kOut, kFit}, {}, {kOut, kFit}},
      {"a long line is cut, its rest is no command", longLine + "\nview out\n", {}, {kFit, kOut}, {}, {kFit, kOut}},
      {"binary bytes are unrecognised", std::string("\x01\x7f\xff\xfe view\n", 10) + "view fit\n", {}, {kFit},
       {"Warning!|Unrecognized command, '\x7f\xff\xfe', found on line 1"}, {kFit}},
  };
  for (const Case& c : cases) {
    Reset();
    host.answers.assign(c.answers.begin(), c.answers.end());
    Play(c.text);
    EXPECT_EQ(g_commands, c.fromFile) << c.name;
    EXPECT_EQ(host.boxes, c.fileBoxes) << c.name;
    EXPECT_EQ(CurrentCmdSource(), nullptr) << c.name;
    EXPECT_EQ(RunningCommandFile(), nullptr) << c.name;

    Reset();
    if (std::string(c.name).rfind("pause", 0) == 0) host.answers.assign(c.answers.begin(), c.answers.end());
    const bool pause = c.text.rfind("pause", 0) == 0;
    EXPECT_EQ(PlayReceivedText(c.text.c_str()), pause && c.answers[0] == 2 ? 2 : 0) << c.name;
    EXPECT_EQ(g_commands, pause && c.answers[0] == 2 ? std::vector<WPARAM>{} : c.fromText) << c.name;
    if (!pause) {
      EXPECT_TRUE(host.boxes.empty()) << c.name;
    }
    EXPECT_EQ(CurrentCmdSource(), nullptr) << c.name;
  }
  // Texts of blanks and empty lines only play nothing.
  Reset();
  EXPECT_EQ(PlayReceivedText(" \r\n\t\n"), 0);
  EXPECT_EQ(PlayReceivedText(""), 0);
  EXPECT_TRUE(g_commands.empty());
}

TEST_F(CommandLanguage, WindowIdentifiers) {
  // By the numbering rule: A + (n - 1) up to 26, then two letters
  // A + (n - 27) / 26 and A + (n - 1) mod 26.
  const std::pair<int, const char*> known[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {28, "AB"},
                                              {52, "AZ"}, {53, "BA"}, {702, "ZZ"}};
  for (const auto& [number, id] : known) {
    EXPECT_EQ(PlotWindowIdentifier(number), id);
    EXPECT_EQ(PlotWindowNumber(id), number) << id;
  }
  for (int n = 1; n <= 702; ++n) ASSERT_EQ(PlotWindowNumber(PlotWindowIdentifier(n).c_str()), n);
  EXPECT_EQ(PlotWindowNumber("  ab \n"), 28);
  for (const char* bad : {"", "a1", "abc", "-", "1"}) EXPECT_EQ(PlotWindowNumber(bad), 0) << bad;

  Play("Window Select_PlotWindow\n  ab\nwindow select_plotwindow\nZZ\nWINDOW SELECT_PLOTWINDOW\nb\n");
  EXPECT_EQ(program.activated, (std::vector<int>{28, 2}));  // ZZ (702) names no open window
  EXPECT_TRUE(host.boxes.empty());
  Play("Window Select_PlotWindow\nb2\n");
  EXPECT_EQ(host.boxes, (std::vector<std::string>{"Zovad|Invalid Plot Window Identifier 'b2'"}));

  // Recording writes the identifier after the command line.
  ASSERT_EQ(StartCommandLog(dir.win("work/windows.log").c_str()), 1);
  RecordPlotWindowActivated(28);
  StopCommandLog();
  const std::vector<std::string> lines = kstv::testing::ReadLines(dir.host("work/windows.log"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "Window Select_PlotWindow");
  EXPECT_EQ(lines[2], "AB");
}

TEST_F(CommandLanguage, TraceSelectionLines) {
  struct Case {
    const char* text;
    int ok;
    TraceSelectionLines want;
    const char* message;
  } cases[] = {
      {"Plot 2\nY_Axis 3\n  v(out)", 1, {false, "", 2, 3, "v(out)"}, ""},
      {"plot 1\nDigital digital\nclk", 1, {false, "", 1, 4, "clk"}, ""},
      {"Search\nsearch forward level(1)", 1, {true, "search forward level(1)", 0, 0, ""}, ""},
      {"Plot 3\nY_Axis 1\nv(out)", 0, {}, "Invalid plot 'plot 3'"},
      {"Plot\nY_Axis 1\nv(out)", 0, {}, "Invalid plot 'plot'"},
      {"Plot 1\nY_Axis 5\nv(out)", 0, {}, "Invalid Y axis 'y_axis 5'"},
      {"Plot 1\nY_Axis\nv(out)", 0, {}, "Invalid Y axis 'y_axis'"},
  };
  for (const Case& c : cases) {
    CIpcTextSource source(c.text);
    g_playback.active = &source;
    TraceSelectionLines got;
    EXPECT_EQ(ReadTraceSelection(&got), c.ok) << c.text;
    EXPECT_STREQ(MessageBufferText(), c.message) << c.text;
    MessageBufferShow();
    if (!c.ok) continue;
    EXPECT_EQ(got.search, c.want.search) << c.text;
    EXPECT_EQ(got.searchLine, c.want.searchLine) << c.text;
    EXPECT_EQ(got.plot, c.want.plot) << c.text;
    EXPECT_EQ(got.axis, c.want.axis) << c.text;
    EXPECT_EQ(got.name, c.want.name) << c.text;
  }
  g_playback.active = nullptr;
}

TEST_F(CommandLanguage, PointAndPlotLines) {
  struct Case {
    const char* line;
    int ok;
    double x, y;
  } points[] = {{"1e-3, 2", 1, 1e-3, 2},  {"-4,5.5", 1, -4, 5.5}, {"1e-3 2", 0, 0, 0},
                {"7", 0, 0, 0},           {"inf, 1", 0, 0, 0},    {"x, y", 0, 0, 0}};
  for (const Case& c : points) {
    CIpcTextSource source(c.line);
    g_playback.active = &source;
    double x = -9, y = -9;
    EXPECT_EQ(ReadPointArgument(&x, &y), c.ok) << c.line;
    EXPECT_EQ(x, c.ok ? c.x : -9) << c.line;
    EXPECT_EQ(y, c.ok ? c.y : -9) << c.line;
  }
  // Two plots: 1 and 2 select, anything else selects nothing.
  const std::pair<const char*, int> plots[] = {{"1", 1}, {" 2", 2}, {"3", 0}, {"0", 0}, {"-1", 0}, {"two", 0}};
  for (const auto& [line, want] : plots) {
    CIpcTextSource source(line);
    g_playback.active = &source;
    int plot = 0;
    EXPECT_EQ(ReadPlotNumber(&plot), want ? 1 : 0) << line;
    EXPECT_EQ(plot, want) << line;
  }
  g_playback.active = nullptr;
  double x = 0, y = 0;
  EXPECT_EQ(ReadPointArgument(&x, &y), 0);  // no source: the mouse decides
}

TEST_F(CommandLanguage, TheLogsHeaderNamesVersionAndDate) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
  // The date as Python's time.asctime writes it, read just before and just
  // after the log is made (a second may pass between).
  const auto now = [] {
    std::string out;
    kstv::testing::RunCapture({"/usr/bin/python3", "-c", "import time; print(time.asctime())"}, &out);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  };
  const std::string before = now();
  ASSERT_EQ(StartCommandLog(dir.win("work/TRACE.LOG").c_str()), 1);  // the name as given
  const std::string after = now();
  CommandLogPrintf("View Fit\n");
  StopCommandLog();
  const std::vector<std::string> lines = kstv::testing::ReadLines(dir.host("work/TRACE.LOG"));
  ASSERT_EQ(lines.size(), 2u);
  const std::string head = "*Command file created by Zovad version 8.0 -- ";
  ASSERT_EQ(lines[0].rfind(head, 0), 0u) << lines[0];
  const std::string date = lines[0].substr(head.size());
  EXPECT_EQ(date.size(), 24u);
  EXPECT_TRUE(date == before || date == after) << date << " / " << before << " / " << after;
  EXPECT_EQ(lines[1], "View Fit");
  EXPECT_EQ(StartCommandLog(dir.win("work/no such folder/x.log").c_str()), 0);
  EXPECT_EQ(CommandLog(), nullptr);
}

TEST_F(CommandLanguage, LogAndRunCommandsFromTheMenu) {
  // Log Commands with the name "test": test.cmd, its first line the header;
  // Log Commands again closes it.
  td::CommonDialogAnswer named;
  named.files = {dir.win("work/test")};
  td::QueueCommonDialogAnswer(named);
  int checked = -1;
  EXPECT_EQ(CommandLanguageMenuState(kCmdLogCommands, &checked), 1);
  EXPECT_EQ(checked, 0);
  SendMessage(host.mainWindow, WM_COMMAND, kCmdLogCommands, 0);
  ASSERT_NE(CommandLog(), nullptr);
  EXPECT_EQ(CommandLanguageMenuState(kCmdLogCommands, &checked), 1);
  EXPECT_EQ(checked, 1);
  EXPECT_EQ(CommandLanguageMenuState(kCmdRunCommands, &checked), 1);
  EXPECT_EQ(checked, 0);
  EXPECT_EQ(CommandLanguageMenuState(kFit, &checked), 0);
  CommandLogPrintf("View Fit\n");

  // Run Commands cancelled: nothing of the question is recorded.
  td::CommonDialogAnswer cancel;
  cancel.ok = false;
  td::QueueCommonDialogAnswer(cancel);
  SendMessage(host.mainWindow, WM_COMMAND, kCmdRunCommands, 0);
  EXPECT_TRUE(g_commands.empty());
  EXPECT_NE(CommandLog(), nullptr);  // recording goes on

  // Run Commands with a file: its lines run, the question is not recorded;
  // the replayed lines would be recorded by the routines they run.
  dir.write("work/run.cmd", "view out\nfile log\n");
  td::CommonDialogAnswer run;
  run.files = {dir.win("work/run.cmd")};
  td::QueueCommonDialogAnswer(run);
  SendMessage(host.mainWindow, WM_COMMAND, kCmdRunCommands, 0);
  EXPECT_EQ(g_commands, (std::vector<WPARAM>{kOut}));  // "file log" from a file starts no log
  EXPECT_EQ(host.boxes, (std::vector<std::string>{"Warning!|Menu item, 'file log', found on line 2 does not exist"}));
  SendMessage(host.mainWindow, WM_COMMAND, kCmdLogCommands, 0);
  EXPECT_EQ(CommandLog(), nullptr);
  std::vector<std::string> lines = kstv::testing::ReadLines(dir.host("work/test.cmd"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("*Command file created by Zovad version 8.0 -- ", 0), 0u);
  EXPECT_EQ(lines[1], "View Fit");

  // While a file runs, Run Commands does nothing (it asks no question).
  CommandFile running(dir.win("work/run.cmd").c_str());
  g_playback.running = &running;
  EXPECT_EQ(CommandLanguageMenuState(kCmdRunCommands, &checked), 1);
  EXPECT_EQ(checked, 1);
  OnRunCommands();
  g_playback.running = nullptr;
  EXPECT_EQ(g_commands, (std::vector<WPARAM>{kOut}));

  // While a source plays the log question asks nothing and reads no line.
  CIpcTextSource source("view fit");
  g_playback.active = &source;
  CLogFileDlg question("Log File", "", kFilterCommandFiles, "cmd");
  EXPECT_EQ(question.Ask(), 0);
  char line[kCommandLineRoom];
  EXPECT_STREQ(ReadArgumentLine(line, sizeof line), "view fit");
  g_playback.active = nullptr;

  // A cancelled question leaves recording off.
  td::QueueCommonDialogAnswer(cancel);
  OnLogCommands();
  EXPECT_EQ(CommandLog(), nullptr);

  // A log that cannot be written leaves recording off without a word.
  td::CommonDialogAnswer bad;
  bad.files = {dir.win("work/no such folder/log")};
  td::QueueCommonDialogAnswer(bad);
  host.boxes.clear();
  OnLogCommands();
  EXPECT_EQ(CommandLog(), nullptr);
  EXPECT_TRUE(host.boxes.empty());
}

}  // namespace command_language_test
}  // namespace
