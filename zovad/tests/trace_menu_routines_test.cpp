// The Trace and Edit menu routines over a hand-made document: Trace Add
// played from a command file (a refused text opens the dialog again) and
// from another program's text (missing names reported, a conversion too
// long refused), the kinds the add-trace dialog disables, the selection of
// a trace by name, Modify_Object, Modify_Title, goal-function evaluation,
// Cut and Paste, Delete All and Undelete, each with the lines it records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "plot/commands/command_file.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_clipboard.h"
#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "zovad/commands/command_language.h"
#include "zovad/commands/edit_menu_routines.h"
#include "zovad/commands/trace_menu_routines.h"
#include "zovad/dialogs/add_trace_dialog.h"
#include "zovad/expression/goal_reader.h"
#include "zovad/tests/goal_fixture.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace trace_menu_routines_test {

using tracetest::HandColumn;
using tracetest::HandDocument;
using tracetest::HandSection;

// Warnings recorded as well, as "|text".
class BoxesHost : public tracetest::RecordingHost {
 public:
  void MessageBoxWarning(const char* text, HWND) override { boxes.push_back(std::string("|") + text); }
};

// The language's view of the program: one plot window of one plot.
class OnePlot : public CommandLanguageHost {
 public:
  OnePlot() { SetCommandLanguageHost(this); }
  ~OnePlot() override { SetCommandLanguageHost(nullptr); }
  bool ActivatePlotWindow(int number) override { return number == 1; }
  int PlotCount() override { return 1; }
};

// V(1), V(2), V(3) at x = 0..3 (values k * (1, 2, 3, 4)).
class TraceMenus : public ::testing::Test {
 protected:
  TraceMenus() : doc({tracetest::ThreeVoltageSection(1)}), plot(doc.doc) {}
  ~TraceMenus() override {
    g_playback.active = nullptr;
    g_playback.running = nullptr;
    StopCommandLog();
  }
  // Runs routine with lines playing, as a command file (fromFile) or as
  // another program's text, while recording: the lines recorded after the
  // log's title line.
  template <typename Routine>
  std::vector<std::string> Play(const std::string& lines, bool fromFile, Routine routine) {
    EXPECT_EQ(StartCommandLog(dir.win("rec.cmd").c_str()), 1);
    auto source = std::make_unique<CIpcTextSource>(lines.c_str());
    g_playback.active = source.get();
    g_playback.running = fromFile ? source.get() : nullptr;
    routine();
    g_playback.active = nullptr;
    g_playback.running = nullptr;
    StopCommandLog();
    const std::vector<std::string> read = kstv::testing::ReadLines(dir.host("rec.cmd"));
    return read.empty() ? read : std::vector<std::string>(read.begin() + 1, read.end());
  }
  std::vector<std::string> Texts(int axis = 0) const {
    std::vector<std::string> texts;
    const PlotAxis* a = plot.plot->yAxes[axis];
    for (int i = 0; a && i < a->traceCount; ++i) texts.push_back(a->traces[i]->text ? a->traces[i]->text : "");
    return texts;
  }

  kstv::testing::TestDir dir;
  BoxesHost host;
  OnePlot language;
  goaltest::ContextInSlot context;
  HandDocument doc;
  tracetest::TracePlot plot;
};

TEST_F(TraceMenus, TraceAddFromACommandFileTriesAgainAfterARefusal) {
  // The first text names a node the data does not hold: the trace layer
  // refuses it and the dialog plays again with the next lines.
  const std::vector<std::string> recorded = Play("V(9)\nOK\nV(1) V(2)\nOK\n", true, [] { OnTraceAdd(); });
  EXPECT_EQ(recorded, (std::vector<std::string>{"Trace Add", "V(9)", "OK", "V(1) V(2)", "OK"}));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"V(1)", "V(2)"}));
  EXPECT_FALSE(host.boxes.empty());  // the trace layer's refusal
  for (int i = 0; i < 2; ++i) EXPECT_EQ(plot.plot->yAxes[0]->traces[i]->linkFlag, 0);
}

// Shown to the user: a text the trace layer refuses opens the dialog again
// with that text; Cancel then adds nothing.
TEST_F(TraceMenus, TraceAddShownReopensWithTheRefusedText) {
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  std::vector<std::string> shown;
  kstv::testdriver::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, kAddTraceExpression, "V(9)");
    SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  kstv::testdriver::QueueDialogScript([&](HWND h) {
    char text[64];
    GetDlgItemText(h, kAddTraceExpression, text, sizeof text);
    shown.push_back(text);
    SendMessage(h, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(OnTraceAdd(), 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"V(9)"}));
  EXPECT_TRUE(Texts().empty());
  kstv::testdriver::ClearDialogScripts();
  DesktopReset();
}

TEST_F(TraceMenus, AReceivedTraceAddReportsNamesTheDataDoesNotHold) {
  const std::string one = "The following trace is invalid (does not exist in the .dat file):\n";
  const std::string several = "The following traces are invalid (do not exist in the .dat file):\n";
  const std::string tail = "\nand will not be displayed.";
  struct Case {
    const char* text;
    std::vector<std::string> added;
    std::string box;  // "" none
  } cases[] = {
      // Bare names are made voltages first.
      {"1 nine", {"V(1)"}, "Zovad|" + one + " V(nine)" + tail},
      {"nine ten", {}, "Zovad|" + several + " V(nine) V(ten)" + tail},
      {"2", {"V(2)"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    host.boxes.clear();
    const std::vector<std::string> before = Texts();
    Play(std::string(c.text) + "\nOK\n", false, [] { OnTraceAdd(); });
    std::vector<std::string> expected = before;
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(Texts(), expected);
    if (c.box.empty()) EXPECT_TRUE(host.boxes.empty());
    else EXPECT_EQ(host.boxes, (std::vector<std::string>{c.box}));
  }
  // Traces of another program's text are marked as such.
  for (int i = 0; i < plot.plot->yAxes[0]->traceCount; ++i) EXPECT_EQ(plot.plot->yAxes[0]->traces[i]->linkFlag, 1);
}

TEST_F(TraceMenus, AReceivedTextConvertedPast1999CharactersIsRefused) {
  // 499 one-letter names in 997 characters become 499 times "V(a)" with
  // blanks: 499 * 5 - 1 = 2494 characters, past the room of 1999.
  std::string text;
  for (int i = 0; i < 499; ++i) text += i ? " a" : "a";
  Play(text + "\nOK\n", false, [] { OnTraceAdd(); });
  EXPECT_TRUE(Texts().empty());
  ASSERT_FALSE(host.boxes.empty());
  EXPECT_NE(host.boxes.back().find("The converted trace expression would be longer than 1999 characters"),
            std::string::npos)
      << host.boxes.back();
}

TEST(TraceMenuKinds, TheAddTraceDialogDisablesKindsTheDataLacks) {
  tracetest::RecordingHost host;
  goaltest::ContextInSlot context;
  HandSection rich;
  rich.x = {0, 1};
  rich.columns = {{{"V(1)", "V(IN)"}, {1, 2}, {}}, {{"I(R1)"}, {1, 2}, {}}, {{"V(X1.N2)"}, {1, 2}, {}}};
  HandSection plain;
  plain.x = {0, 1};
  plain.columns = {{{"V(1)"}, {1, 2}, {}}};
  HandSection ac = plain;
  ac.analysis = 'A';
  ac.columns.push_back({{"NTOT(ONOISE)"}, {1, 2}, {0, 0}});
  ac.columns[0].im = {0, 0};
  // Worked from the rules: no digital sections 128, no performance
  // analysis 32, no AC noise 256; without currents 16, internal names 4
  // and aliases 2 as well.
  const struct {
    HandSection section;
    int voltages, currents, internal, aliases, disabled;
  } cases[] = {
      {rich, 2, 1, 1, 1, 128 | 32 | 256},
      {plain, 1, 0, 0, 0, 128 | 32 | 256 | 16 | 4 | 2},
      {ac, 1, 0, 0, 0, 128 | 32 | 16 | 4 | 2},
  };
  // The goal-function evaluation leaves out the digital kinds, and noise
  // only when the first section is no AC analysis (noise names or not).
  HandSection acQuiet = plain;
  acQuiet.analysis = 'A';
  acQuiet.columns[0].im = {0, 0};
  const struct {
    const HandSection* section;
    int disabled;
  } evaluation[] = {{&plain, 128 | 256}, {&ac, 128}, {&acQuiet, 128}};
  for (const auto& c : evaluation) {
    HandDocument doc({*c.section});
    tracetest::TracePlot plot(doc.doc);
    EXPECT_EQ(EvalGoalDisabledKinds(), c.disabled) << c.section->analysis;
  }
  for (const auto& c : cases) {
    HandDocument doc({c.section});
    tracetest::TracePlot plot(doc.doc);
    const OutputNameCounts n = CountOutputNames();
    EXPECT_EQ(n.voltages, c.voltages);
    EXPECT_EQ(n.currents, c.currents);
    EXPECT_EQ(n.internalAnalog, c.internal);
    EXPECT_EQ(n.aliasAnalog, c.aliases);
    EXPECT_EQ(TraceAddDisabledKinds(), c.disabled);
  }
  // On a performance-analysis plot digital traces are left out, and goal
  // functions are offered only once one is defined.
  HandDocument doc({plain});
  tracetest::TracePlot plot(doc.doc);
  plot.plot->xAxis->performance = 1;
  EXPECT_EQ(TraceAddDisabledKinds(), 128 | 32 | 256 | 16 | 4 | 2);
  int line = 0, replaced = 0;
  ASSERT_EQ(GoalFunctionsRead(nullptr, "", "peak(1) = y1 {1|sfmax!1}", &line, &replaced), 0);
  EXPECT_EQ(TraceAddDisabledKinds(), 128 | 256 | 16 | 4 | 2);
  plot.plot->xAxis->performance = 0;
  EXPECT_EQ(TraceAddDisabledKinds(), 128 | 32 | 256 | 16 | 4 | 2);
}

TEST_F(TraceMenus, TraceSelectFindsTracesByNameAndRecordsTheSelection) {
  Play("V(1) V(2)\nOK\n", true, [] { OnTraceAdd(); });
  host.boxes.clear();
  // A bare node name finds its voltage through the retry.
  EXPECT_EQ(Play("Plot 1\nY_Axis 1\n2\n", true, [] { OnTraceSelect(0); }),
            (std::vector<std::string>{"Trace Select", "Plot 1", "Y_Axis 1", "V(2)"}));
  EXPECT_EQ(plot.plot->yAxes[0]->traces[1]->selected, 1);
  EXPECT_EQ(plot.plot->yAxes[0]->traces[0]->selected, 0);
  // Search mode with Shift adds V(1) to the selection.
  EXPECT_EQ(Play("search\nV(1)\n", true, [] { OnTraceSelect(1); }),
            (std::vector<std::string>{"Trace Shift_Select", "Plot 1", "Y_Axis 1", "V(1)"}));
  EXPECT_EQ(plot.plot->yAxes[0]->traces[0]->selected, 1);
  EXPECT_EQ(plot.plot->yAxes[0]->traces[1]->selected, 1);
  EXPECT_TRUE(host.boxes.empty());
  Play("Plot 1\nY_Axis 1\nV(3)\n", true, [] { OnTraceSelect(0); });
  EXPECT_EQ(host.boxes, (std::vector<std::string>{"Zovad|Trace 'V(3)' not found"}));
  // Another program's text takes part only with its own traces.
  host.boxes.clear();
  EXPECT_EQ(Play("Plot 1\nY_Axis 1\nV(1)\n", false, [] { return OnTraceSelect(0); }),
            (std::vector<std::string>{}));
  EXPECT_TRUE(host.boxes.empty());
}

// A trace name is matched whole, by its part before a ";" and by its part
// before an "@": with the legend name "V(2)@1;second", "V(2)@1" finds it.
TEST_F(TraceMenus, SelectByNameComparesThePartsBeforeEachMarkApart) {
  Play("V(1) V(2)\nOK\n", true, [] { OnTraceAdd(); });
  PlotTrace* second = plot.plot->yAxes[0]->traces[1];
  second->label = PlotStrDup("V(2)@1;second");
  const struct {
    const char* name;
    int found, selected;  // selected: the index of the selected trace
  } cases[] = {
      {"V(2)@1", 1, 1},         // before the ";"
      {"V(2)@1;second", 1, 1},  // as it stands
      {"V(1)", 1, 0},
      {"V(2)@1;", 0, -1},       // no part of it
  };
  for (const auto& c : cases) {
    for (int i = 0; i < 2; ++i) plot.plot->yAxes[0]->traces[i]->selected = 0;
    EXPECT_EQ(SelectTraceByName(0, 0, c.name, 0), c.found) << c.name;
    for (int i = 0; i < 2; ++i) EXPECT_EQ(plot.plot->yAxes[0]->traces[i]->selected, i == c.selected) << c.name;
  }
}

// Trace Add shows the wait pointer while it works, its dialog included, and
// puts back the pointer it found.
TEST_F(TraceMenus, TraceAddShowsTheWaitPointerAndRestoresThePointer) {
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  SetCursor(arrow);
  HCURSOR during = nullptr;
  kstv::testdriver::QueueDialogScript([&](HWND h) {
    during = GetCursor();
    SendMessage(h, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(OnTraceAdd(), 0);
  EXPECT_EQ(during, LoadCursor(nullptr, IDC_WAIT));
  EXPECT_EQ(GetCursor(), arrow);
  kstv::testdriver::ClearDialogScripts();
  DesktopReset();
}

TEST_F(TraceMenus, ModifyTitleReadsTheTitleAndOk) {
  EXPECT_EQ(Play("My plot\nOK\n", true, [] { EXPECT_EQ(OnModifyTitle(), 1); }),
            (std::vector<std::string>{"Edit Modify_Title", "My plot", "OK"}));
  EXPECT_EQ(Play("Cancel\n", true, [] { EXPECT_EQ(OnModifyTitle(), 0); }),
            (std::vector<std::string>{"Edit Modify_Title", "Cancel"}));
  EXPECT_EQ(Play("My plot\nView Fit\n", true, [] { EXPECT_EQ(OnModifyTitle(), 0); }),
            (std::vector<std::string>{"Edit Modify_Title"}));
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].find("Invalid command during Modify Title"), std::string::npos);
}

TEST_F(TraceMenus, ModifyObjectWantsAsManyTracesAsTheOldExpressionMade) {
  Play("V(1) V(2)\nOK\n", true, [] { OnTraceAdd(); });
  ASSERT_EQ(SelectTraceByName(0, 0, "V(1)", 0), 1);
  host.boxes.clear();
  // Two traces for one are refused; the dialog plays again with the next
  // lines, whose expression takes the old one's place.
  EXPECT_EQ(Play("V(1) V(3)\nOK\nV(3)*2\nOK\n", true, [] { EXPECT_EQ(OnModifyObject(), 1); }),
            (std::vector<std::string>{"Edit Modify_Object", "V(1) V(3)", "OK", "V(3)*2", "OK"}));
  EXPECT_EQ(host.boxes, (std::vector<std::string>{"|You must specify a trace expression that generates\nexactly 1 "
                                                  "trace, as your original trace expression did."}));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"V(3)*2", "V(2)"}));
  // V(3) = 3 * (1, 2, 3, 4): the new trace's range is 6..24.
  double min = 0, max = 0;
  ASSERT_TRUE(host.TraceGetRange(plot.plot->yAxes[0]->traces[0], 1, &min, &max, nullptr, 0));
  EXPECT_DOUBLE_EQ(min, 6);
  EXPECT_DOUBLE_EQ(max, 24);
}

// With the cursors on, a cursor on the modified trace takes the new trace
// (its values, not the freed ones of the old); one on another trace keeps
// its own.
TEST_F(TraceMenus, ModifyObjectPutsACursorOnTheNewTrace) {
  Play("V(1) V(2)\nOK\n", true, [] { OnTraceAdd(); });
  ASSERT_EQ(SelectTraceByName(0, 0, "V(1)", 0), 1);
  PlotAxis& y = *plot.plot->yAxes[0];
  CurrentPlotData()->cursorsOn = 1;
  CursorRecord* c = g_plotCurrent.cursors->cursors;
  for (int k = 0; k < 2; ++k) {
    c[k].analogOn = 1;
    c[k].analogPlot = 0;
    c[k].analogTrace = k;
    c[k].yValues = y.traces[k]->values;
  }
  const TraceValueBlock kept = y.traces[1]->values;
  Play("V(3)*2\nOK\n", true, [] { EXPECT_EQ(OnModifyObject(), 1); });
  ASSERT_EQ(Texts(), (std::vector<std::string>{"V(3)*2", "V(2)"}));
  EXPECT_EQ(c[0].analogOn, 1u);
  EXPECT_EQ(c[0].analogTrace, 0);
  EXPECT_EQ(c[0].yValues, y.traces[0]->values);
  EXPECT_EQ(c[1].yValues, kept);
  CurrentPlotData()->cursorsOn = 0;
}

std::vector<std::string> g_replies;

TEST_F(TraceMenus, EvalGoalShowsTheValueAndReportGoalAnswersTheSender) {
  static const TraceMenuProgram kProgram{[](const char* text) {
    g_replies.push_back(text);
    return 1;
  }};
  SetTraceMenuProgram(&kProgram);
  g_replies.clear();
  // Without goal functions: the message, and the sender hears of the failure.
  Play("", false, [] { OnEvalGoal(1); });
  EXPECT_EQ(host.boxes, (std::vector<std::string>{"|Error: no Goal Functions are defined"}));
  EXPECT_EQ(g_replies, (std::vector<std::string>{"Error: Could not calculate Goal Function value"}));
  int line = 0, replaced = 0;
  ASSERT_EQ(GoalFunctionsRead(nullptr, "C:\\work\\run.prb", "peak(1) = y1 {1|sfmax!1}", &line, &replaced), 0);
  // V(1) = 1, 2, 3, 4: its maximum is 4.
  host.boxes.clear();
  g_replies.clear();
  EXPECT_EQ(Play("peak(V(1))\nOK\n", true, [] { EXPECT_DOUBLE_EQ(OnEvalGoal(0), 4); }),
            (std::vector<std::string>{"Trace Eval_goal", "peak(V(1))", "OK"}));
  EXPECT_EQ(host.boxes, (std::vector<std::string>{"Goal Function Value|peak(V(1)) = 4"}));
  EXPECT_TRUE(g_replies.empty());
  host.boxes.clear();
  Play("peak(V(2))\nOK\n", false, [] { OnEvalGoal(1); });
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(g_replies, (std::vector<std::string>{"Goal Function value = 8"}));
  SetTraceMenuProgram(nullptr);
}

// Without any goal function the command still opens the list dialog, whose
// New and Load make the first one: replayed, it records its line and the
// dialog's "Exit" (the list dialog's own replay ends there).
TEST_F(TraceMenus, GoalFunctionsOpensTheListAlsoWhenItIsEmpty) {
  ASSERT_EQ(context.context->goalHead, nullptr);
  EXPECT_EQ(Play("Exit\n", true, [] { OnGoalFunctions(); }),
            (std::vector<std::string>{"Trace Goal_functions", "Exit"}));
}

// The main frame's part of the clipboard: its messages go to the owner.
ClipboardOwner* g_owner = nullptr;
LRESULT FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (g_owner && m == WM_RENDERFORMAT) return g_owner->Render(static_cast<UINT>(w)), 0;
  if (g_owner && m == WM_RENDERALLFORMATS) return g_owner->RenderAll(), 0;
  if (g_owner && m == WM_DESTROYCLIPBOARD) return g_owner->Clear(), 0;
  return DefWindowProc(h, m, w, l);
}

TEST_F(TraceMenus, CutTakesTheSelectedTraceAndPasteBringsItBack) {
  WNDCLASS wc{};
  wc.lpfnWndProc = FrameProc;
  wc.lpszClassName = "TraceMenusFrame";
  RegisterClass(&wc);
  HWND frame = CreateWindow("TraceMenusFrame", "frame", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                            nullptr);
  {
    ClipboardOwner owner(frame);
    g_owner = &owner;
    Play("V(1) V(2) V(3)\nOK\n", true, [] { OnTraceAdd(); });
    ASSERT_EQ(SelectTraceByName(0, 0, "V(2)", 0), 1);
    EXPECT_EQ(Play("", true, [&] { OnEditCut(&owner); }), (std::vector<std::string>{"Edit Cut"}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"V(1)", "V(3)"}));
    EXPECT_EQ(Play("", true, [&] { EXPECT_EQ(OnEditPaste(&owner), 1); }), (std::vector<std::string>{"Edit Paste"}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"V(1)", "V(3)", "V(2)"}));
    g_owner = nullptr;
  }
  DestroyWindow(frame);
}

TEST_F(TraceMenus, DeleteAllAndUndeleteRecordTheirLines) {
  Play("V(1) V(2)\nOK\n", true, [] { OnTraceAdd(); });
  EXPECT_EQ(Play("", true, [] { OnTraceDeleteAll(); }), (std::vector<std::string>{"Trace Delete_all"}));
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(Play("", true, [] { OnTraceUndelete(); }), (std::vector<std::string>{"Trace Undelete"}));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"V(1)", "V(2)"}));
}

}  // namespace trace_menu_routines_test
}  // namespace
