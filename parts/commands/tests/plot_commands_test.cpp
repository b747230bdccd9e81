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
#include <utility>
#include <vector>

#include "parts/app/pt_menu.h"
#include "parts/commands/plot_commands.h"
#include "parts/commands/tests/plot_commands_fuzz.h"
#include "parts/commands/tests/support/plot_command_doubles.h"
#include "parts/model/device.h"
#include "parts/model/spec.h"
#include "parts/model/trace_frame.h"
#include "parts/view/parts_plot_host.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/controls/controls.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"
#include "platform/window/testdriver.h"
#include "plot/commands/command_file.h"
#include "plot/commands/text_out_file.h"
#include "plot/model/plot_host.h"
#include "plot/model/label_tool_state.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_mouse_state.h"
#include "winlayer/wl_menu.h"

namespace plot_commands_test {

namespace td = kstv::testdriver;

using FakeFrame = plotcommandtest::FrameDouble;
using MenuHost = plotcommandtest::MenuHostDouble;

// One curve "Forward" whose trace has the family values 1, 2, 3; the
// redraws it is asked for are counted.
struct CountingSpec : spec {
  CountingSpec(const specCurve* c, const specTrace* t) : spec(c, t, 1) {}
  int getTraceData(const char* title) override {
    redrawn.push_back(title ? title : "(null)");
    return 0;
  }
  std::vector<std::string> redrawn;
};
struct OneCurvePart : device {
  OneCurvePart() : device("D1") {
    static specCurve curve{};
    curve.label = "IF";
    curve.title = "Forward";
    curve.entryKind = 2;
    static specTrace trace{};
    trace.title = "Forward";
    trace.yLabel = "IF";
    trace.valueCount = 3;
    trace.values[0] = 1, trace.values[1] = 2, trace.values[2] = 3;
    specs = counting = new CountingSpec(&curve, &trace);
  }
  int editSpec(int) override { return 2; }
  int extract() override { return 0; }
  CountingSpec* counting;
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

  // The command log's text while body runs.
  template <typename Body>
  std::string Logged(Body body) {
    kstv::testing::TestDir dir;
    const std::string path = dir.host("log.cmd");
    auto* log = new TextOutFile(path.c_str(), "t");
    g_playback.commandLog = log;
    body();
    g_playback.commandLog = nullptr;
    log->Finish();
    delete log;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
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
    short link = 0;       // the traces' marker: non-zero for another program's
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
      // ... but a trace it added, whatever its marker's value, does.
      {"Plot 1\nY_Axis 1\nic", {"IB", "IC"}, false, 1, "", 2},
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
    for (int k = 0; k < w.plots[0]->yAxes[0]->traceCount; ++k) w.plots[0]->yAxes[0]->traces[k]->linkFlag = c.link;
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

// The lines of a command file through the command words and the
// dispatcher: Trace Select reads the three lines after it, and the next
// command runs after them.
TEST_F(PlotCommands, ACommandFileSelectsThroughTheCommandWords) {
  PlotWindowData& w = Open("Q1 - Forward", {"IB", "V(IC)"});
  MenuHost host;
  ptMenu menu(host);
  commands.registerWith(menu);
  plotcommandtest::DispatchingWindow window(menu);
  ASSERT_NE(window.handle(), nullptr);
  Play("Trace Select\nPlot 1\nY_Axis 1\nic\nTrace Select\nPlot 3\nY_Axis 1\nib\n", true,
       [&] { g_playback.active->Play(kPartsMenuTable); });
  EXPECT_EQ(Selected(w), 1);
  EXPECT_TRUE(BoxSays("Invalid plot 'plot 3'"));
  partsPlotCommands::unregisterFrom(menu);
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
  // Without any plot window both forms return without a word.
  td::ClearMessageBoxLog();
  plotRecordWindows none;
  useTracePlotWindows(&none);
  g_plotCurrent.windowData = nullptr;
  Play("search\nhfe", true, [&] { commands.traceSelect(0); });
  Play("Plot 1\nY_Axis 1\nhfe", true, [&] { commands.traceSelect(0); });
  EXPECT_TRUE(td::MessageBoxLog().empty());
  useTracePlotWindows(&windows);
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
  Open("Q1 - Forward", {"IF"});
  const std::string logged = Logged([&] {
    HCURSOR cursor = nullptr;
    commands.view(7, cursor);
    EXPECT_EQ(g_labelTool.toolCode, kToolPan);
    commands.view(2, cursor);
    EXPECT_EQ(g_labelTool.toolCode, kToolViewIn);
  });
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

// Every view command leaves its line, so that a recorded session goes back
// (Previous) and redraws as often on replay; Redraw, the dispatcher's,
// paints the active window again instead of saying it is not available.
TEST_F(PlotCommands, ViewFitPreviousAndRedrawAreLoggedAndRedrawPaintsTheWindow) {
  Open("Q1 - Forward", {"IF"});
  MenuHost host;
  ptMenu menu(host);
  commands.registerWith(menu);
  const std::string logged = Logged([&] {
    for (UINT command : {1281u, 1285u, 1286u}) menu.dispatchCommand(command);
  });
  partsPlotCommands::unregisterFrom(menu);
  EXPECT_NE(logged.find("View Fit\nView Previous\nView Redraw\n"), std::string::npos) << logged;
  EXPECT_EQ(windows.repaints(), 1);
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// The axis settings and the window arrangement run their dialogs: played
// from a command file, each reads its lines and records what it did. 1k
// and 10k are 1000 and 10000 (%g); the arrangement's client is none here,
// so only the records show.
TEST_F(PlotCommands, TheAxisSettingsAndArrangeCommandsRunTheirDialogs) {
  OneCurvePart part;
  frame.part = &part;
  PlotWindowData& w = Open("Q1 - Forward", {"IF"});
  MenuHost host;
  ptMenu menu(host);
  commands.registerWith(menu);
  const struct {
    UINT command;
    const char* played;
    const char* logged;
  } cases[] = {
      {1025, "Set Range\n1k 10k\nOK\n", "Plot X_Axis_Settings\nSet Range\n1000 10000\nOK\n"},
      {1026, "Set Range\n(1m,2m)\nOK\n", "Plot Y_Axis_Settings\nUse YAxis 0\nSet Range\n0.001 0.002\nOK\n"},
      {1794, "Tile_Horizontal\nOK\n", "Window Arrange\nTile_Horizontal\nOK\n"},
  };
  for (const auto& c : cases) {
    td::ClearMessageBoxLog();
    std::string logged;
    Play(c.played, true, [&] { logged = Logged([&] { menu.dispatchCommand(c.command); }); });
    EXPECT_EQ(logged.substr(logged.find('\n') + 1), c.logged) << c.command;
    EXPECT_TRUE(td::MessageBoxLog().empty()) << Boxes()[0];
  }
  EXPECT_EQ(w.plots[0]->xAxis->userMin, 1000);
  EXPECT_EQ(w.plots[0]->xAxis->userMax, 10000);
  EXPECT_EQ(part.specs->traces[0].xMax, 10000);
  EXPECT_EQ(w.plots[0]->yAxes[0]->rangeMode, kRangeManual);
  EXPECT_EQ(w.plots[0]->yAxes[0]->userMax, 0.002);
  EXPECT_EQ(part.modified, 1);
  partsPlotCommands::unregisterFrom(menu);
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

TEST_F(PlotCommands, EditCutRemovesTheSelectedFamilyValueOnly) {
  OneCurvePart part;
  frame.part = &part;
  specTrace& trace = part.specs->traces[0];
  PlotWindowData& w = Open("D1 - Forward", {"IF (T=1)", "IF (T=2)", "IF (T=3)"});
  // Nothing selected: nothing changes, nothing is drawn again.
  commands.traceDelete();
  EXPECT_EQ(trace.valueCount, 3);
  EXPECT_TRUE(part.counting->redrawn.empty());
  // The second selected: 1, 3 stay in order and the curve is drawn again.
  w.plots[0]->yAxes[0]->traces[1]->selected = 1;
  commands.traceDelete();
  EXPECT_EQ(trace.valueCount, 2);
  EXPECT_EQ(trace.values[0], 1);
  EXPECT_EQ(trace.values[1], 3);
  EXPECT_EQ(w.plots[0]->yAxes[0]->traces[1], nullptr);
  EXPECT_EQ(part.counting->redrawn, (std::vector<std::string>{"Forward"}));
  EXPECT_TRUE(td::MessageBoxLog().empty());
  // A window whose caption names no curve of the part.
  Open("D1 - Reverse", {"IR"});
  commands.traceDelete();
  EXPECT_TRUE(BoxSays("Cannot get Trace pointer"));
  EXPECT_EQ(trace.valueCount, 2);
}


bool Enabled(ptMenu& menu, UINT command) {
  return menu.itemFlags(command & 0xFF00u, command & 0xFFu, kMenuItemEnabled) != 0;
}

TEST_F(PlotCommands, PlotMenusFollowThePartWindowAndTheCurvesTraces) {
  OneCurvePart part;
  frame.part = &part;
  PlotWindowData& w = Open("D1 - Forward", {"IF (T=1)", "IF (T=2)", "IF (T=3)"});
  MenuHost host;
  ptMenu menu(host);
  commands.updatePlotMenus(menu);
  for (UINT command : {4100u, 769u, 1025u, 1026u, 1281u, 1282u, 1283u, 1284u, 1286u, 1287u})
    EXPECT_TRUE(Enabled(menu, command)) << command;
  EXPECT_FALSE(Enabled(menu, 1285));  // no earlier view to go back to
  EXPECT_FALSE(Enabled(menu, 513));   // no trace selected
  w.plots[0]->yAxes[0]->traces[2]->selected = 1;
  commands.updatePlotMenus(menu);
  EXPECT_TRUE(Enabled(menu, 513));
  // A full trace takes no more values.
  part.specs->traces[0].valueCount = kTraceFamilyCapacity;
  commands.updatePlotMenus(menu);
  EXPECT_FALSE(Enabled(menu, 769));
  EXPECT_TRUE(Enabled(menu, 1281));
  // While the part window is the active child every plot item is grey.
  frame.partActive = 1;
  commands.updatePlotMenus(menu);
  for (UINT command : {4100u, 769u, 1025u, 1026u, 1281u, 1285u, 1287u}) EXPECT_FALSE(Enabled(menu, command)) << command;
  // Edit Cut still follows the curve: ten values, one selected.
  EXPECT_TRUE(Enabled(menu, 513));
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

// Plot Display through the dispatcher: each selected spec line's plot is
// shown and logged with the letters of the window it went to (the windows
// here are lettered A and C by hand, so the letters show which window the
// line names); while a command file plays, the title comes from its next
// line, and an empty one is refused with a warning.
TEST_F(PlotCommands, PlotDisplayShowsTheSelectedSpecsAndLogsTheirWindows) {
  ASSERT_TRUE(InitStandardControls());
  HWND specs = CreateWindowEx(0, "ListBox", "", WS_OVERLAPPED | LBS_HASSTRINGS | LBS_EXTENDEDSEL, 0, 0, 200, 100,
                              nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(specs, nullptr);
  for (const char* line : {"Forward", "Capacitance", "Reverse"})
    SendMessage(specs, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
  SendMessage(specs, LB_SETSEL, TRUE, 0);
  SendMessage(specs, LB_SETSEL, TRUE, 2);
  frame.specs = specs;
  windows.letters = {{"D1 - Forward", 1}, {"D1 - Reverse", 3}};
  frame.shown = [this](const std::string& title) { windows.open("D1 - " + title); };
  MenuHost host;
  ptMenu menu(host);
  commands.registerWith(menu);
  const std::string logged = Logged([&] { menu.dispatchCommand(kCmdPlotDisplay); });
  EXPECT_EQ(frame.plotsShown, (std::vector<std::string>{"Forward", "Reverse"}));
  EXPECT_NE(logged.find("Plot Display\nForward\n* Window A\nPlot Display\nReverse\n* Window C\n"), std::string::npos)
      << logged;
  // Nothing selected: nothing shown.
  SendMessage(specs, LB_SETSEL, FALSE, -1);
  frame.plotsShown.clear();
  menu.dispatchCommand(kCmdPlotDisplay);
  EXPECT_TRUE(frame.plotsShown.empty());
  // Played: the line's title, trimmed; the selection is not looked at.
  SendMessage(specs, LB_SETSEL, TRUE, 1);
  Play(" \tReverse  \nView Fit\n", true, [&] { menu.dispatchCommand(kCmdPlotDisplay); });
  EXPECT_EQ(frame.plotsShown, (std::vector<std::string>{"Reverse"}));
  EXPECT_TRUE(td::MessageBoxLog().empty());
  {
    // The sources skip blank lines; one given back by a command before
    // reaches the plot display as it is.
    CIpcTextSource source("View Fit\n");
    source.PushBack(" \t");
    g_playback.active = &source;
    g_playback.running = &source;
    menu.dispatchCommand(kCmdPlotDisplay);
    g_playback.active = nullptr;
    g_playback.running = nullptr;
  }
  EXPECT_EQ(frame.plotsShown.size(), 1u);
  EXPECT_TRUE(BoxSays("Blank plot title in CreatePlot command")) << (Boxes().empty() ? "" : Boxes()[0]);
  partsPlotCommands::unregisterFrom(menu);
  DestroyWindow(specs);
}

// The plot's x values 1..n held as its x variable's data.
void SetXData(Plot& p, const std::vector<double>& xs) {
  auto* values = static_cast<double*>(PlotAlloc(sizeof(double) * xs.size()));
  std::copy(xs.begin(), xs.end(), values);
  TraceValuesRelease(p.xVariable->values);
  p.xVariable->values = values;
  p.xVariable->pointCount = static_cast<std::int32_t>(xs.size());
}

// The x switch through the dispatcher: a linear axis turns logarithmic
// when the range to test (user range in mode 2, the x data in mode 3, 1 to
// 1 otherwise) lies on one side of 0, else the message names the two ends
// and nothing changes or is logged; a logarithmic axis always turns
// linear. Expected texts are the message with the ends in %g.
TEST_F(PlotCommands, TheXSwitchTestsTheRangeOfTheAxisModeAndLogsTheNewScale) {
  PlotWindowData& w = Open("Q1 - Forward", {"IF"});
  Plot& p = *w.plots[0];
  ASSERT_NE(p.xAxis, nullptr);
  ASSERT_NE(p.xVariable, nullptr);
  MenuHost host;
  ptMenu menu(host);
  commands.registerWith(menu);
  struct Case {
    std::int16_t mode, log;
    double userMin, userMax;
    std::vector<double> data;
    int logAfter;
    const char* logged;
    const char* box;
  } cases[] = {
      {kRangeManual, 0, 1, 100, {}, 1, "Plot X_Axis_Settings\nLog\nOK\n", nullptr},
      {kRangeManual, 0, 0, 100, {}, 0, "", "Range values (0,100) include 0."},
      {kRangeManual, 0, -1, 5, {}, 0, "", "Range values (-1,5) include 0."},
      {kRangeManual, 0, -5, -1, {}, 1, "Plot X_Axis_Settings\nLog\nOK\n", nullptr},
      {kRangeAuto, 0, 0, 0, {1e-3, 2, 10}, 1, "Plot X_Axis_Settings\nLog\nOK\n", nullptr},
      {kRangeAuto, 0, 5, 9, {0, 2, 10}, 0, "", "Range values (0,10) include 0."},
      {kRangeNone, 0, -1, 1, {-3, 3}, 1, "Plot X_Axis_Settings\nLog\nOK\n", nullptr},
      {kRangeManual, 1, 0, 100, {}, 0, "Plot X_Axis_Settings\nLinear\nOK\n", nullptr},
  };
  for (const Case& c : cases) {
    td::ClearMessageBoxLog();
    p.xAxis->rangeMode = c.mode;
    p.xAxis->logScale = c.log;
    p.xAxis->userMin = c.userMin;
    p.xAxis->userMax = c.userMax;
    SetXData(p, c.data.empty() ? std::vector<double>{1, 2} : c.data);
    const int repaints = windows.repaints();
    const std::string logged = Logged([&] { menu.dispatchCommand(kCmdToggleXLog); });
    const std::string body = logged.substr(logged.find('\n') + 1);
    EXPECT_EQ(p.xAxis->logScale, c.logAfter) << c.userMin << " " << c.mode;
    EXPECT_EQ(body, c.logged) << c.userMin << " " << c.mode;
    EXPECT_EQ(windows.repaints() - repaints, c.box ? 0 : 1);
    if (c.box)
      EXPECT_TRUE(BoxSays(c.box)) << (Boxes().empty() ? "no box" : Boxes()[0]);
    else
      EXPECT_TRUE(td::MessageBoxLog().empty()) << Boxes()[0];
  }
  partsPlotCommands::unregisterFrom(menu);
}

// The y switch works on the current y axis through the engine's switch: a
// range holding 0 is refused with the engine's message (as the viewer's
// y switch says it), and nothing is logged. Each switch is recorded as the
// y axis dialog replays it, and the recorded lines played to that dialog
// switch the axis the same way.
TEST_F(PlotCommands, TheYSwitchTogglesTheCurrentYAxisUnlessItsRangeHoldsZero) {
  OneCurvePart part;
  frame.part = &part;
  PlotWindowData& w = Open("Q1 - Forward", {"IF"});
  PlotAxis& y = *w.plots[0]->yAxes[0];
  // The engine's messages reach the user through the program's plot host.
  PartsPlotHost plotHost;
  SetPlotHost(&plotHost);
  MenuHost host;
  ptMenu menu(host);
  commands.registerWith(menu);
  y.rangeMode = kRangeManual;
  y.userMin = 0;
  y.userMax = 2;
  std::string logged = Logged([&] { menu.dispatchCommand(kCmdToggleYLog); });
  EXPECT_EQ(y.logScale, 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Kestrava|Range value (0,2) includes 0"}));
  EXPECT_EQ(logged.find("Y_Axis"), std::string::npos) << logged;
  td::ClearMessageBoxLog();
  y.userMin = 0.5;
  logged = Logged([&] { menu.dispatchCommand(kCmdToggleYLog); });
  EXPECT_EQ(y.logScale, 1);
  const std::string toLog = logged.substr(logged.find('\n') + 1);
  EXPECT_EQ(toLog, "Plot Y_Axis_Settings\nUse YAxis 0\nLog\nOK\n");
  logged = Logged([&] { menu.dispatchCommand(kCmdToggleYLog); });
  EXPECT_EQ(y.logScale, 0);
  const std::string toLinear = logged.substr(logged.find('\n') + 1);
  EXPECT_EQ(toLinear, "Plot Y_Axis_Settings\nUse YAxis 0\nLinear\nOK\n");
  EXPECT_EQ(windows.repaints(), 2);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  // Played back: the dispatcher has read the command's own line.
  Play(toLog.substr(toLog.find('\n') + 1).c_str(), true, [&] { menu.dispatchCommand(kCmdPlotYAxis); });
  EXPECT_EQ(y.logScale, 1);
  Play(toLinear.substr(toLinear.find('\n') + 1).c_str(), true, [&] { menu.dispatchCommand(kCmdPlotYAxis); });
  EXPECT_EQ(y.logScale, 0);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << Boxes()[0];
  partsPlotCommands::unregisterFrom(menu);
}

// The x switch's record played to the x axis dialog switches the axis.
TEST_F(PlotCommands, TheXSwitchRecordReplaysThroughTheXAxisDialog) {
  OneCurvePart part;
  frame.part = &part;
  PlotWindowData& w = Open("Q1 - Forward", {"IF"});
  Plot& p = *w.plots[0];
  MenuHost host;
  ptMenu menu(host);
  commands.registerWith(menu);
  p.xAxis->rangeMode = kRangeManual;
  p.xAxis->userMin = 1;
  p.xAxis->userMax = 100;
  const std::string logged = Logged([&] { menu.dispatchCommand(kCmdToggleXLog); });
  ASSERT_EQ(p.xAxis->logScale, 1);
  p.xAxis->logScale = 0;
  const std::string body = logged.substr(logged.find('\n') + 1);
  Play(body.substr(body.find('\n') + 1).c_str(), true, [&] { menu.dispatchCommand(kCmdPlotXAxis); });
  EXPECT_EQ(p.xAxis->logScale, 1);
  EXPECT_EQ(part.specs->traces[0].xLog, 1);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << Boxes()[0];
  partsPlotCommands::unregisterFrom(menu);
  SetPlotHost(nullptr);
}

// Trace Add recorded while its dialog refused (no trace here) wrote
// "Cancel" after its line; played, the dialog refuses again and reads that
// word, so the next command is the one the file holds next. A line that is
// no answer and no value is left for the next command.
TEST_F(PlotCommands, AReplayedRefusedTraceAddReadsTheCancelItsRecordingWrote) {
  OneCurvePart part;
  frame.part = &part;
  MenuHost host;
  ptMenu menu(host);
  commands.registerWith(menu);
  Open("D1 - Reverse", {"IR"});  // no curve of the part: the dialog refuses
  for (const char* text : {"Cancel\nView Fit\n", "2.5\nOK\nView Fit\n", "View Fit\n"}) {
    td::ClearMessageBoxLog();
    CIpcTextSource source(text);
    g_playback.active = &source;
    g_playback.running = &source;
    const std::string logged = Logged([&] { menu.dispatchCommand(kCmdTraceAdd); });
    char line[kCommandLineRoom];
    ASSERT_NE(source.ReadLine(line, sizeof line), nullptr) << text;
    EXPECT_STREQ(line, "View Fit") << text;
    EXPECT_NE(logged.find("Trace Add\nCancel\n"), std::string::npos) << logged;
    EXPECT_EQ(part.specs->traces[0].valueCount, 3);
    g_playback.active = nullptr;
    g_playback.running = nullptr;
  }
  partsPlotCommands::unregisterFrom(menu);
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
