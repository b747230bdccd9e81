// The plot commands over plot windows held as records: trace selection by
// name from command texts (a command file and another program's text),
// its refusals, plot window letters, the view tools' log lines and the
// lines they leave for the next command, Window Close, and the command
// words of the toolbar switch. Expected boxes are the messages with the
// refused line lowered, as the command reads it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "parts/app/pt_menu.h"
#include "parts/commands/plot_commands.h"
#include "parts/commands/tests/plot_commands_fuzz.h"
#include "parts/model/trace_frame.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "plot/commands/command_file.h"
#include "plot/commands/text_out_file.h"
#include "plot/model/label_tool_state.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_mouse_state.h"

namespace plot_commands_test {

namespace td = kstv::testdriver;

struct FakeFrame : partsPlotFrame {
  HWND mainWindow() override { return nullptr; }
  device* currentPart() override { return nullptr; }
  int partWindowOpen() override { return partWindow; }
  int partWindowActive() override { return partActive; }
  void closePart() override { ++closed; }
  void enableToolbarCommand(UINT, bool) override {}
  int partWindow = 1, partActive = 0, closed = 0;
};

// Record windows whose letters are given by caption.
struct LetteredWindows : plotRecordWindows {
  int letter(int index) override {
    auto found = letters.find(caption(index));
    return found == letters.end() ? 0 : found->second;
  }
  std::map<std::string, int> letters;
};

void AddTrace(PlotAxis& axis, const char* label) {
  PlotTrace* t = TraceNew();
  t->label = PlotStrDup(label);
  axis.traces[axis.traceCount++] = t;
}

// A second plot on the current records.
void AddPlot(PlotWindowData& w) {
  g_plotCurrent.windowData = &w;
  w.plots[w.plotCount] = PlotCreate(new PlotAxis(nullptr), TraceNew(), kPlotAnalog, 1, 1, "", 0);
  ++w.plotCount;
}

// The index of the selected trace on plot 0's first axis, -1 for none.
int Selected(const PlotWindowData& w) {
  const PlotAxis& a = *w.plots[0]->yAxes[0];
  for (int k = 0; k < a.traceCount; ++k)
    if (a.traces[k] && a.traces[k]->selected) return k;
  return -1;
}

class PlotCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    td::ClearMessageBoxLog();
    useTracePlotWindows(&windows);
  }
  void TearDown() override {
    g_playback = PlaybackState{};
    g_labelTool = LabelToolState{};
    useTracePlotWindows(nullptr);
  }
  // One window "Q1 - caption" with one plot whose first axis holds labels.
  PlotWindowData& Open(const std::string& caption, const std::vector<const char*>& labels) {
    EXPECT_TRUE(windows.open(caption));
    PlotWindowData& w = *windows.records(0);
    g_plotCurrent.windowData = &w;
    for (const char* label : labels) AddTrace(*w.plots[0]->yAxes[0], label);
    return w;
  }
  // Plays text as a command file (fromFile) or as another program's text
  // into the command.
  template <typename Command>
  void Play(const char* text, bool fromFile, Command command) {
    CIpcTextSource source(text);
    g_playback.active = &source;
    g_playback.running = fromFile ? &source : nullptr;
    command();
    g_playback.active = nullptr;
    g_playback.running = nullptr;
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const std::string& box : td::MessageBoxLog()) texts.push_back(box);
    return texts;
  }
  bool BoxSays(const std::string& text) {
    for (const std::string& box : td::MessageBoxLog())
      if (box.find(text) != std::string::npos) return true;
    return false;
  }

  LetteredWindows windows;
  FakeFrame frame;
  partsPlotCommands commands{frame};
};

TEST_F(PlotCommands, TraceSelectFindsTheNameOrItsVoltageAndRefusesBadLines) {
  struct Case {
    const char* text;
    std::vector<const char*> labels;
    bool fromFile;
    int selected;         // on plot 0, axis 0; -1 none
    const char* message;  // a box's text, "" none
  };
  const Case cases[] = {
      {"Plot 1\nY_Axis 1\nic", {"IB", "IC"}, true, 1, ""},
      {"Plot 1\nY_Axis 1\n  ic", {"V(IC)"}, true, 0, ""},
      {"Plot 1\nY_Axis 1\nIC", {"v(ic)", "IC"}, true, 1, ""},  // the name itself before its voltage
      {"Plot 3\nY_Axis 1\nic", {"IC"}, true, -1, "Invalid plot 'plot 3'"},
      {"Plot\nY_Axis 1\nic", {"IC"}, true, -1, "Invalid plot 'plot'"},
      {"Plot 1\nY_Axis 4\nic", {"IC"}, true, -1, "Invalid Y axis 'y_axis 4'"},
      {"Plot 1\nY_Axis 2\nic", {"IC"}, true, -1, "Invalid Y axis 'y_axis 2'"},
      {"Plot 1\nY_Axis Digital\nic", {"IC"}, true, -1, "Invalid Y axis 'y_axis digital'"},
      {"Plot 1\nY_Axis 1\nie", {"IC"}, true, -1, "Trace 'ie' not found"},
      // Another program's text: the model editor's own traces take no
      // part, and a miss says nothing.
      {"Plot 1\nY_Axis 1\nie", {"IC"}, false, -1, ""},
      {"Plot 1\nY_Axis 1\nic", {"IC"}, false, -1, ""},
      {"Search\nic", {"IB", "IC"}, true, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    td::ClearMessageBoxLog();
    LetteredWindows fresh;
    useTracePlotWindows(&fresh);
    ASSERT_TRUE(fresh.open("Q1 - Forward Current"));
    PlotWindowData& w = *fresh.records(0);
    g_plotCurrent.windowData = &w;
    for (const char* label : c.labels) AddTrace(*w.plots[0]->yAxes[0], label);
    AddPlot(w);  // two plots: "Plot 3" names none
    g_plotCurrent.windowData = &w;
    Play(c.text, c.fromFile, [&] { commands.traceSelect(0); });
    EXPECT_EQ(Selected(w), c.selected);
    if (*c.message)
      EXPECT_TRUE(BoxSays(c.message));
    else
      EXPECT_TRUE(td::MessageBoxLog().empty());
    useTracePlotWindows(&windows);
  }
}

TEST_F(PlotCommands, SearchGoesOnToTheOtherWindowsAndMakesTheFindCurrent) {
  Open("Q1 - Beta", {"HFE"});
  Open("Q1 - Forward", {"IB"});  // in front
  Play("search\nhfe", true, [&] { commands.traceSelect(0); });
  EXPECT_EQ(windows.caption(0), "Q1 - Beta");
  EXPECT_EQ(g_plotCurrent.windowData, windows.records(0));
  EXPECT_EQ(Selected(*windows.records(0)), 0);
  // Found nowhere: the first window stays current, the miss is said.
  Play("search\nvce", true, [&] { commands.traceSelect(0); });
  EXPECT_EQ(g_plotCurrent.windowData, windows.records(0));
  EXPECT_TRUE(BoxSays("Trace 'vce' not found"));
}

TEST_F(PlotCommands, WindowLettersSelectAWindowAndAnUnknownCodeKeepsTheFirst) {
  Open("Q1 - A", {});
  Open("Q1 - B", {});
  Open("Q1 - ZZ", {});
  Open("Q1 - First", {});
  // zz = 26 * 26 + 26.
  windows.letters = {{"Q1 - A", 1}, {"Q1 - B", 2}, {"Q1 - ZZ", 702}, {"Q1 - First", 3}};
  Play("  B \n", true, [&] { commands.selectPlotWindow(); });
  EXPECT_EQ(windows.caption(0), "Q1 - B");
  Play("zz", true, [&] { commands.selectPlotWindow(); });
  EXPECT_EQ(windows.caption(0), "Q1 - ZZ");
  Play("ab", true, [&] { commands.selectPlotWindow(); });  // 28: no window
  EXPECT_EQ(windows.caption(0), "Q1 - ZZ");
  EXPECT_EQ(g_plotCurrent.windowData, windows.records(0));
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(PlotCommands, ViewPanRecordsTheWordThatPlaysItAndArmsTheTool) {
  kstv::testing::TestDir dir;
  const std::string path = dir.host("log.cmd");
  auto* log = new TextOutFile(path.c_str(), "t");
  g_playback.commandLog = log;
  Open("Q1 - Forward", {"IF"});
  HCURSOR cursor = nullptr;
  commands.view(7, cursor);
  EXPECT_EQ(g_labelTool.toolCode, kToolPan);
  commands.view(2, cursor);
  EXPECT_EQ(g_labelTool.toolCode, kToolViewIn);
  g_playback.commandLog = nullptr;
  log->Finish();
  delete log;
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string logged = text.str();
  EXPECT_NE(logged.find("View Pan_new_center\nView In\n"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("View Pan\n"), std::string::npos) << logged;
  // The word plays Pan again.
  int group = -1;
  for (int g = 0; kPartsMenuTable[g].word; ++g)
    if (std::string(kPartsMenuTable[g].word) == "view") group = g;
  ASSERT_GE(group, 0);
  UINT pan = 0, toolbar = 0;
  for (const MenuTableRow* r = kPartsMenuTable + kPartsMenuTable[group].items; r->word; ++r) {
    if (std::string(r->word) == "pan_new_center") pan = r->command;
    if (std::string(r->word) == "displaytoolbar") toolbar = r->command;
  }
  EXPECT_EQ(pan, 1287u);
  EXPECT_EQ(toolbar, 3073u);
}

// While a command file plays, a view command whose next line is no point
// (the click's own line follows the command's) leaves that line for the
// next command; nothing is zoomed.
TEST_F(PlotCommands, AViewCommandLeavesALineThatIsNoPointToTheNextCommand) {
  Open("Q1 - Forward", {"IF"});
  for (UINT item : {2u, 3u, 4u, 7u}) {
    CIpcTextSource source("View In\n");
    g_playback.active = &source;
    g_playback.running = &source;
    HCURSOR cursor = nullptr;
    commands.view(item, cursor);
    char line[kCommandLineRoom];
    ASSERT_NE(source.ReadLine(line, sizeof line), nullptr) << item;
    EXPECT_STREQ(line, "View In") << item;
    EXPECT_EQ(g_labelTool.toolCode, kToolNone) << item;
  }
}

TEST_F(PlotCommands, WindowCloseEmptiesTheActivePlotWindowOrClosesThePart) {
  PlotWindowData& w = Open("Q1 - Forward", {"IF", "IF2"});
  AddPlot(w);
  frame.partActive = 1;
  commands.windowClose();
  EXPECT_EQ(frame.closed, 1);
  EXPECT_EQ(w.plotCount, 2);
  frame.partActive = 0;
  commands.windowClose();
  EXPECT_EQ(frame.closed, 1);
  EXPECT_EQ(w.plotCount, 0);
  EXPECT_EQ(w.plots[0], nullptr);
  EXPECT_EQ(w.plots[1], nullptr);
  // Emptied: the commands on it do nothing.
  commands.windowClose();
  HCURSOR cursor = nullptr;
  commands.view(1, cursor);
  frame.partWindow = 0;
  commands.windowClose();
  EXPECT_EQ(frame.closed, 1);
}

}  // namespace plot_commands_test

namespace plot_commands_test {

// Unknown words, a line past 1,000 characters, missing lines and binary
// bytes played into the plot commands: nothing is left playing, no more
// than one trace is selected, the windows keep their plots or are emptied.
TEST(PlotCommandsFuzz, CommandTextCorpusReplays) {
  kstv::testing::ReplayFuzzCorpus("parts/commands/tests/plot_commands_corpus", 8, PlotCommandsFuzzOne);
}

}  // namespace plot_commands_test
