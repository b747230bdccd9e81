// Command logs, command files and the display-state block, driven through a
// frame double whose interpreter takes every line of the source it is
// given (and, as the program's dispatcher does, writes command lines into
// the log). File dialogs are answered by the test driver. The log's time
// is checked against Python's time.ctime of the fixed clock; the display
// block's numbers are EngToText's 13-digit texts worked by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/clock.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "plot/commands/command_file.h"
#include "plot/model/plot_records.h"
#include "tivak/app/tv_menu.h"
#include "tivak/commands/command_files.h"
#include "tivak/model/stim_library.h"
#include "tivak/model/stim_object.h"
#include "tivak/view/stim_document.h"
#include "winlayer/wl_menu.h"
#include "zovad/commands/command_language.h"

namespace {

using namespace kstv::testdriver;

// The interpreter double: every line of the source, in order, with what the
// playback state was while it ran. Lines that name a command ("File ...")
// are logged as the dispatcher logs them.
class FrameDouble : public tvCommandFileFrame {
 public:
  HWND mainWindow() override { return nullptr; }
  wlMenu* menu() override { return &menuBar; }
  void refreshMenus() override { ++refreshes; }
  int play(CommandSource& source) override {
    ++plays;
    runningSeen = g_playback.running == &source;
    activeSeen = g_playback.active == &source;
    logSeen = g_playback.commandLog != nullptr;
    char line[kCommandLineRoom];
    while (source.ReadLine(line, sizeof line)) {
      lines.push_back(line);
      if (std::string(line).rfind("File ", 0) == 0) CommandLogPrintf("%s\n", line);
      if (onLine) onLine(line);
    }
    return answer;
  }

  wlMenu menuBar{"NOSUCHMENU"};
  wlMenuItem table[2] = {{4096, 6, kMenuItemEnabled}, {0, 0, 0}};
  std::vector<std::string> lines;
  std::function<void(const std::string&)> onLine;
  int plays = 0, refreshes = 0, answer = 0;
  bool runningSeen = false, activeSeen = false, logSeen = false;
};

class CommandFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame.menuBar.applyItemTable(frame.table);
    useCommandFileFrame(&frame);
    ClearDialogScripts();
    ClearMessageBoxLog();
  }
  void TearDown() override {
    closeCommandLog();
    useCommandFileFrame(nullptr);
    ClearDialogScripts();
    KernelClearFakeTime();
  }
  void Answer(const std::string& path, bool ok = true) {
    CommonDialogAnswer answer;
    answer.ok = ok;
    if (ok) answer.files = {path};
    QueueCommonDialogAnswer(answer);
  }
  bool Checked() { return frame.menuBar.itemFlags(4096, 6, kMenuItemChecked) != 0; }
  // Python's time.ctime of the fixed second: the log's title time.
  static std::string PythonCtime(long second) {
    std::string when;
    EXPECT_EQ(kstv::testing::RunCapture(
                  {"/usr/bin/python3", "-c", "import time; print(time.ctime(" + std::to_string(second) + "))"}, &when),
              0);
    while (!when.empty() && when.back() == '\n') when.pop_back();
    EXPECT_EQ(when.size(), 24u) << when;
    return when;
  }

  kstv::testing::TestDir dir;
  FrameDouble frame;
};

TEST_F(CommandFilesTest, LogCommandsTwiceRecordsTheTitleAndTheLinesBetween) {
  KernelSetFakeTime(1700000000);
  Answer(dir.win("work/trace"));
  cmdLogCommands();
  ASSERT_NE(g_playback.commandLog, nullptr);
  EXPECT_TRUE(Checked());
  CommandLogPrintf("File New\nOK\n");
  cmdLogCommands();  // the second time stops it
  EXPECT_EQ(g_playback.commandLog, nullptr);
  EXPECT_FALSE(Checked());
  // A name without extension took ".cmd".
  ASSERT_TRUE(dir.exists("work/trace.cmd"));
  EXPECT_EQ(dir.read("work/trace.cmd"),
            "*Command file created by Stimulus Editor version 8.0 -- " + PythonCtime(1700000000) + "\nFile New\nOK\n");
}

TEST_F(CommandFilesTest, ALogNameKeepsItsOwnExtensionAndAnUnwritableOneLeavesRecordingOff) {
  Answer(dir.win("work/keep.txt"));
  cmdLogCommands();
  EXPECT_TRUE(Checked());
  closeCommandLog();
  EXPECT_TRUE(dir.exists("work/keep.txt"));
  EXPECT_FALSE(dir.exists("work/keep.txt.cmd"));

  EXPECT_FALSE(openCommandLog(dir.win("work/no/such/folder/x.cmd").c_str()));
  EXPECT_EQ(g_playback.commandLog, nullptr);
  EXPECT_FALSE(Checked());
  EXPECT_TRUE(MessageBoxLog().empty()) << MessageBoxLog().front();

  Answer("", false);  // Cancel
  cmdLogCommands();
  EXPECT_EQ(g_playback.commandLog, nullptr);
}

// Run Commands sets the log aside (nothing of the dialog or the file is
// recorded); the start-up command file runs with the log open, so what it
// does is recorded.
TEST_F(CommandFilesTest, RunCommandsLeavesTheLogAloneAndTheStartupFileIsRecorded) {
  dir.write("work/run.cmd", "* a comment\nFile New\nOK\n\n   File Close\nOK\n");
  ASSERT_TRUE(openCommandLog(dir.win("work/rec.log").c_str()));
  Answer(dir.win("work/run.cmd"));
  cmdRunCommands();
  EXPECT_EQ(frame.lines, (std::vector<std::string>{"File New", "OK", "File Close", "OK"}));
  EXPECT_TRUE(frame.runningSeen);
  EXPECT_TRUE(frame.activeSeen);
  EXPECT_FALSE(frame.logSeen);
  EXPECT_EQ(g_playback.running, nullptr);
  EXPECT_EQ(g_playback.active, nullptr);
  ASSERT_NE(g_playback.commandLog, nullptr);

  frame.lines.clear();
  EXPECT_EQ(runCommandFile(dir.win("work/run.cmd").c_str()), 0);
  EXPECT_TRUE(frame.logSeen);
  closeCommandLog();
  const std::string log = dir.read("work/rec.log");
  EXPECT_EQ(log.substr(log.find('\n') + 1), "File New\nFile Close\n");
}

TEST_F(CommandFilesTest, RunCommandsWhileAFileRunsDoesNothing) {
  dir.write("work/inner.cmd", "File New\nOK\n");
  dir.write("work/outer.cmd", "File Run_Commands\n");
  // The file's own Run Commands line runs the command again: it does nothing
  // (not even its dialog: the queued answer stays for later).
  frame.onLine = [](const std::string& line) {
    if (line == "File Run_Commands") cmdRunCommands();
  };
  Answer(dir.win("work/inner.cmd"));
  EXPECT_EQ(runCommandFile(dir.win("work/outer.cmd").c_str()), 0);
  EXPECT_EQ(frame.plays, 1);
  EXPECT_EQ(frame.lines, std::vector<std::string>{"File Run_Commands"});
  frame.onLine = nullptr;
  cmdRunCommands();
  EXPECT_EQ(frame.plays, 2);
  EXPECT_EQ(frame.lines.back(), "OK");
}

TEST_F(CommandFilesTest, AFileThatCannotBeOpenedRunsNothingAndWithoutAFrameItIsSaid) {
  frame.answer = 0;
  EXPECT_EQ(runCommandFile(dir.win("work/missing.cmd").c_str()), 0);
  EXPECT_TRUE(frame.lines.empty());
  useCommandFileFrame(nullptr);
  dir.write("work/one.cmd", "File New\n");
  EXPECT_EQ(runCommandFile(dir.win("work/one.cmd").c_str()), -1);
  ASSERT_EQ(MessageBoxLog().size(), 1u);
  EXPECT_NE(MessageBoxLog()[0].find("The Stimulus Editor window is not open: the command file '" +
                                    dir.win("work/one.cmd") + "' was not run."),
            std::string::npos)
      << MessageBoxLog()[0];
  EXPECT_EQ(g_playback.running, nullptr);
}

// The block's lines, worked by hand from the axes below: EngToText with 13
// digits scales to a suffix letter and keeps 13 significant digits (12
// decimals below 9.5, 11 from there), zeros included; 0 is "0".
TEST_F(CommandFilesTest, TheDisplayBlockIsTheCurrentPlotsRowsAndAxisSettings) {
  PlotAxis x(nullptr), y(nullptr);
  x.unit = 'x';  // the x axis is written in seconds whatever its letter
  x.worldStart = 0;
  x.worldEnd = 1e-6;
  y.worldStart = -0.9;
  y.worldEnd = 1.9;
  y.unit = 'V';
  struct Case {
    const char* what;
    bool analog, userX, manual;
    std::vector<std::pair<std::string, std::string>> axis;
  };
  const std::vector<Case> cases = {
      {"digital only, automatic universe", false, false, false,
       {{"Xrange", "0s 1.000000000000us"},
        {"XminRes", "1.000000000000ns"},
        {"YminRes", "1.000000000000n"}}},
      {"analog, user x range, manual universe", true, true, true,
       {{"Xrange", "2.000000000000us 5.000000000000us"},
        {"Yrange", "-900.00000000000mV 1.900000000000V"},
        {"Xuniverse", "10.00000000000us"},
        {"Yuniverse", "-2.000000000000V 3.000000000000V"},
        {"XminRes", "1.000000000000ns"},
        {"YminRes", "1.000000000000nV"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    x.userMin = c.userX ? 2e-6 : 0;
    x.userMax = c.userX ? 5e-6 : 0;
    tvPlotDisplay plot;
    plot.digitalRows = {"CLK", "BUS"};
    if (c.analog) plot.analogRows = {"V1"};
    plot.xAxis = &x;
    plot.yAxis = c.analog ? &y : nullptr;
    plot.autoUniverse = !c.manual;
    plot.xUniverseEnd = 1e-5;
    plot.yUniverseLow = -2;
    plot.yUniverseHigh = 3;
    plot.xMinResolution = 1e-9;
    plot.yMinResolution = 1e-9;
    const stimDisplayState state = displayStateOf(plot);
    ASSERT_EQ(state.shown.size(), c.analog ? 3u : 2u);
    EXPECT_EQ(state.shown[0].name, "CLK");
    EXPECT_TRUE(state.shown[1].digital);
    if (c.analog) EXPECT_FALSE(state.shown[2].digital);
    EXPECT_EQ(state.axis, c.axis);
    // After Xrange and, with analog rows, Yrange.
    EXPECT_EQ(state.universe, c.manual ? "ManualUniverse" : "AutoUniverse");
    EXPECT_EQ(state.universeAt, c.analog ? 2u : 1u);
  }
}

// Saved, the block is written as the lines the open replays: the stimuli as
// Stimulus Get lists (a list cut before it reaches 1000 characters), then
// the axis settings; opened again, those lines run with the log set aside,
// the current source comes back and the library is unmodified.
TEST_F(CommandFilesTest, ASavedBlockReplaysWithoutLoggingAndRestoresTheSource) {
  PlotAxis x(nullptr);
  x.worldStart = 0;
  x.worldEnd = 1e-6;
  tvPlotDisplay plot;
  // 120 names of 10 characters: each item " NAMEnnnnnn Digital" is 19
  // characters, so 52 items fit a list line (2 + 52 * 19 = 990 < 1000).
  for (int i = 0; i < 120; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "NAME%06d", i);
    plot.digitalRows.push_back(name);
  }
  plot.xAxis = &x;
  plot.xMinResolution = plot.yMinResolution = 1e-9;
  {
    KernelSetFakeTime(1700000000);
    stimLibrary library;
    WriteDisplayState(library, plot);
    ASSERT_EQ(library.save(dir.win("work/shown.stl").c_str()), 0);
    // The header's date is the suite clock's (Python's ctime of it).
    const std::string saved = dir.read("work/shown.stl");
    EXPECT_EQ(saved.substr(0, saved.find('\r')),
              "* " + dir.win("work/shown.stl") + " written on " + PythonCtime(1700000000));
  }
  stimLibrary library;
  ASSERT_EQ(library.read(dir.win("work/shown.stl").c_str()), 0);
  library.setModified(true);
  // Read back as the batch tool does, the block is the one written, in its
  // order, so the tool writes it again byte for byte.
  const stimDisplayState written = displayStateOf(plot), read = library.readDisplayState();
  ASSERT_EQ(read.shown.size(), written.shown.size());
  EXPECT_EQ(read.shown.back().name, written.shown.back().name);
  EXPECT_EQ(read.axis, written.axis);
  EXPECT_EQ(read.universe, written.universe);
  EXPECT_EQ(read.universeAt, written.universeAt);

  ASSERT_TRUE(openCommandLog(dir.win("work/rec.log").c_str()));
  dir.write("work/outer.cmd", "File Open\n");
  CommandFile outer(dir.win("work/outer.cmd").c_str());
  g_playback.active = &outer;
  const int answer = runDisplayCommands(library);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(g_playback.active, &outer);
  EXPECT_EQ(g_playback.running, nullptr);
  g_playback.active = nullptr;
  EXPECT_FALSE(library.modified());
  EXPECT_FALSE(frame.logSeen);
  EXPECT_TRUE(frame.runningSeen);

  std::vector<std::string> expected;
  for (int first : {0, 52, 104}) {
    expected.push_back("Stimulus Get");
    std::string list;
    for (int i = first; i < first + 52 && i < 120; ++i) list += " " + plot.digitalRows[i] + " Digital";
    EXPECT_LT(list.size() + 2, 1000u);
    // The reader drops a line's leading blanks.
    expected.push_back(list.substr(1));
    expected.push_back("Ok");
  }
  for (const char* line : {"Plot Axis_Settings", "Xrange 0s 1.000000000000us", "AutoUniverse",
                           "XminRes 1.000000000000ns", "YminRes 1.000000000000n", "Ok"})
    expected.push_back(line);
  EXPECT_EQ(frame.lines, expected);
  closeCommandLog();
  const std::string log = dir.read("work/rec.log");
  EXPECT_EQ(log.find('\n') + 1, log.size()) << log;
  // The temporary command file is gone.
  std::string listing;
  kstv::testing::RunCapture({"/bin/ls", "-A", dir.host("tmp")}, &listing);
  EXPECT_EQ(listing, "");
}

// A block from elsewhere: a 1,500-character line is read to its end and
// skipped with the library's warning, and a block cut short plays what it
// has (the commands that read on then meet the end of their source).
TEST_F(CommandFilesTest, AnOverlongLineIsSkippedAndACutBlockPlaysWhatItHas) {
  const std::string longLine = ";!" + std::string(1500, 'A') + " Digital";
  dir.write("work/cut.stl", "* from elsewhere\n;!Stimulus Get\n" + longLine +
                                "\n;!Ok\n;!Plot Axis_Settings\n;!Xrange 0s 1us\n.STIMULUS V1 PULSE 0 1\n");
  stimLibrary library;
  ASSERT_EQ(library.read(dir.win("work/cut.stl").c_str()), 0);
  EXPECT_EQ(runDisplayCommands(library), 0);
  EXPECT_EQ(frame.lines, (std::vector<std::string>{"Stimulus Get", "Ok", "Plot Axis_Settings", "Xrange 0s 1us"}));
  ASSERT_EQ(MessageBoxLog().size(), 1u);
  EXPECT_NE(MessageBoxLog()[0].find("Line 3: the display-state line 'AAAA"), std::string::npos) << MessageBoxLog()[0];
}

// From a window: the current plot's rows (empty slots passed over), its
// axes and limits; the first y axis only with analog rows. A window
// without records gives no block.
TEST_F(CommandFilesTest, AWindowsBlockComesFromItsCurrentPlot) {
  dir.write("work/two.stl", ".STIMULUS B1 STIM (8, 44) ;! Hex\n+ 0s 1F\n.STIMULUS V1 PULSE 0 1\n");
  auto library = std::make_shared<stimLibrary>();
  ASSERT_EQ(library->read(dir.win("work/two.stl").c_str()), 0);
  stimBase* bus = library->findStimulus("B1", kStimLiveFlags);
  stimBase* pulse = library->findStimulus("V1", kStimLiveFlags);
  ASSERT_TRUE(bus && pulse);

  stimWindowState state;
  state.setLibrary(library);
  WriteDisplayState(state);
  EXPECT_TRUE(library->m_display.empty());

  PlotWindowData records;
  PlotAxis x(nullptr), y(nullptr);
  x.worldEnd = 1e-6;
  y.worldStart = -0.9;
  y.worldEnd = 1.9;
  Plot second{};
  second.xAxis = &x;
  second.yAxes[0] = &y;
  second.yAxisCount = 1;
  records.plots[1] = &second;
  records.currentPlot = 1;
  state.records = &records;
  stimPlotState& rows = state.plot(1);
  rows.allocateTables();
  rows.digital[2].stimulus = bus;
  rows.limits.autoUniverse = 0;
  rows.limits.xUniverseMax = 1e-5;
  rows.limits.yUniverseMin = -2;
  rows.limits.yUniverseMax = 3;

  tvPlotDisplay display = displayOfCurrentPlot(state);
  EXPECT_EQ(display.digitalRows, std::vector<std::string>{"B1"});
  EXPECT_TRUE(display.analogRows.empty());
  EXPECT_EQ(display.xAxis, &x);
  EXPECT_EQ(display.yAxis, nullptr);
  EXPECT_FALSE(display.autoUniverse);
  EXPECT_EQ(display.xUniverseEnd, 1e-5);

  rows.analog[4] = pulse;
  display = displayOfCurrentPlot(state);
  EXPECT_EQ(display.analogRows, std::vector<std::string>{"V1"});
  EXPECT_EQ(display.yAxis, &y);
  EXPECT_EQ(display.yUniverseLow, -2);
  EXPECT_EQ(display.yUniverseHigh, 3);
  WriteDisplayState(state);
  ASSERT_EQ(library->m_display.shown.size(), 2u);
  EXPECT_EQ(library->m_display.shown[1].name, "V1");
  EXPECT_FALSE(library->m_display.axis.empty());
  state.records = nullptr;
  records.plots[1] = nullptr;
}

TEST_F(CommandFilesTest, ALibraryWithoutABlockRunsNothing) {
  dir.write("work/plain.stl", ".STIMULUS V1 PULSE 0 1\n");
  stimLibrary library;
  ASSERT_EQ(library.read(dir.win("work/plain.stl").c_str()), 0);
  EXPECT_EQ(runDisplayCommands(library), 0);
  EXPECT_EQ(frame.plays, 0);
}

// Through the program's menu: Log Commands and Run Commands are its
// handlers, enabled from the start, and a command file's lines run them as
// menu choices in any letter case: Log Commands replays its dialog's name
// and answer; Run Commands inside a running file does nothing.
TEST(MenuCommandFiles, TheMenusInterpreterRunsLogAndRunCommands) {
  kstv::testing::TestDir dir;
  ClearMessageBoxLog();
  tvMenu menu;
  menu.applyStartState(false, false);
  {
    tvMenuCommandFiles files(menu);
    EXPECT_EQ(commandFileFrame(), &files);
    EXPECT_TRUE(menu.itemEnabled(kTvFileLogCommands));
    EXPECT_TRUE(menu.itemEnabled(kTvFileRunCommands));
    dir.write("work/start.cmd", "FILE LOG_COMMANDS\n" + dir.win("work/rec") + "\nOK\nfile run_commands\n");
    EXPECT_EQ(runCommandFile(dir.win("work/start.cmd").c_str()), 0);
    EXPECT_TRUE(MessageBoxLog().empty()) << MessageBoxLog().front();
    ASSERT_NE(g_playback.commandLog, nullptr);
    EXPECT_NE(menu.itemFlags(4096, 6, kMenuItemChecked), 0u);
    menu.dispatchCommand(kTvFileLogCommands);  // stops it
    EXPECT_EQ(g_playback.commandLog, nullptr);
    EXPECT_EQ(menu.itemFlags(4096, 6, kMenuItemChecked), 0u);
    ASSERT_TRUE(dir.exists("work/rec.cmd"));
    const std::string log = dir.read("work/rec.cmd");
    EXPECT_EQ(log.find('\n') + 1, log.size()) << log;
  }
  EXPECT_EQ(commandFileFrame(), nullptr);
  EXPECT_FALSE(menu.hasHandler(kTvFileLogCommands));
}

// Run Commands sets the log aside; a log its file starts is not lost: it
// goes on when none was set aside, else it is closed whole and the one set
// aside goes on.
TEST(MenuCommandFiles, ALogARunCommandsFileStartsIsKeptOrClosedNeverLost) {
  kstv::testing::TestDir dir;
  ClearMessageBoxLog();
  ClearDialogScripts();
  tvMenu menu;
  menu.applyStartState(false, false);
  tvMenuCommandFiles files(menu);
  dir.write("work/log.cmd", "File Log_Commands\n" + dir.win("work/inner.cmd") + "\nOK\n");
  CommonDialogAnswer answer;
  answer.files = {dir.win("work/log.cmd")};
  QueueCommonDialogAnswer(answer);
  menu.dispatchCommand(kTvFileRunCommands);
  ASSERT_NE(g_playback.commandLog, nullptr);
  EXPECT_NE(menu.itemFlags(4096, 6, kMenuItemChecked), 0u);
  closeCommandLog();
  EXPECT_TRUE(dir.exists("work/inner.cmd"));

  ASSERT_TRUE(openCommandLog(dir.win("work/outer.log").c_str()));
  TextOutFile* const outer = g_playback.commandLog;
  dir.write("work/log.cmd", "File Log_Commands\n" + dir.win("work/second.cmd") + "\nOK\n");
  QueueCommonDialogAnswer(answer);
  menu.dispatchCommand(kTvFileRunCommands);
  EXPECT_EQ(g_playback.commandLog, outer);
  EXPECT_NE(menu.itemFlags(4096, 6, kMenuItemChecked), 0u);
  const std::string second = dir.read("work/second.cmd");
  EXPECT_EQ(second.rfind("*Command file created by Stimulus Editor version 8.0 -- ", 0), 0u) << second;
  closeCommandLog();
  EXPECT_TRUE(MessageBoxLog().empty()) << MessageBoxLog().front();
}

}  // namespace
