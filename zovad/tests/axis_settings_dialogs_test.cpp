// The axis settings dialogs on a hand-made document: x every 0.1 ms from
// 0.1 ms to 2 ms; V(1) = (t - 1 ms) * 1000 (so -0.9 .. 1, crossing 0) and
// V(2) = 1 + t * 1000 (1.1 .. 3). The recorded lines are worked by hand from
// the record formats ("%g%c %g%c" for a range).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/model/x_axis_data.h"
#include "plot/window/plot_list_edit.h"
#include "zovad/app/axis_commands.h"
#include "zovad/app/trace_add.h"
#include "zovad/commands/command_language.h"
#include "zovad/dialogs/axis_settings_dialogs.h"
#include "zovad/expression/trace_parse.h"
#include "zovad/tests/dialog_replay_fixture.h"
#include "zovad/tests/goal_fixture.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace axis_settings_dialogs_test {

namespace td = kstv::testdriver;

tracetest::HandSection Ramps() { return tracetest::RampSection(); }

// The document on plot 0 with V(1) on y axis 0, and the command log.
class AxisDialogs : public dialog_replay_fixture::DialogReplayTest<tracetest::RecordingHost> {
 protected:
  AxisDialogs() : hand({Ramps()}), fixture(hand.doc), plot(*fixture.plot) {
    plot.startsGroup = 1;
    PlotAxis& y = *plot.yAxes[0];
    int made = 0;
    EXPECT_EQ(TraceExprParse(&made, y.traces, nullptr, nullptr, "V(1)", 0, 0, 0), 1);
    y.traceCount = static_cast<std::int16_t>(made);
    y.rangeMode = kRangeAuto;
  }
  void SetUp() override {
    DialogReplayTest::SetUp();
    StartLog();
  }
  static std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
  }

  tracetest::HandDocument hand;
  tracetest::TracePlot fixture;
  Plot& plot;
};

TEST_F(AxisDialogs, XRangesRecordAndReplayTheSame) {
  struct Case {
    const char* typed;
    const char* recorded;
    char unit;
  } cases[] = {{"1ms 5ms", "0.001s 0.005s", 's'}, {"1ms 5mV", "0.001x 0.005x", 'x'}};
  for (const Case& c : cases) {
    XAxisAutoRange(kAxisRequestUnchecked);
    Recorded();
    Lines(std::string("Set Range\n") + c.typed + "\nOK\n");
    CXAxisDlg dialog;
    ASSERT_EQ(dialog.DoModal(nullptr), 1) << c.typed;
    const std::vector<std::string> lines = Recorded();
    EXPECT_EQ(lines, (std::vector<std::string>{"Set Range", c.recorded, "OK"})) << c.typed;
    EXPECT_EQ(plot.xAxis->rangeMode, kRangeManual);
    EXPECT_EQ(plot.xAxis->userUnit, c.unit);

    // The recording replayed from an automatic axis: the same range, the
    // same lines; replayed again on that range only the button word.
    const double low = plot.xAxis->userMin, high = plot.xAxis->userMax;
    XAxisAutoRange(kAxisRequestUnchecked);
    Recorded();
    Lines(Joined(lines));
    CXAxisDlg again;
    ASSERT_EQ(again.DoModal(nullptr), 1);
    EXPECT_EQ(plot.xAxis->userMin, low);
    EXPECT_EQ(plot.xAxis->userMax, high);
    EXPECT_EQ(Recorded(), lines);
    Lines(Joined(lines));
    CXAxisDlg same;
    ASSERT_EQ(same.DoModal(nullptr), 1);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"OK"}));
  }
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(AxisDialogs, LogToolButtonAndRefusals) {
  // The Log X button's toggle: the dialog's lines, no window.
  for (int round = 0; round < 2; ++round) {
    CXAxisDlg toggle;
    toggle.preset = plot.xAxis->logScale ? kXPresetLinear : kXPresetLog;
    toggle.Replay();
    toggle.Record();
    EXPECT_EQ(toggle.m_hWnd, nullptr);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{round == 0 ? "Log" : "Linear", "OK"}));
    EXPECT_EQ(plot.xAxis->logScale, round == 0 ? 1 : 0);
  }

  // Equal ends are refused before anything changes; the button word stays.
  Lines("Set Range\n1m 1m\nOK\n");
  CXAxisDlg equal;
  equal.DoModal(nullptr);
  EXPECT_EQ(plot.xAxis->rangeMode, kRangeAuto);
  EXPECT_EQ(host.boxes, (std::vector<std::string>{"Kestrava|Display Data Range \nRange values must be different."}));
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"OK"}));

  // Restricting while the x variable is not the sweep variable.
  host.boxes.clear();
  Lines("X Variable\nV(2)\nRestrict Data\n0.5m 1m\nOK\n");
  CXAxisDlg restrict;
  restrict.DoModal(nullptr);
  EXPECT_EQ(host.boxes, (std::vector<std::string>{"Kestrava|X variable must be TIME in order to Restrict_data."}));
  EXPECT_STREQ(plot.xVariable->text, "TIME");
}

TEST_F(AxisDialogs, XRangeTypedInTheWindow) {
  CXAxisDlg dialog;
  td::QueueDialogScript([](HWND h) {
    SendMessage(GetDlgItem(h, kAxisUser), BM_CLICK, 0, 0);
    SetDlgItemText(h, kAxisLow, "1ms");
    SetDlgItemText(h, kAxisHigh, "5ms");
    SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), 1);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Set Range", "0.001s 0.005s", "OK"}));

  // A number that does not parse keeps the dialog open with its message.
  CXAxisDlg bad;
  td::QueueDialogScript([](HWND h) {
    SetDlgItemText(h, kAxisLow, "1.2.3");
    SendMessage(h, WM_COMMAND, IDOK, 0);
    SendMessage(h, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(bad.DoModal(nullptr), 2);
  EXPECT_EQ(host.boxes, (std::vector<std::string>{"Kestrava|Display Data Range \nInvalid first number : 1.2.3"}));
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Cancel"}));
}

TEST_F(AxisDialogs, FourierAndXVariable) {
  // Fourier by the preset toggle, on and off again.
  for (int round = 0; round < 2; ++round) {
    CXAxisDlg toggle;
    toggle.preset = kXPresetFourier;
    toggle.Replay();
    toggle.Record();
    EXPECT_EQ(Recorded(), (std::vector<std::string>{round == 0 ? "Fourier" : "Fourier OFF", "OK"}));
    EXPECT_EQ(plot.xAxis->xMode, round == 0 ? kXModeFourier : kXModeNormal);
  }
  EXPECT_STREQ(plot.xVariable->text, "TIME");

  // A new x variable, replayed from its lines and recorded the same.
  Lines("X Variable\n  V(2) \nOK\n");
  CXAxisDlg variable;
  ASSERT_EQ(variable.DoModal(nullptr), 1);
  EXPECT_STREQ(plot.xVariable->text, "V(2)");
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"X Variable", "V(2)", "OK"}));
  EXPECT_TRUE(host.boxes.empty());

  // Performance analysis by the preset on one section: refused before
  // anything changes, and the preset ends as Cancel.
  CXAxisDlg perf;
  perf.preset = kXPresetPerformance;
  perf.Replay();
  perf.Record();
  EXPECT_EQ(host.boxes,
            (std::vector<std::string>{"Kestrava|More than one data section is required for Performance Analysis"}));
  EXPECT_EQ(plot.xAxis->performance, 0);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Cancel"}));
}

TEST_F(AxisDialogs, XVariableChosenInTheAddTraceDialog) {
  CXAxisDlg dialog;
  std::string caption;
  td::QueueDialogScript([](HWND h) {
    SendMessage(GetDlgItem(h, kXAxisVariable), BM_CLICK, 0, 0);
    SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  td::QueueDialogScript([&](HWND h) {
    char text[64];
    GetWindowText(h, text, sizeof text);
    caption = text;
    SetDlgItemText(h, 301, " V(2) ");
    SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(dialog.DoModal(nullptr), 1);
  EXPECT_EQ(caption, "X Axis Variable");
  EXPECT_STREQ(plot.xVariable->text, "V(2)");
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"X Variable", "V(2)", "OK"}));
}

TEST_F(AxisDialogs, YAxisTitleRangeAndLog) {
  YAxisAdd();
  plot.currentYAxis = 0;
  // Only the second axis's title: its index first (0-based).
  Lines("Use YAxis 1\nSet Axis Title\nVolts out\nOK\n");
  CYAxisDlg title;
  ASSERT_EQ(title.DoModal(nullptr), 1);
  const std::vector<std::string> lines = Recorded();
  EXPECT_EQ(lines, (std::vector<std::string>{"Use YAxis 1", "Set Axis Title", "Volts out", "OK"}));
  ASSERT_NE(plot.yAxisTitles[1], nullptr);
  EXPECT_STREQ(plot.yAxisTitles[1], "Volts out");
  EXPECT_EQ(plot.currentYAxis, 0);

  // The same typed in the window: axis 2 chosen in the combo box.
  std::free(plot.yAxisTitles[1]);
  plot.yAxisTitles[1] = nullptr;
  CYAxisDlg shown;
  td::QueueDialogScript([](HWND h) {
    SendDlgItemMessage(h, kAxisNumber, CB_SETCURSEL, 1, 0);
    SendMessage(h, WM_COMMAND, MAKEWPARAM(kAxisNumber, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(h, kAxisNumber)));
    SetDlgItemText(h, kAxisTitle, "Volts out");
    SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(shown.DoModal(nullptr), 1);
  EXPECT_EQ(Recorded(), lines);

  // A user range on axis 1, then Log on it while V(1) spans 0 under Auto.
  Lines("Set Range\n-2V 2V\nOK\n");
  CYAxisDlg range;
  range.DoModal(nullptr);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Set Range", "-2V 2V", "OK"}));
  EXPECT_EQ(plot.yAxes[0]->rangeMode, kRangeManual);
  Lines("Auto Range\nLog\nOK\n");
  CYAxisDlg log;
  log.DoModal(nullptr);
  EXPECT_EQ(host.boxes, (std::vector<std::string>{"Kestrava|Y-axis #1 Display Data Range \nRange values must not include 0"}));
  EXPECT_EQ(plot.yAxes[0]->logScale, 0);
  EXPECT_EQ(plot.yAxes[0]->rangeMode, kRangeManual);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"OK"}));
}

TEST_F(AxisDialogs, XEqualEndsRefusedUnderFourierToo) {
  // The range is applied under Fourier as well, so equal ends are refused
  // there too: nothing changes, only the button word of the replay.
  Lines("Fourier\nSet Range\n5 5\nOK\n");
  CXAxisDlg equal;
  equal.DoModal(nullptr);
  EXPECT_EQ(host.boxes, (std::vector<std::string>{"Kestrava|Display Data Range \nRange values must be different."}));
  EXPECT_EQ(plot.xAxis->xMode, kXModeNormal);
  EXPECT_EQ(plot.xAxis->rangeMode, kRangeAuto);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"OK"}));
}

TEST_F(AxisDialogs, RestrictedUnderFourierAutoShowsTheRestrictedFourierRange) {
  CXAxisDlg on;
  on.preset = kXPresetFourier;
  on.Replay();
  on.Record();
  ASSERT_EQ(plot.xAxis->xMode, kXModeFourier);
  Recorded();
  // Restricted to 0.5 ms .. 1.5 ms: 9 to 11 of the 0.1 ms points (the ends
  // may round either way), so a 16-point transform; df = 1 / 1 ms = 1 kHz,
  // and the display range 0 to 16 * 1 kHz / 2 = 8 kHz. (The whole data,
  // 20 points over 1.9 ms, gives 32 * 526.3 Hz / 2 = 8421 Hz.)
  CXAxisDlg dialog;
  double low = -1, high = -1;
  td::QueueDialogScript([&](HWND h) {
    SendMessage(GetDlgItem(h, kAxisAuto), BM_CLICK, 0, 0);
    SetDlgItemText(h, kXAxisUseLow, "0.5ms");
    SetDlgItemText(h, kXAxisUseHigh, "1.5ms");
    SendMessage(GetDlgItem(h, kXAxisRestricted), BM_CLICK, 0, 0);
    low = dialog.displayLow;
    high = dialog.displayHigh;
    SendMessage(h, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), 2);
  EXPECT_EQ(dialog.fullData, 0);
  EXPECT_EQ(low, 0);
  EXPECT_NEAR(high, 8000, 1e-6);
}

TEST_F(AxisDialogs, XVariableFiltersOfKindsTheDataLacksDisabled) {
  // The ramps hold voltages only; the other document also an alias and a
  // subcircuit-internal node. Boxes 201.. are analog, digital, voltages,
  // currents, noise, aliases, subcircuit nodes.
  tracetest::HandSection more = Ramps();
  more.columns[1].names = {"V(2)", "V(OUT)"};
  more.columns.push_back({{"V(X1.3)"}, more.columns[0].re, {}});
  tracetest::HandDocument other({more});
  struct Case {
    DUzavuZer* doc;
    const char* enabled;  // voltages, currents, aliases, subcircuit
  } cases[] = {{&hand.doc, "1000"}, {&other.doc, "1011"}};
  for (const Case& c : cases) {
    SetCurrentDocument(c.doc);
    std::string enabled;
    td::QueueDialogScript([](HWND h) {
      SendMessage(GetDlgItem(h, kXAxisVariable), BM_CLICK, 0, 0);
      SendMessage(h, WM_COMMAND, IDCANCEL, 0);
    });
    td::QueueDialogScript([&](HWND h) {
      for (int id : {203, 204, 206, 207}) enabled += IsWindowEnabled(GetDlgItem(h, id)) ? "1" : "0";
      SendMessage(h, WM_COMMAND, IDCANCEL, 0);
    });
    CXAxisDlg dialog;
    dialog.DoModal(nullptr);
    EXPECT_EQ(enabled, c.enabled);
  }
  SetCurrentDocument(&hand.doc);
}

TEST_F(AxisDialogs, YAxisLeavesNoZoomLevelWhenNothingChanged) {
  // A level that restores nothing is dropped again; a change keeps its level.
  if (!plot.viewHistory) plot.viewHistory = ViewHistoryNew();  // freed with the plot
  const auto levels = [&] { return plot.viewHistory ? plot.viewHistory->count : 0; };
  const int before = levels();
  Lines("OK\n");
  CYAxisDlg unchanged;
  unchanged.DoModal(nullptr);
  EXPECT_EQ(levels(), before);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"OK"}));
  Lines("Set Range\n-2V 2V\nOK\n");
  CYAxisDlg changed;
  changed.DoModal(nullptr);
  EXPECT_EQ(levels(), before + 1);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Set Range", "-2V 2V", "OK"}));
}

TEST_F(AxisDialogs, XVariableChecksComeInTheirOrder) {
  // On a logarithmic, automatic axis: V(1) crosses zero (-0.9 .. 1);
  // V(1)*D(V(2)) crosses it as well (D(V(2)) = 1000 per ms, positive) but
  // depends on the x axis, which is checked first.
  CXAxisDlg log;
  log.preset = kXPresetLog;
  log.Replay();
  log.Record();
  ASSERT_EQ(plot.xAxis->logScale, 1);
  Recorded();
  struct Case {
    const char* variable;
    const char* message;
  } cases[] = {
      {"V(1)*D(V(2))", "A function that depends on the X axis is not allowed as the X axis variable"},
      {"V(1)", "Axis variable 'V(1)' values cross zero.\nNot allowed for auto-ranging, logarithmic X Axis."},
  };
  for (const Case& c : cases) {
    host.boxes.clear();
    Lines(std::string("X Variable\n") + c.variable + "\nOK\n");
    CXAxisDlg dialog;
    dialog.DoModal(nullptr);
    ASSERT_EQ(host.boxes.size(), 1u) << c.variable;
    EXPECT_NE(host.boxes[0].find(c.message), std::string::npos) << host.boxes[0];
    EXPECT_STREQ(plot.xVariable->text, "TIME");
  }
}

// Restricting the data on plot 1 of two rebuilds the window from a display
// of itself, which makes plot 1 anew: the display range asked in the same
// dialog goes to the new plot 1, looked up again after the rebuild. The
// restriction keeps the typed ends (0.5 ms, 1.5 ms, which the rebuild makes
// the x axis's full range); the recorded lines follow the record formats
// ("%g %g" for the restriction, "%g%c %g%c" for the range).
TEST_F(AxisDialogs, RestrictingOnASecondPlotLeavesTheRebuiltPlotTheRangeAskedWithIt) {
  goaltest::ContextInSlot slot;  // the rebuild goes through the viewer's displays
  PlotWindowData& w = *CurrentPlotData();
  ASSERT_EQ(PlotWindowAddPlot(plot.xAxis, plot.xVariable, 0, kPlotAnalog, 1, 0), 1);
  ASSERT_EQ(w.currentPlot, 1);
  ASSERT_EQ(TraceAdd(1, "V(2)", 0, 0, 0), 0);
  Lines("Restrict Data\n0.5m 1.5m\nSet Range\n0.6ms 0.9ms\nOK\n");
  CXAxisDlg dialog;
  EXPECT_EQ(dialog.DoModal(nullptr), 1);
  EXPECT_TRUE(host.boxes.empty()) << host.boxes[0];
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Restrict Data", "0.0005 0.0015", "Set Range", "0.0006s 0.0009s", "OK"}));
  ASSERT_EQ(w.plotCount, 2);
  ASSERT_EQ(w.currentPlot, 1);
  EXPECT_EQ(dialog.plot, w.plots[1]);
  const Plot& second = *w.plots[1];
  ASSERT_EQ(second.yAxes[0]->traceCount, 1);
  EXPECT_STREQ(second.yAxes[0]->traces[0]->text, "V(2)");
  const PlotAxis& x = *second.xAxis;
  const XAxisData* xData = AxisXData(second.xAxis);
  ASSERT_NE(xData, nullptr);
  EXPECT_EQ(xData->restricted, 1);
  EXPECT_EQ(xData->restrictLow, 0.5e-3);
  EXPECT_EQ(xData->restrictHigh, 1.5e-3);
  EXPECT_EQ(x.fullMin, 0.5e-3);
  EXPECT_EQ(x.fullMax, 1.5e-3);
  EXPECT_EQ(x.rangeMode, kRangeManual);
  EXPECT_DOUBLE_EQ(x.userMin, 0.6e-3);
  EXPECT_DOUBLE_EQ(x.userMax, 0.9e-3);
  // The rebuilt plot 1 is the test's to free.
  PlotFree(w.plots[1]);
  w.plots[1] = nullptr;
  w.plotCount = 1;
  w.currentPlot = 0;
}

}  // namespace axis_settings_dialogs_test
}  // namespace
