// The options dialog on a plot window with one trace and a test ini file:
// OK writes the changed keys (read back by Python's configparser), the
// number refusals with their texts, Reset then Cancel, and the lines that
// each outcome records replayed to the same state and the same lines. The
// expected lines and texts are put together by hand from the record
// formats ("%s %s", "%s\n%d") and the message texts.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/model/display_options.h"
#include "plot/tests/test_host.h"
#include "plot/model/histogram.h"
#include "plot/window/cursor_readout.h"
#include "plot/window/plot_window.h"
#include "zovad/app/performance_analysis.h"
#include "zovad/app/trace_add.h"
#include "zovad/commands/command_language.h"
#include "zovad/data/trace_values.h"
#include "zovad/expression/goal_reader.h"
#include "zovad/dialogs/options_dialog.h"
#include "zovad/settings/display_switches.h"
#include "zovad/settings/viewer_settings.h"
#include "zovad/tests/goal_fixture.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace options_dialog_test {

namespace td = kstv::testdriver;

// SendMessage returns only after the button's handler has run, so a script can read the controls
// on its next line and see what the click changed.
void Click(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }

// Each test gets its own plot window, ini file, options object and running command log. The
// globals set here point into the fixture, so the destructor has to clear them again.
class OptionsDialog : public ::testing::Test {
 protected:
  OptionsDialog() : w(480, 320, {0, 1, 2, 3}) {
    w.AddTrace("V(1)", {1, 2, 3, 4});
    // The ini file has to be on disk before Load reads it. Its 10 is the number of divisions that
    // the refusal tests expect to find unchanged.
    w.dir.write("windows/kstv.ini", "[Zovad]\nhistndivisions=10\n");
    // EXPECT and not ASSERT, because the fatal assertions of GoogleTest contain a return and
    // cannot be used in a constructor.
    EXPECT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Zovad", -1, nullptr, nullptr));
    options = std::make_unique<ViewerDisplayOptions>();
    SetViewerOptions(options.get());
    options->ApplyToWindow();
    td::ClearDialogScripts();
    // The log starts last, after the options are applied, so what a test reads back begins with
    // its own actions.
    EXPECT_EQ(StartCommandLog(w.dir.win("work/rec.cmd").c_str()), 1);
  }
  // The body runs before the members are destroyed, so the viewer's pointer to the options is
  // cleared while the object still exists.
  ~OptionsDialog() override {
    g_playback.active = nullptr;
    StopCommandLog();
    td::ClearDialogScripts();
    SetViewerOptions(nullptr);
  }
  // Gives the lines recorded since the previous call: the log is stopped, read and started again
  // on the same path. A test that calls this twice therefore compares two separate stretches, and
  // one that calls it once after several dialogs gets all their lines together.
  std::vector<std::string> Recorded() {
    StopCommandLog();
    std::vector<std::string> lines = kstv::testing::ReadLines(w.dir.host("work/rec.cmd"));
    EXPECT_EQ(StartCommandLog(w.dir.win("work/rec.cmd").c_str()), 1);
    // The log begins with a line of its own, which is dropped. It is there even when no dialog
    // recorded anything, so begin() + 1 stays in range as long as the log could be written.
    return std::vector<std::string>(lines.begin() + 1, lines.end());
  }
  // Plays lines through a new dialog: its result.
  int Replay(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    // The text is declared before the source, so it outlives it whether or not the source keeps
    // the pointer.
    CIpcTextSource source(text.c_str());
    g_playback.active = &source;
    COptionsDlg dialog;
    const int result = dialog.DoModal(nullptr);
    // The source is a local, so the global must let go of it before this function returns. A
    // dialog opened later by a script would otherwise read from a dead object.
    g_playback.active = nullptr;
    return result;
  }
  // Python's ini reader on the written file: the value of key in [Zovad].
  std::string IniValue(const char* key) {
    // optionxform=str keeps the case of the keys, so a caller must spell a key exactly as the file
    // has it. A missing key prints "-", while a missing [Zovad] section raises an error and fails
    // the exit code check. end='' leaves no line break to strip before comparing.
    w.dir.write("check.py",
                "import configparser,sys\n"
                "c=configparser.ConfigParser(strict=False,interpolation=None)\n"
                "c.optionxform=str\n"
                "c.read(sys.argv[1])\n"
                "print(c['Zovad'].get(sys.argv[2],'-'),end='')\n");
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("python3"), w.dir.host("check.py"),
                                         w.dir.host("windows/kstv.ini"), key},
                                        &out),
              0);
    return out;
  }

  // Declared before options and so destroyed after it: nothing in the window may still point to
  // the fixture's options by then.
  plottest::PlotTestWindow w;
  std::unique_ptr<ViewerDisplayOptions> options;
};

TEST_F(OptionsDialog, OkWritesTheChangedDivisionsIntoTheIniFile) {
  // The script is queued before DoModal, which does not return until the dialog has been closed
  // from inside.
  td::QueueDialogScript([](HWND dlg) {
    SetDlgItemText(dlg, 301, "50");
    Click(dlg, IDOK);
  });
  COptionsDlg dialog;
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(w.data.histDivisions, 50);
  // Lower case, as the fixture wrote the key: saving changes the value and keeps the spelling
  // already in the file.
  EXPECT_EQ(IniValue("histndivisions"), "50");
  const std::vector<std::string> lines = {"Number of Histogram Divisions", "50", "OK"};
  EXPECT_EQ(Recorded(), lines);
  // Replayed on the window as it was: the same value, the same lines.
  w.data.histDivisions = 10;
  // The window was put back to 10 because only changes are recorded. With 50 still set, the replay
  // would have nothing to change and the second comparison would fail.
  EXPECT_EQ(Replay(lines), IDOK);
  EXPECT_EQ(w.data.histDivisions, 50);
  EXPECT_EQ(Recorded(), lines);
  EXPECT_TRUE(w.host.boxes.empty());
}

TEST_F(OptionsDialog, NumbersOutsideTheirLimitsAreRefusedWithTheirTexts) {
  // Each row breaks one rule: below the minimum, above the maximum, or not a number. The expected
  // message is the box's caption and its text, joined by a bar.
  struct Case {
    int control;
    const char* typed;
    const char* message;
  } cases[] = {
      {301, "1", "Zovad|The value for the number of histogram divisions must not be less than 2."},
      {301, "1001", "Zovad|The value for the number of histogram divisions must not be greater than 1000."},
      {302, "30001", "Zovad|The value for the auto-update time interval must not be greater than 30000."},
      {303, "0", "Zovad|The value for the auto-update interval percentage must not be less than 1."},
      {304, "abc", "Zovad|The number of cursor digits must be numeric."},
  };
  for (const Case& c : cases) {
    w.host.boxes.clear();
    // Capturing c by reference works because the script runs inside DoModal, within the same turn
    // of the loop.
    td::QueueDialogScript([&](HWND dlg) {
      SetDlgItemText(dlg, c.control, c.typed);
      Click(dlg, IDOK);  // stays open
      // The refused OK leaves the dialog open, so without this click DoModal would not return. The
      // IDCANCEL result also shows that OK did not close it.
      Click(dlg, IDCANCEL);
    });
    COptionsDlg dialog;
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL) << c.typed;
    EXPECT_EQ(w.host.boxes, std::vector<std::string>{c.message}) << c.typed;
    // The refused OK leaves no line behind, neither the number nor "OK".
    EXPECT_EQ(Recorded(), std::vector<std::string>{"Cancel"}) << c.typed;
  }
  EXPECT_EQ(w.data.histDivisions, 10);
  EXPECT_EQ(options->cursorNDigits.m_value, 5);
}

TEST_F(OptionsDialog, ResetThenCancelLeavesEverySettingAsItWas) {
  // From here on the settings get values other than their defaults, so that a Reset leaking
  // through Cancel would show up in the comparisons.
  SetMarkDataPoints(1, 0);
  SetScrollBarMode(kChoiceNever, 0);
  SetTraceColorMode(2, 0);
  w.data.histDivisions = 50;
  options->cursorNDigits.m_value = 8;
  options->autoUpdateInterval.m_value = kAutoUpdateSeconds;
  options->autoUpdateSeconds.m_value = 30;
  // Settings the dialog does not show, which Reset puts to their defaults
  // too (line width 1, 6 trace colours).
  options->printerLineWidth.m_value = 3;
  // The line width is held both in the options and in the window's data. Both copies are set, and
  // both are checked after Cancel.
  w.data.printerLineWidth = 3;
  options->screen.numTraceColors.m_value = 9;
  const OptionValues before = CurrentOptionValues();
  std::string shown;
  td::QueueDialogScript([&](HWND dlg) {
    // Control 501 is the Reset button.
    Click(dlg, 501);
    char digits[16];
    GetDlgItemText(dlg, 304, digits, sizeof digits);
    // Builds one text from two check states and the digits field. "01 5" means 203 is off, 107
    // (automatic scroll bars) is on, and the digits went from 8 back to 5.
    shown = std::to_string(IsDlgButtonChecked(dlg, 203)) + std::to_string(IsDlgButtonChecked(dlg, 107)) + " " + digits;
    Click(dlg, IDCANCEL);
  });
  COptionsDlg dialog;
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(shown, "01 5");  // the defaults shown after Reset
  EXPECT_TRUE(CurrentOptionValues() == before);
  EXPECT_EQ(w.data.scrollBars, kChoiceNever);
  EXPECT_EQ(w.data.traceColorMode, 2);
  EXPECT_EQ(options->printerLineWidth.m_value, 3);
  EXPECT_EQ(w.data.printerLineWidth, 3);
  EXPECT_EQ(options->screen.numTraceColors.m_value, 9);
  // Restoring the value is not enough: the setting must not be left marked as changed either.
  EXPECT_EQ(options->printerLineWidth.m_changed, 0);
  const std::vector<std::string> lines = {"Zovad Options Reset", "Cancel"};
  EXPECT_EQ(Recorded(), lines);
  // The replay takes the same path without a script: Reset is played, then Cancel undoes it.
  EXPECT_EQ(Replay(lines), IDCANCEL);
  EXPECT_TRUE(CurrentOptionValues() == before);
  EXPECT_EQ(w.data.printerLineWidth, 3);
  EXPECT_EQ(options->screen.numTraceColors.m_value, 9);
  EXPECT_EQ(Recorded(), lines);
}

TEST_F(OptionsDialog, ReplayedLinesSetTheirValuesAndRecordThemAgain) {
  struct Case {
    std::vector<std::string> lines;
    // What is recorded can differ from what was played. Keywords are matched without regard to
    // case and written in their standard spelling, and the records follow the dialog's own order:
    // in the third case the digits are played first and recorded last.
    std::vector<std::string> recorded;
  } cases[] = {
      {{"Scrollbar Mode Never", "OK"}, {"Scrollbar Mode Never", "OK"}},
      {{"auto update interval seconds", "30", "ok"}, {"Auto Update Interval Seconds", "30", "OK"}},
      // A number on its limit is taken (one beyond it is refused: below).
      {{"Number of Cursor Digits", "18", "Trace Symbols Always", "Mark Data Points On", "OK"},
       {"Mark Data Points On", "Trace Symbols Always", "Number of Cursor Digits", "18", "OK"}},
  };
  // The settings add up over the three replays, and the log runs through them all, so the checks
  // below look at the combined result.
  for (const Case& c : cases) EXPECT_EQ(Replay(c.lines), IDOK);
  EXPECT_EQ(w.data.scrollBars, kChoiceNever);
  EXPECT_EQ(options->autoUpdateInterval.m_value, kAutoUpdateSeconds);
  EXPECT_EQ(options->autoUpdateSeconds.m_value, 30);
  EXPECT_EQ(options->cursorNDigits.m_value, 18);
  EXPECT_EQ(w.data.traceSymbols, 2);
  EXPECT_EQ(w.data.markDataPoints, 1);
  std::vector<std::string> all;
  for (const Case& c : cases) all.insert(all.end(), c.recorded.begin(), c.recorded.end());
  EXPECT_EQ(Recorded(), all);
  // The shown dialog records a change of the scroll bars alone.
  td::QueueDialogScript([](HWND dlg) {
    // The first case left the scroll bars at Never, so choosing 107 is a real change. The other
    // settings stay as they are and must not be recorded again.
    Click(dlg, 107);
    Click(dlg, IDOK);
  });
  COptionsDlg dialog;
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(w.data.scrollBars, kChoiceAuto);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Scrollbar Mode Auto", "OK"}));
  // The 30 comes from the second replay. This key was not in the fixture's file, and it is written
  // in upper case.
  EXPECT_EQ(IniValue("AUTOUPDATESECONDS"), "30");
  EXPECT_TRUE(w.host.boxes.empty());
}

TEST_F(OptionsDialog, ReplayedNumbersOutsideTheirLimitsAreRefusedAndNothingApplied) {
  // As typed numbers are: the range text with the bound, every violation
  // shown, nothing applied and nothing recorded.
  struct Case {
    std::vector<std::string> lines;
    // Messages come in the order in which the dialog checks its values, not in the order of the
    // lines: the second case plays the digits first, yet the percentage is reported first.
    std::vector<std::string> messages;
  } cases[] = {
      {{"Number of Histogram Divisions", "1001", "Mark Data Points On", "OK"},
       {"Zovad|The value for the number of histogram divisions must not be greater than 1000."}},
      {{"Scrollbar Mode Never", "Number of Cursor Digits", "1", "Auto Update Interval Percent", "101", "OK"},
       {"Zovad|The value for the auto-update interval percentage must not be greater than 100.",
        "Zovad|The value for the number of cursor digits must not be less than 2."}},
      {{"Auto Update Interval Seconds", "0", "OK"},
       {"Zovad|The value for the auto-update time interval must not be less than 1."}},
  };
  // Taken once for all cases, since a refused replay must leave nothing behind for the next one.
  const OptionValues before = CurrentOptionValues();
  for (const Case& c : cases) {
    w.host.boxes.clear();
    Replay(c.lines);
    EXPECT_EQ(w.host.boxes, c.messages) << c.lines[0];
    EXPECT_TRUE(CurrentOptionValues() == before) << c.lines[0];
    // Not even "Cancel" is recorded, unlike in the typed case, where the script pressed that
    // button itself.
    EXPECT_EQ(Recorded(), std::vector<std::string>{}) << c.lines[0];
  }
  EXPECT_EQ(w.data.histDivisions, 10);
  // The first case also played "Mark Data Points On", which is valid by itself. One refused number
  // holds back the whole set.
  EXPECT_EQ(w.data.markDataPoints, 0);
  EXPECT_EQ(w.data.scrollBars, before.scrollBars);
}

// Random lines from the keyword table with numbers and noise (seeded,
// bounded): every replay ends, and whatever it took stays within the
// limits of each value.
TEST_F(OptionsDialog, RandomLinesAlwaysEndWithinTheLimits) {
  // A fixed seed gives the same sequence on every run, so a failing round can be repeated.
  std::mt19937 random(11);
  // Besides whole keywords the list has cut-off ones ("Scrollbar Mode"), an unknown choice
  // ("Sometimes"), numbers without a keyword and numbers far out of range.
  const std::vector<std::string> lines = {
      "Status Line On", "Mark Data Points Off", "Display Eval On", "Show Histogram Stats Off",
      "Trace Symbols Always", "Trace Symbols Sometimes", "Trace Color Scheme Unique By File",
      "Trace Color Scheme Match", "Scrollbar Mode Never", "Scrollbar Mode", "Number of Histogram Divisions",
      "Number of Cursor Digits", "Auto Update Interval Seconds", "Auto Update Interval Percent",
      "Auto Update Interval Auto", "Auto Update Interval", "Zovad Options Reset", "Highlight Error States On",
      "Display Toolbar Off", "-5", "99999999999", "1e3", "abc", "OK", "Cancel", "Yes"};
  for (int round = 0; round < 120; ++round) {
    std::vector<std::string> text;
    const int count = 1 + static_cast<int>(random() % 10);
    for (int i = 0; i < count; ++i) text.push_back(lines[random() % lines.size()]);
    // The result is not checked, because many texts hold neither OK nor Cancel. What matters is
    // that DoModal returns when the lines run out.
    Replay(text);
    const OptionValues v = CurrentOptionValues();
    // Settings carry over from round to round, so a bad value taken once would be caught in the
    // same round.
    EXPECT_TRUE(v.histDivisions >= 2 && v.histDivisions <= 1000) << v.histDivisions;
    EXPECT_TRUE(v.cursorDigits >= 2 && v.cursorDigits <= 18) << v.cursorDigits;
    EXPECT_TRUE(v.autoSeconds >= 1 && v.autoSeconds <= 30000) << v.autoSeconds;
    EXPECT_TRUE(v.autoPercent >= 1 && v.autoPercent <= 100) << v.autoPercent;
    EXPECT_TRUE(v.symbols >= 0 && v.symbols <= 2);
    EXPECT_TRUE(v.scrollBars == kChoiceAlways || v.scrollBars == kChoiceNever || v.scrollBars == kChoiceAuto);
  }
}

// The cursor read-out of a window with its cursors on is written again
// with the new number of digits (significant digits: x = 1 is "1.0000"
// with 5, "1.0000000" with 8).
TEST_F(OptionsDialog, NewCursorDigitsRewriteTheReadout) {
  PlotWindow& window = *w.plot().window;
  // The window is given the fixture's options, the object that the dialog changes. Otherwise the
  // read-out would take its digits from the window's own options.
  window.options = options.get();
  ASSERT_EQ(window.CursorCommand(1, 0), 1);
  ASSERT_NE(g_cursorReadout, nullptr);
  window.SetCursorXs(1, 3);
  CursorReadoutEntry* e = g_cursorReadout->SelectEntry(&window);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->xText[0], "1.0000");
  EXPECT_EQ(Replay({"Number of Cursor Digits", "8", "OK"}), IDOK);
  // Looked up again, so the test does not rely on the entry staying in place while the read-out is
  // rewritten.
  e = g_cursorReadout->SelectEntry(&window);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->xText[0], "1.0000000");
  EXPECT_EQ(e->xText[1], "3.0000000");
  window.CursorCommand(2, 0);
  // Put back before the fixture ends, because its options are destroyed before the window is.
  window.options = w.options.get();
}

// Monte Carlo passes whose peaks 30, 60 and 90 make the histogram of a
// performance analysis: the dialog shows its number of bins, not the
// window's, and a new number builds it again over that many bins.
TEST(OptionsOnAPerformanceHistogram, TheDivisionsAreTheHistogramsAndBuildItAgain) {
  tracetest::RecordingHost host;
  goaltest::ContextInSlot context;
  std::vector<tracetest::HandSection> sections;
  for (double scale : {10, 20, 30}) {
    tracetest::HandSection s;
    s.x = {0, 1, 2, 3};
    // V(out) rises to three times the scale at the last point, which gives the peaks 30, 60 and
    // 90.
    s.columns.push_back({{"V(out)"}, {0, scale, 2 * scale, 3 * scale}, {}});
    sections.push_back(s);
  }
  tracetest::HandDocument hand(sections);
  const char* titles[] = {"Monte Carlo NOMINAL", "Monte Carlo Pass 2", "Monte Carlo Pass 3"};
  for (int i = 0; i < 3; ++i) hand.doc.sections[i]->subtitle = titles[i];
  ASSERT_EQ(GoalFunctionsRead(nullptr, "test", "peak(1) = y1 {1|sfmax!1}\n", nullptr, nullptr), 0);
  tracetest::TracePlot plot(hand.doc);
  plot.plot->startsGroup = 1;
  // Three divisions have to be set before the values are computed below, as the histogram is built
  // with the number in force at that moment.
  CurrentPlotData()->histDivisions = 3;
  ASSERT_EQ(PerformanceAnalysisStart(0, 1, 0, nullptr, nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(TraceAdd(0, "peak(V(out))", 0, 0, 0), 0);
  PlotTrace* trace = plot.plot->yAxes[0]->traces[0];
  ASSERT_NE(TraceComputeValues(trace, nullptr, 0, 0), nullptr);
  ASSERT_NE(trace->histogram, nullptr);
  // Changed only after the histogram exists, so the two numbers differ: reading 3 below shows that
  // the histogram's own count is used, and 7 would be the window's.
  CurrentPlotData()->histDivisions = 7;
  EXPECT_EQ(CurrentOptionValues().histDivisions, 3);

  CIpcTextSource source("Number of Histogram Divisions\n5\nOK\n");
  g_playback.active = &source;
  COptionsDlg dialog;
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  g_playback.active = nullptr;
  // The trace and its histogram are fetched again, as the rebuild may have replaced them.
  trace = plot.plot->yAxes[0]->traces[0];
  ASSERT_NE(trace->histogram, nullptr);
  EXPECT_EQ(trace->histogram->divisions, 5);
  ASSERT_EQ(trace->histogram->counts.size(), 5u);
  int samples = 0;
  for (int n : trace->histogram->counts) samples += n;
  // One sample per section: rebuilding over five bins must not lose or double a peak, including
  // those at the ends of the range.
  EXPECT_EQ(samples, 3);
  // The new number goes to the window as well, replacing the 7.
  EXPECT_EQ(CurrentPlotData()->histDivisions, 5);
  PerformanceAnalysisEnd();
}

}  // namespace options_dialog_test
}  // namespace
