// The plot scaling dialogs and the window arrangement dialog, shown
// (driven through their windows) and replayed from command-file lines,
// over a diode's "Forward Current" plot. Expected records are the dialogs'
// keyword lines with the ends in %g (1k is 1000); expected boxes the
// message texts as the dialogs put them together.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "parts/dialogs/arrange_dialog.h"
#include "parts/dialogs/axis_dialogs.h"
#include "parts/dialogs/tests/axis_dialogs_fuzz.h"
#include "parts/dialogs/tests/support/dialog_lines.h"
#include "parts/kinds/diode.h"
#include "parts/library/device_kinds.h"
#include "parts/model/device.h"
#include "parts/model/spec.h"
#include "parts/model/trace_frame.h"
#include "platform/controls/controls.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"

namespace {
namespace axis_dialogs_test {

namespace td = kstv::testdriver;

constexpr char kTitle[] = "Forward Current";
constexpr char kRangeHead[] = "Kestrava|Display Data Range \n";

void SetText(HWND dlg, int id, const char* text) { SetWindowText(GetDlgItem(dlg, id), text); }
void Press(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }
std::string ItemText(HWND dlg, int id) {
  char text[256] = "";
  GetWindowText(GetDlgItem(dlg, id), text, sizeof text);
  return text;
}

class AxisDialogs : public partdialogtest::DialogLines {
 protected:
  void SetUp() override {
    DialogLines::SetUp();
    registerPartsKinds();
    part.reset(findDeviceKind(kKindDiode)("D1", 1));
    ASSERT_NE(part, nullptr);
    ASSERT_TRUE(windows.open(std::string("D1 - ") + kTitle));
    useTracePlotWindows(&windows);
    g_plotCurrent.windowData = windows.records(0);
    part->specs->getTraceData(kTitle);
    part->setModified(0);
    Boxes();
  }
  void TearDown() override {
    useTracePlotWindows(nullptr);
    g_plotCurrent.windowData = nullptr;
    DialogLines::TearDown();
  }
  Plot& plot() { return *windows.records(0)->plots[0]; }
  specTrace& trace() { return *part->specs->findTrace(kTitle); }
  // A second y axis on the plot, on the range low .. high.
  void SecondAxis(double low, double high) {
    Plot& p = plot();
    p.yAxes[1] = new PlotAxis(nullptr);
    p.yAxes[1]->rangeMode = kRangeManual;
    p.yAxes[1]->userMin = low;
    p.yAxes[1]->userMax = high;
    p.yAxisCount = 2;
  }

  std::unique_ptr<device> part;
  plotRecordWindows windows;
};

// The drawn plot's x axis is the spec's 0.4 .. 1.2 volts; the range typed
// as 1k and 10k is recorded as 1000 and 10000 and stored with the spec.
TEST_F(AxisDialogs, TheXRangeTypedIsSetStoredAndRecorded) {
  ASSERT_EQ(plot().xAxis->rangeMode, kRangeManual);
  std::vector<std::string> seen;
  td::QueueDialogScript([&](HWND dlg) {
    seen = {ItemText(dlg, 301), ItemText(dlg, 302)};
    SetText(dlg, 301, "1k");
    SetText(dlg, 302, "10k");
    Press(dlg, IDOK);
  });
  StartLog();
  xAxisDialog dialog(part.get(), kTitle);
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Set Range", "1000 10000", "OK"}));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "400mV");
  EXPECT_EQ(seen[1], "1.2V");
  EXPECT_EQ(plot().xAxis->userMin, 1000);
  EXPECT_EQ(plot().xAxis->userMax, 10000);
  EXPECT_EQ(trace().xMin, 1000);
  EXPECT_EQ(trace().xMax, 10000);
  EXPECT_EQ(part->modified, 1);
  EXPECT_TRUE(Boxes().empty());
}

// OK without a change records the answer only and leaves the part as it
// was; Cancel records "Cancel".
TEST_F(AxisDialogs, NoChangeRecordsTheAnswerOnly) {
  for (int button : {IDOK, IDCANCEL}) {
    td::QueueDialogScript([&](HWND dlg) { Press(dlg, button); });
    StartLog();
    xAxisDialog x(part.get(), kTitle);
    EXPECT_EQ(x.DoModal(nullptr), button);
    td::QueueDialogScript([&](HWND dlg) { Press(dlg, button); });
    yAxisDialog y(part.get(), kTitle);
    EXPECT_EQ(y.DoModal(nullptr), button);
    const char* word = button == IDOK ? "OK" : "Cancel";
    EXPECT_EQ(Recorded(), (std::vector<std::string>{word, word}));
    EXPECT_EQ(part->modified, 0);
  }
}

// Replayed x lines: each bad one gives its message and changes nothing;
// a good one is applied and recorded again.
TEST_F(AxisDialogs, ReplayedXLinesAreCheckedBeforeTheyAreTaken) {
  const struct {
    const char* lines;
    std::vector<std::string> recorded;
    const char* box;  // null: none
    double low, high;
    int log;
  } cases[] = {
      {"Set Range\n1 2 3\nOK\n", {"OK"}, "Kestrava|Range needs 2 numbers, not 3 : 1 2 3", 0.4, 1.2, 0},
      {"Set Range\n5\nOK\n", {"OK"}, "Kestrava|Range needs 2 numbers, not 1 : 5", 0.4, 1.2, 0},
      {"Set Range\nabc 2\nOK\n", {"OK"}, "Kestrava|Invalid first number : abc 2", 0.4, 1.2, 0},
      {"Set Range\n1 1e999\nOK\n", {"OK"}, "Kestrava|Invalid second number : 1 1e999", 0.4, 1.2, 0},
      {"Set Range\n2 2\nOK\n", {"OK"}, "Kestrava|Range values must be different.", 0.4, 1.2, 0},
      {"Bogus line\nDefault Range\nOK\n", {"OK"}, nullptr, 0.4, 1.2, 0},
      {"Set Range\n(-1,1)\nLog\nOK\n", {"OK"}, "Kestrava|Range values (-1,1) include 0.", 0.4, 1.2, 0},
      {"Set Range\n(1m, 2)\nLog\nOK\n", {"Set Range", "0.001 2", "Log", "OK"}, nullptr, 0.001, 2, 1},
      {"set range\n1meg 2meg\nCancel\n", {"Cancel"}, nullptr, 0.4, 1.2, 0},
  };
  for (const auto& c : cases) {
    plot().xAxis->userMin = 0.4;
    plot().xAxis->userMax = 1.2;
    plot().xAxis->logScale = 0;
    StartLog();
    Lines(c.lines);
    xAxisDialog dialog(part.get(), kTitle);
    dialog.DoModal(nullptr);
    EXPECT_EQ(Recorded(), c.recorded) << c.lines;
    const std::vector<std::string> boxes = Boxes();
    if (c.box) {
      ASSERT_EQ(boxes.size(), 1u) << c.lines;
      // A replayed range line's message has no heading: it is the line's.
      EXPECT_EQ(boxes[0], c.box);
    } else {
      EXPECT_TRUE(boxes.empty()) << c.lines << boxes[0];
    }
    EXPECT_EQ(plot().xAxis->userMin, c.low) << c.lines;
    EXPECT_EQ(plot().xAxis->userMax, c.high) << c.lines;
    EXPECT_EQ(plot().xAxis->logScale, c.log) << c.lines;
    EXPECT_EQ(Next(), "<end>");
  }
}

// A bad end typed into the dialog is named under the range's heading and
// keeps the dialog open; Cancel then ends it with the axis as it was.
TEST_F(AxisDialogs, ATypedBadEndKeepsTheDialogOpen) {
  const struct {
    const char* low;
    const char* high;
    const char* box;
  } cases[] = {
      {"abc", "2", "Invalid first number : abc"},
      {"1", "1e999", "Invalid second number : 1e999"},
  };
  for (const auto& c : cases) {
    bool open = false;
    td::QueueDialogScript([&](HWND dlg) {
      SetText(dlg, 301, c.low);
      SetText(dlg, 302, c.high);
      Press(dlg, IDOK);
      open = IsWindow(dlg);
      Press(dlg, IDCANCEL);
    });
    xAxisDialog dialog(part.get(), kTitle);
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
    EXPECT_TRUE(open) << c.box;
    EXPECT_EQ(Boxes(), (std::vector<std::string>{std::string(kRangeHead) + c.box}));
    EXPECT_EQ(plot().xAxis->userMax, 1.2);
  }
}

// A range for a curve the spec does not hold: the spec's setter says so,
// the axis keeps its range and scale, and only the answer is recorded.
TEST_F(AxisDialogs, ARangeTheSpecRefusesIsNeitherSetNorRecorded) {
  StartLog();
  Lines("Set Range\n1 2\nLog\nOK\n");
  xAxisDialog dialog(part.get(), "No Such Curve");
  dialog.DoModal(nullptr);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"OK"}));
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("no match for title"), std::string::npos) << boxes[0];
  EXPECT_EQ(plot().xAxis->userMin, 0.4);
  EXPECT_EQ(plot().xAxis->userMax, 1.2);
  EXPECT_EQ(plot().xAxis->logScale, 0);
  EXPECT_EQ(part->modified, 0);
}

// Log on the first y axis, whose range runs from -1 to 1, names the axis
// and keeps the dialog open; Cancel then ends it with nothing changed.
TEST_F(AxisDialogs, LogOnAYAxisThroughZeroKeepsTheDialogOpen) {
  Plot& p = plot();
  p.yAxes[0]->rangeMode = kRangeManual;
  p.yAxes[0]->userMin = -1;
  p.yAxes[0]->userMax = 1;
  p.yAxes[0]->logScale = 0;
  bool open = false;
  td::QueueDialogScript([&](HWND dlg) {
    Press(dlg, 102);
    Press(dlg, 104);
    Press(dlg, IDOK);
    open = IsWindow(dlg);
    Press(dlg, IDCANCEL);
  });
  StartLog();
  yAxisDialog dialog(part.get(), kTitle);
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_TRUE(open);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Kestrava|Y-axis #1 Display Data Range \nRange values must not include 0"}));
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Cancel"}));
  EXPECT_EQ(p.yAxes[0]->logScale, 0);
}

// Replayed y lines on a plot of two axes (the second current): "Use YAxis
// 5" keeps the current one; each change is recorded with the axis it was
// made on, and the first axis's settings are stored with the spec.
TEST_F(AxisDialogs, ReplayedYLinesSelectOnlyAxesThePlotHas) {
  SecondAxis(1, 10);
  plot().yAxes[0]->logScale = 0;
  plot().currentYAxis = 1;
  StartLog();
  Lines("Use YAxis 5\nLog\nUse YAxis 0\nSet Range\n2m 4m\nSet Axis Title\n  Current  \nOK\n");
  yAxisDialog dialog(part.get(), kTitle);
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Use YAxis 0", "Set Range", "0.002 0.004", "Use YAxis 1", "Log", "OK"}));
  EXPECT_EQ(plot().yAxes[1]->logScale, 1);
  EXPECT_EQ(plot().yAxes[0]->logScale, 0);
  EXPECT_EQ(plot().yAxes[0]->rangeMode, kRangeManual);
  EXPECT_EQ(plot().yAxes[0]->userMax, 0.004);
  EXPECT_EQ(plot().currentYAxis, 1);
  EXPECT_EQ(dialog.axes[0].title, "Current");
  EXPECT_EQ(trace().yRangeMode, kRangeManual);
  EXPECT_EQ(trace().yMax, 0.004);
  EXPECT_EQ(part->modified, 1);
  EXPECT_TRUE(Boxes().empty());
}

// Auto Range replayed on a user-range axis switches it back and records
// the word.
TEST_F(AxisDialogs, AutoRangeReplayedOnAUserRangeIsRecorded) {
  plot().yAxes[0]->rangeMode = kRangeManual;
  plot().yAxes[0]->userMin = 1e-3;
  plot().yAxes[0]->userMax = 1;
  StartLog();
  Lines("Auto Range\nOK\n");
  yAxisDialog dialog(part.get(), kTitle);
  dialog.DoModal(nullptr);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Use YAxis 0", "Auto Range", "OK"}));
  EXPECT_EQ(plot().yAxes[0]->rangeMode, kRangeAuto);
}

// The variable list: "temperature" and the parameters the curve offers;
// temperature gives the family the value 27, a parameter its current
// value. Chosen from the x axis dialog, the number is recorded.
TEST_F(AxisDialogs, TheTraceVariableIsChosenFromTheList) {
  std::vector<std::string> lines;
  td::QueueDialogScript([&](HWND dlg) {
    HWND list = GetDlgItem(dlg, 401);
    for (LRESULT i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
      char text[64] = "";
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      lines.emplace_back(text);
    }
    SendMessage(list, LB_SETCURSEL, 2, 0);
    Press(dlg, IDOK);
  });
  traceVarDialog list(&trace(), part.get());
  EXPECT_EQ(list.DoModal(nullptr), IDOK);
  EXPECT_EQ(lines, (std::vector<std::string>{"temperature", "IS", "N", "RS", "IKF", "EG", "XTI"}));
  EXPECT_EQ(trace().familyParam, DIODE_N);
  EXPECT_EQ(trace().values[0], part->paramValue(DIODE_N));
  EXPECT_EQ(part->modified, 1);

  // From the x axis dialog: temperature chosen again, recorded as -1.
  td::QueueDialogScript([&](HWND dlg) { Press(dlg, 105); });
  td::QueueDialogScript([&](HWND dlg) {
    SendMessage(GetDlgItem(dlg, 401), LB_SETCURSEL, 0, 0);
    Press(dlg, IDOK);
  });
  td::QueueDialogScript([&](HWND dlg) { Press(dlg, IDOK); });
  StartLog();
  xAxisDialog x(part.get(), kTitle);
  EXPECT_EQ(x.DoModal(nullptr), IDOK);
  EXPECT_EQ(trace().traceOption, -1);
  EXPECT_EQ(trace().values[0], 27);
  EXPECT_EQ(trace().valueCount, 1);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"X Variable", "-1", "OK"}));
}

// A replayed variable number the curve does not offer changes nothing.
TEST_F(AxisDialogs, AReplayedVariableTheCurveDoesNotOfferIsIgnored) {
  for (const char* number : {"6", "-2", "x"}) {
    StartLog();
    Lines(std::string("X Variable\n") + number + "\nOK\n");
    xAxisDialog x(part.get(), kTitle);
    x.DoModal(nullptr);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"OK"})) << number;
    EXPECT_EQ(trace().traceOption, -1);
  }
  StartLog();
  Lines("X Variable\n 0 \nOK\n");
  xAxisDialog x(part.get(), kTitle);
  x.DoModal(nullptr);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"X Variable", "0", "OK"}));
  EXPECT_EQ(trace().familyParam, DIODE_IS);
}

// --- Arrange ---------------------------------------------------------------------------

// Every recorded arrangement replays as itself; Cancel arranges nothing.
TEST_F(AxisDialogs, ArrangeReplaysAllThreeWords) {
  const struct {
    const char* lines;
    int arrangement;
    std::vector<std::string> recorded;
  } cases[] = {
      {"Tile\nOK\n", ArrangeWindowsDialog::kTile, {"Tile", "OK"}},
      {"Cascade\nOK\n", ArrangeWindowsDialog::kCascade, {"Cascade", "OK"}},
      {"  tile_horizontal\t\nOK\n", ArrangeWindowsDialog::kTileHorizontal, {"Tile_Horizontal", "OK"}},
      {"Cascade\nCancel\n", ArrangeWindowsDialog::kCascade, {"Cancel"}},
  };
  for (const auto& c : cases) {
    StartLog();
    Lines(c.lines);
    ArrangeWindowsDialog dialog(nullptr, nullptr);
    dialog.runAndApply(nullptr);
    EXPECT_EQ(dialog.arrangement, c.arrangement) << c.lines;
    EXPECT_EQ(Recorded(), c.recorded) << c.lines;
    EXPECT_TRUE(Boxes().empty()) << c.lines;
  }
}

// Shown: the first checked button of 101, 102, 103, 104 decides; Tile
// Vertical is recorded as Tile.
TEST_F(AxisDialogs, ArrangeShownTakesTheCheckedButton) {
  const struct {
    int button;
    const char* recorded;
  } cases[] = {{101, "Tile"}, {102, "Tile_Horizontal"}, {103, "Tile"}, {104, "Cascade"}};
  for (const auto& c : cases) {
    td::QueueDialogScript([&](HWND dlg) {
      Press(dlg, c.button);
      Press(dlg, IDOK);
    });
    StartLog();
    ArrangeWindowsDialog dialog(nullptr, nullptr);
    EXPECT_EQ(dialog.runAndApply(nullptr), IDOK);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{c.recorded, "OK"})) << c.button;
  }
}

// An empty data line breaks the replay: it and every later data line are
// reported, the second and later ones as out of sync too. (The sources
// pass blank lines over, so the lines are handed to the dialog here.)
TEST_F(AxisDialogs, ArrangeReportsLinesAfterAnEmptyOne) {
  ArrangeWindowsDialog dialog(nullptr, nullptr);
  EXPECT_TRUE(dialog.TakeReplayLine("Tile"));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(dialog.TakeReplayLine(" \t"));
  EXPECT_TRUE(dialog.TakeReplayLine("Cascade"));
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0], "Varad|Invalid Window Arrange Instruction ''");
  EXPECT_NE(boxes[1].find("Command file has gotten out of sync on:\n"), std::string::npos) << boxes[1];
  EXPECT_EQ(boxes[2], "Varad|Invalid Window Arrange Instruction 'Cascade'");
  EXPECT_NE(boxes[3].find("Command file has gotten out of sync on:\nCascade"), std::string::npos) << boxes[3];
  EXPECT_EQ(dialog.arrangement, ArrangeWindowsDialog::kCascade);

  // Played, the warning's OK goes on with the next line: the answer ends
  // the replay and the arrangement read before stays.
  StartLog();
  Lines("Cascade\nbogus\nOK\nView Fit\n");
  ArrangeWindowsDialog played(nullptr, nullptr);
  EXPECT_EQ(played.runAndApply(nullptr), IDOK);
  const std::vector<std::string> warned = Boxes();
  ASSERT_EQ(warned.size(), 1u);
  EXPECT_NE(warned[0].find("out of sync on:\nbogus"), std::string::npos) << warned[0];
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Cascade", "OK"}));
  EXPECT_EQ(Next(), "View Fit");
}

// The seed corpus of the replay fuzz entry: every input leaves the plot,
// the family variable and the arrangement sound.
TEST_F(AxisDialogs, EveryFuzzSeedRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("parts/dialogs/tests/axis_dialogs_corpus", 9, AxisDialogsFuzzOne);
}

}  // namespace axis_dialogs_test
}  // namespace
