// The performance-analysis dialog and its wizard driven headless: the
// argument page's rows and scrolling, its warning, the way back from the
// first page to the dialog, the goal list refilled after "Goal
// Functions...", the dialog's kinds, and the whole wizard on a five-section
// run written by the simulator, whose trace must equal numpy's maximum per
// section as datread.py reads the file.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/testing/processes.h"
#include "platform/testing/tools.h"
#include "platform/window/backend.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/model/plot_records.h"
#include "zovad/app/performance_analysis.h"
#include "zovad/app/viewer_host.h"
#include "zovad/commands/command_language.h"
#include "zovad/data/trace_values.h"
#include "zovad/dialogs/goal_function_dialogs.h"
#include "zovad/dialogs/performance_wizard.h"
#include "zovad/expression/goal_functions.h"
#include "zovad/expression/goal_reader.h"
#include "zovad/tests/goal_fixture.h"
#include "zovad/tests/simulated_files.h"
#include "zovad/tests/trace_fixture.h"

// The controls' real message box, put back after a test's own hook.
namespace kstv::controls {
// Declared by hand here, so the parameter list must agree with the definition; a difference would
// show up as a link error rather than a compile error.
bool MessageBoxHook(HWND owner, const char* text, const char* caption, UINT type, int* answer);
}

namespace {
namespace performance_wizard_test {

namespace td = kstv::testdriver;
namespace fs = std::filesystem;
using tracetest::HandDocument;
using tracetest::HandSection;

// Adds the warning without a caption to the host's list of boxes. Its entry is "|text", an empty
// caption before the bar, so it can be told apart from a captioned warning, which the tests below
// expect as "!Warning|text".
class BoxHost : public tracetest::RecordingHost {
 public:
  void MessageBoxWarning(const char* text, HWND) override { boxes.push_back(std::string("|") + text); }
};

// SendMessage returns after the dialog has handled the click, including any modal dialog the click
// opens. A script can therefore check the outcome on its next line.
void Click(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }
// Text longer than 511 characters comes back cut. An empty control gives an empty string.
std::string Text(HWND dlg, int id) {
  char text[512];
  GetDlgItemText(dlg, id, text, sizeof text);
  return text;
}
std::string Title(HWND dlg) {
  char text[128];
  GetWindowText(dlg, text, sizeof text);
  return text;
}
// Plays the part of scroll bar 1101: the code goes in the low word, the position in the high word
// and the bar's handle in lParam. The position has a meaning for the thumb codes alone, so line
// and page steps leave it at 0.
void Scroll(HWND dlg, WORD code, WORD position = 0) {
  SendMessage(dlg, WM_VSCROLL, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 1101)));
}

// Definitions typed in, not read from a file: their text is the one in memory.
void Define(const char* text) {
  // The assertion ends this helper, not the test that called it. Defining a name again replaces
  // its record, so callers look a goal function up after the definition and do not keep a pointer
  // across another one.
  int line = 0, replaced = 0;
  ASSERT_EQ(GoalFunctionsRead(nullptr, "", text, &line, &replaced), 0) << text;
}

// Two transient sections over V(1), V(2), V(3) on a windowless plot, a
// goal-function list of the test's own.
class WizardPages : public ::testing::Test {
 protected:
  // The plot is built on hand.doc, so hand has to stay declared before plot: members are
  // constructed in declaration order and destroyed in reverse, which keeps the document alive as
  // long as the plot on it.
  WizardPages()
      : hand({tracetest::ThreeVoltageSection(1), tracetest::ThreeVoltageSection(2)}), plot(hand.doc) {}
  // Scripts still queued would answer the dialogs of the next test, so they are dropped first. A
  // test that left its plot in performance analysis has that ended here; after that the fixture
  // takes its plot pointer again from slot 0, before its members are destroyed.
  void TearDown() override {
    td::ClearDialogScripts();
    if (CurrentPlot() && CurrentPlot()->xAxis && CurrentPlot()->xAxis->performance) PerformanceAnalysisEnd();
    plot.plot = CurrentPlotData()->plots[0];
  }
  // Follows the window data on each call instead of keeping a pointer, so a check made after a
  // dialog sees the plot that is current by then.
  static Plot* CurrentPlot() { return CurrentPlotData()->plots[CurrentPlotData()->currentPlot]; }

  BoxHost host;
  goaltest::ContextInSlot context;
  HandDocument hand;
  tracetest::TracePlot plot;
};

// The page has five rows (labels 601 to 605), so seven arguments leave 7 - 5 = 2 as the highest
// first row. The page's `first` counts from 0.
TEST_F(WizardPages, SevenArgumentsScrollByLinePageAndThumb) {
  Define("g7(1, a, b, c, d, e, f) = y1 + a + b + c + d + e + f {1|sfmax!1}");
  GoalFunction* goal = GoalFunctionFindByName("g7");
  ASSERT_NE(goal, nullptr);
  CGoalArgumentsDlg page(goal, {}, true);
  std::vector<int> firsts;
  std::string label1, line614, line615;
  bool barShown = false;
  // DoModal does not return until the dialog closes, so whatever is to happen in it is queued
  // beforehand. The script runs while the page is open, which is why it may read page.first and
  // must end by closing the dialog.
  td::QueueDialogScript([&](HWND dlg) {
    barShown = IsWindowVisible(GetDlgItem(dlg, 1101)) != FALSE;
    line614 = Text(dlg, 614);
    line615 = Text(dlg, 615);
    label1 = Text(dlg, 601);
    Scroll(dlg, SB_LINEDOWN);
    Scroll(dlg, SB_LINEDOWN);
    firsts.push_back(page.first);  // arguments 3 to 7
    // With first = 2 the top row shows the argument at index 2, "b", and the fifth row index 6,
    // "f". The comparison is stored as 1 in the same list as the positions.
    firsts.push_back(Text(dlg, 601) == "b" && Text(dlg, 605) == "f");
    Scroll(dlg, SB_LINEDOWN);  // no further
    firsts.push_back(page.first);
    // A page up from 2 stops at 0 and the page down after it stops at 2: a step larger than what
    // is left is cut to the range.
    Scroll(dlg, SB_PAGEUP);
    firsts.push_back(page.first);
    Scroll(dlg, SB_PAGEDOWN);  // arguments 3 to 7 at once
    firsts.push_back(page.first);
    Scroll(dlg, SB_THUMBPOSITION, 50);  // ((2 x 50) + 100 / 3) / 100 = 1
    firsts.push_back(page.first);
    firsts.push_back(Text(dlg, 601) == "a");
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(page.DoModal(nullptr), IDCANCEL);
  EXPECT_TRUE(barShown);
  EXPECT_EQ(label1, "Name of trace to search");
  EXPECT_EQ(line614, "The Goal Function 'g7' has 7 arguments.");
  EXPECT_EQ(line615, "Please fill them in now.");
  // The second and the last entries are label comparisons (1 for a match); the other five are
  // positions 2, 2, 0, 2 and 1.
  EXPECT_EQ(firsts, (std::vector<int>{2, 1, 2, 0, 2, 1, 1}));
}

// Row n has its edit field at 300 + n. The first Next finds rows 1 and 3 empty, so it must warn
// and leave the page open; the second finds all three filled and closes it.
TEST_F(WizardPages, WrongArgumentsKeepNextOnThePage) {
  Define("g3(1, a, b) = y1 + a + b {1|sfmax!1}");
  GoalFunction* goal = GoalFunctionFindByName("g3");
  CGoalArgumentsDlg page(goal, {}, true);
  bool openAfterNext = false;
  std::string expression;
  td::QueueDialogScript([&](HWND dlg) {
    SetDlgItemText(dlg, 302, "2");
    Click(dlg, 7);
    // Read before the remaining rows are filled, since the second Next closes the window.
    openAfterNext = IsWindow(dlg) != FALSE;
    SetDlgItemText(dlg, 301, "V(1)");
    SetDlgItemText(dlg, 303, "3");
    Click(dlg, 7);
  });
  EXPECT_EQ(page.DoModal(nullptr), kPageNext);
  EXPECT_TRUE(openAfterNext);
  // Exactly one box: the refused Next warns once for both rows together, and the accepted one adds
  // nothing.
  ASSERT_EQ(host.boxes.size(), 1u);
  // A warning box ("!") captioned "Warning".
  EXPECT_EQ(host.boxes[0],
            "!Warning|You must correctly enter all Goal Function arguments\n"
            "before going on to the NEXT Step of the Wizard.\n\nArguments 1 and 3 are wrong or incomplete.");
  EXPECT_TRUE(page.valid);
  // The expression is the goal function's name with the row texts joined by ", ", in the order of
  // the arguments.
  EXPECT_EQ(page.expression, "g3(V(1), 2, 3)");
  EXPECT_EQ(page.args, (std::vector<std::string>{"V(1)", "2", "3"}));
}

// WarningText works without an open dialog. It takes argument indexes from 0 and names them from
// 1, so {0, 2, 4} reads "Arguments 1, 3 and 5", while a single index gives the singular "Argument
// 2 is". The button id passed with them goes with the middle line: Next, Finish or OK.
TEST_F(WizardPages, WarningWordings) {
  Define("g3(1, a, b) = y1 + a + b {1|sfmax!1}");
  CGoalArgumentsDlg wizard(GoalFunctionFindByName("g3"), {}, true);
  CGoalArgumentsDlg eval(GoalFunctionFindByName("g3"), {}, false);
  const std::string head = "You must correctly enter all Goal Function arguments\n";
  EXPECT_EQ(wizard.WarningText({1}, kPageNext),
            head + "before going on to the NEXT Step of the Wizard.\n\nArgument 2 is wrong or incomplete.");
  EXPECT_EQ(wizard.WarningText({0, 2, 4}, kPageFinish),
            head + "for FINISH to automatically draw the trace.\n\nArguments 1, 3 and 5 are wrong or incomplete.");
  EXPECT_EQ(eval.WarningText({0}, IDOK), head + "before choosing OK.\n\nArgument 1 is wrong or incomplete.");
  // Labels: one trace argument is "Name of trace to search", the others
  // their names; the head the choice page shows.
  EXPECT_EQ(wizard.RowLabel(0), "Name of trace to search");
  // Index 2 counts the trace argument too: 0 is the trace, 1 is "a", 2 is "b".
  EXPECT_EQ(wizard.RowLabel(2), "b");
  // With more than one trace argument the general label would not tell the rows apart, so they are
  // numbered.
  Define("two(1, 2, lvl) = x2 - x1 {1|sfmax!1; 2|sfmax!1}");
  CGoalArgumentsDlg two(GoalFunctionFindByName("two"), {}, true);
  EXPECT_EQ(two.RowLabel(1), "Trace 2");
  // In the head the trace numbers 1 and 2 become "trace 1" and "trace 2" and the other arguments
  // keep their names. The definition follows after a blank line, with \r\n as an edit control
  // needs it.
  EXPECT_EQ(GoalFunctionHeadText(*GoalFunctionFindByName("two")),
            "two(trace 1, trace 2, lvl)\r\n\r\ntwo(1, 2, lvl) = x2 - x1 {1|sfmax!1; 2|sfmax!1}");
}

// The last parameter tells a finished entry from one still being typed: an empty trace argument
// passes with false, and a blank one is refused with true.
TEST_F(WizardPages, ArgumentChecks) {
  Define("g3(1, a, b) = y1 + a + b {1|sfmax!1}");
  CGoalArgumentsDlg page(GoalFunctionFindByName("g3"), {}, true);
  EXPECT_TRUE(page.ArgumentCheck(0, "", false));  // empty while typing
  EXPECT_FALSE(page.ArgumentCheck(0, " ", true));  // a single blank is empty
  EXPECT_TRUE(page.ArgumentCheck(1, "anything", true));  // not a trace argument
  // A trace argument may be a whole expression over traces, not just a trace name.
  EXPECT_TRUE(page.ArgumentCheck(0, "V(2)*2", true));
  // Emptied so that the check below sees the messages of the next call alone.
  host.boxes.clear();
  EXPECT_FALSE(page.ArgumentCheck(0, "V(99", true));
  EXPECT_FALSE(host.boxes.empty());  // the parser's own message
}

// Scripts are used up in the order queued, one for each dialog that opens. The three here prove
// the path dialog, wizard page 1, dialog again, all inside one RunPerfAnalysisDialog call, which
// then returns the last dialog's Cancel.
TEST_F(WizardPages, BackFromTheFirstPageShowsTheDialogAgain) {
  Define("peak(1) = y1 {1|sfmax!1}");
  std::vector<std::string> shown;
  td::QueueDialogScript([&](HWND dlg) {
    shown.push_back(Title(dlg) + " / " + Text(dlg, 301));
    Click(dlg, kPageWizard);
  });
  td::QueueDialogScript([&](HWND dlg) {
    shown.push_back(Title(dlg));
    Click(dlg, kPageBack);
  });
  td::QueueDialogScript([&](HWND dlg) {
    shown.push_back(Title(dlg));
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(RunPerfAnalysisDialog(), IDCANCEL);
  EXPECT_EQ(shown, (std::vector<std::string>{"Performance Analysis / 2 of 2",
                                             "Performance Analysis Wizard - Step 1 of 4",
                                             "Performance Analysis"}));
  EXPECT_EQ(CurrentPlot()->xAxis->performance, 0);  // Cancel leaves the plot unchanged
}

// The script queued third runs inside the second one: Click on 501 opens the goal-function dialog
// and returns when that has closed. The scripts are therefore queued in the order the dialogs
// open, not the order they close.
TEST_F(WizardPages, GoalListRefilledAndNextKeptWhileNothingIsSelected) {
  std::vector<std::string> seen;
  td::QueueDialogScript([&](HWND dlg) {  // welcome: no goal function, no Finish
    seen.push_back(std::string("finish ") + (IsWindowEnabled(GetDlgItem(dlg, 8)) ? "on" : "off"));
    seen.push_back(Text(dlg, 611));
    Click(dlg, 7);
  });
  td::QueueDialogScript([&](HWND dlg) {  // the choice: empty
    seen.push_back(std::string("next ") + (IsWindowEnabled(GetDlgItem(dlg, 7)) ? "on" : "off"));
    Click(dlg, 501);  // Goal Functions...
    seen.push_back(std::to_string(SendDlgItemMessage(dlg, 401, LB_GETCOUNT, 0, 0)) + " " +
                   (IsWindowEnabled(GetDlgItem(dlg, 7)) ? "on" : "off"));
    // Setting the selection by message sends no LBN_SELCHANGE, so the page is not told that
    // nothing is selected any more. Next has to look at the list itself when it is clicked.
    SendDlgItemMessage(dlg, 401, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    Click(dlg, 7);  // nothing selected: stays
    seen.push_back(IsWindow(dlg) ? "stayed" : "left");
    SendDlgItemMessage(dlg, 401, LB_SETCURSEL, 0, 0);
    // For the same reason the notification is sent by hand here; with it the page shows the head
    // of the selected goal function.
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(401, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 401)));
    // "peak(trace name)" is 16 characters long; the definition that follows it in the field is
    // left out of the comparison.
    seen.push_back(Text(dlg, 301).substr(0, 16));
    Click(dlg, 7);
  });
  td::QueueDialogScript([&](HWND dlg) {  // the goal-function dialog: one defined meanwhile
    Define("peak(1) = y1 {1|sfmax!1}");
    Click(dlg, IDOK);
  });
  td::QueueDialogScript([&](HWND dlg) {  // the arguments
    seen.push_back(Text(dlg, 601));
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(RunPerfAnalysisWizard(), IDCANCEL);
  EXPECT_EQ(seen, (std::vector<std::string>{"finish off",
                                            "You cannot choose Finish now, to go directly to Performance Analysis,",
                                            "next off", "1 on", "stayed", "peak(trace name)",
                                            "Name of trace to search"}));
}

TEST_F(WizardPages, TraceButtonTakesTheChosenTextTrimmed) {
  Define("g3(1, a, b) = y1 + a + b {1|sfmax!1}");
  // Static, so that the lambda below can write to it without a capture.
  static std::string asked;
  PerfWizardProgram program;
  // The text goes both ways: it arrives holding the row's present text, "V(1)", and leaves holding
  // the choice. The blanks around "V(2)" are there to show that the page trims it.
  program.chooseTrace = [](const char* title, std::string* text) {
    asked = std::string(title) + "|" + *text;
    *text = "  V(2) ";
    return 1;
  };
  SetPerfWizardProgram(&program);
  CGoalArgumentsDlg page(GoalFunctionFindByName("g3"), {"V(1)", "", ""}, true);
  std::string row, shown[2];
  td::QueueDialogScript([&](HWND dlg) {
    shown[0] = IsWindowVisible(GetDlgItem(dlg, 501)) ? "button" : "none";
    shown[1] = IsWindowVisible(GetDlgItem(dlg, 502)) ? "button" : "none";  // not a trace argument
    Click(dlg, 501);
    // Field 310 shows the expression as it stands, and it must follow the button's choice at once.
    // Arguments not filled in yet stay as empty places between the commas.
    row = Text(dlg, 301) + "|" + Text(dlg, 310);
    Click(dlg, IDCANCEL);
  });
  page.DoModal(nullptr);
  // The program is a local of this test, so the pointer to it is taken back before it goes out of
  // scope.
  SetPerfWizardProgram(nullptr);
  EXPECT_EQ(asked, "Traces for Goal Function Arguments|V(1)");
  EXPECT_EQ(row, "V(2)|g3(V(2), , )");
  EXPECT_EQ(shown[0], "button");
  EXPECT_EQ(shown[1], "none");
}

TEST_F(WizardPages, ArgumentsKeptForTheSameGoalFunctionOnly) {
  Define("peak(1, lvl) = y1 + lvl {1|sfmax!1}\nlow(1) = y1 {1|sfmin!1}");
  std::vector<std::string> seen;
  // Makes a script that picks a goal function by name and goes on. The search starts at the top
  // (-1) and matches beginnings, so the names in the list must not begin alike.
  const auto choose = [](const char* name) {
    return [name](HWND dlg) {
      SendDlgItemMessage(dlg, 401, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
      Click(dlg, kPageNext);
    };
  };
  td::QueueDialogScript([](HWND dlg) { Click(dlg, kPageNext); });
  td::QueueDialogScript(choose("peak"));
  td::QueueDialogScript([](HWND dlg) {
    SetDlgItemText(dlg, 301, "V(1)");
    SetFocus(GetDlgItem(dlg, 302));  // leaving the row stores its checked text
    Click(dlg, kPageBack);
  });
  td::QueueDialogScript(choose("peak"));  // the same: the text stays
  td::QueueDialogScript([&](HWND dlg) {
    seen.push_back(Text(dlg, 301));
    Click(dlg, kPageBack);
  });
  // Seven pages open in all: the welcome page, then the choice and the arguments three times over.
  // Row 1 still reads "V(1)" on the second round and is empty on the third, after "low" was
  // chosen.
  td::QueueDialogScript(choose("low"));  // another: cleared
  td::QueueDialogScript([&](HWND dlg) {
    seen.push_back(Text(dlg, 301));
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(RunPerfAnalysisWizard(), IDCANCEL);
  EXPECT_EQ(seen, (std::vector<std::string>{"V(1)", ""}));
}

TEST_F(WizardPages, GoalListEvalAsksTheArgumentsAndShowsTheValue) {
  Define("peak(1) = y1 {1|sfmax!1}");
  std::string caption;
  td::QueueDialogScript([](HWND dlg) {  // the goal-function list
    SendDlgItemMessage(dlg, 401, LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL does not notify the dialog, so the selection change is sent before Eval (506)
    // is clicked.
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(401, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 401)));
    Click(dlg, 506);
    Click(dlg, IDOK);
  });
  td::QueueDialogScript([&](HWND dlg) {  // the arguments, evaluation wording
    caption = Title(dlg) + "|" + Text(dlg, 601);
    Click(dlg, IDOK);  // empty: the warning, and no evaluation
  });
  RunGoalFunctionsDialog();  // the first Eval
  td::QueueDialogScript([](HWND dlg) {
    SendDlgItemMessage(dlg, 401, LB_SETCURSEL, 0, 0);
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(401, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 401)));
    Click(dlg, 506);
    Click(dlg, IDOK);
  });
  td::QueueDialogScript([&](HWND dlg) {
    SetDlgItemText(dlg, 301, "V(2)");
    Click(dlg, IDOK);
  });
  RunGoalFunctionsDialog();  // the second
  EXPECT_EQ(caption, "Eval Goal Function|Name of trace to search");
  // Three boxes from two runs: the first run gives the refusal alone, and the second gives the
  // note on which section is used and then the value's display.
  EXPECT_EQ(host.boxes, (std::vector<std::string>{
                            "!Warning|You must correctly enter all Goal Function arguments\nbefore choosing OK.\n\n"
                            "Argument 1 is wrong or incomplete.",
                            "Kestrava|Evaluating the goal function expression with data from the first section",
                            "Display Goal Function Evaluation|Press OK when done viewing"}));
}

// The same dialog is run twice, before and after a goal function is defined. Whether OK is enabled
// and the wording of the lines must follow the goal-function list as it is when the dialog opens.
TEST_F(WizardPages, DialogOkEntersPerformanceAnalysisOnceAGoalFunctionExists) {
  std::vector<std::string> lines;
  bool okEnabled = true;
  td::QueueDialogScript([&](HWND dlg) {
    okEnabled = IsWindowEnabled(GetDlgItem(dlg, IDOK)) != FALSE;
    for (int id : {302, 303, 611, 615, 616}) lines.push_back(Text(dlg, id));
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(RunPerfAnalysisDialog(), IDCANCEL);
  EXPECT_FALSE(okEnabled);
  // Two sections that differ in nothing: the section number, 1 to 2.
  EXPECT_EQ(lines, (std::vector<std::string>{"Section Number", "1 to 2 ", "The X axis will be Section Number.",
                                             "You cannot go directly into Performance Analysis now,",
                                             "because there are no Goal Functions defined."}));
  Define("peak(1) = y1 {1|sfmax!1}");
  std::string first;
  td::QueueDialogScript([&](HWND dlg) {
    first = Text(dlg, 614);
    Click(dlg, IDOK);
  });
  EXPECT_EQ(RunPerfAnalysisDialog(), IDOK);
  EXPECT_EQ(first, "Choosing OK now will take you directly into Performance Analysis,");
  EXPECT_NE(CurrentPlot()->xAxis->performance, 0);
}

TEST_F(WizardPages, AGoalFunctionWithoutValueGoesBackToTheArguments) {
  // V(1) runs 1 to 4: the level 100 is never crossed, no point is marked.
  Define("never(1) = x1 {1|sfle(100)!1}");
  std::vector<std::string> seen;
  td::QueueDialogScript([](HWND dlg) { Click(dlg, kPageNext); });
  td::QueueDialogScript([](HWND dlg) { Click(dlg, kPageNext); });
  td::QueueDialogScript([](HWND dlg) {
    SetDlgItemText(dlg, 301, "V(1)");
    Click(dlg, kPageNext);
  });
  // The fourth script would meet the test page if the goal function had a value. The title "Step 3
  // of 4" proves that it met the arguments again.
  td::QueueDialogScript([&](HWND dlg) {  // the argument page again, its text kept
    seen.push_back(Title(dlg) + "|" + Text(dlg, 301));
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(RunPerfAnalysisWizard(), IDCANCEL);
  EXPECT_EQ(seen, std::vector<std::string>{"Performance Analysis Wizard - Step 3 of 4|V(1)"});
  EXPECT_EQ(CurrentPlot()->xAxis->performance, 0);
}

// The kind is settled in the constructor from the sections as they are then. Each case therefore
// changes the document first and makes a new dialog after it.
TEST_F(WizardPages, DialogKinds) {
  {
    CPerfAnalysisDlg dialog;
    EXPECT_EQ(dialog.kind, kPerfDialogNormal);
    EXPECT_EQ(dialog.analogSectionCount, 2);
  }
  hand.doc.sections[1]->analogRows = 0;  // one analog run left
  std::string line;
  bool okEnabled = true;
  td::QueueDialogScript([&](HWND dlg) {
    line = Text(dlg, 608);
    // Joined with "or", so a false result shows that all three buttons are disabled.
    okEnabled = IsWindowEnabled(GetDlgItem(dlg, IDOK)) || IsWindowEnabled(GetDlgItem(dlg, kPageWizard)) ||
                IsWindowEnabled(GetDlgItem(dlg, 102));
    Click(dlg, IDCANCEL);
  });
  CPerfAnalysisDlg few;
  EXPECT_EQ(few.kind, kPerfDialogFewSections);
  EXPECT_EQ(few.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(line, "loaded data file has only 1 simulation run with analog data.");
  EXPECT_FALSE(okEnabled);
  hand.doc.sections[0]->analogRows = 0;
  td::QueueDialogScript([&](HWND dlg) {
    line = Text(dlg, 608);
    Click(dlg, IDCANCEL);
  });
  CPerfAnalysisDlg none;
  none.DoModal(nullptr);
  EXPECT_EQ(line, "loaded data file has no simulation runs with analog data.");
  // Four rows again in both sections; otherwise the dialog would still be of the few-sections kind
  // and the nested case could not be seen.
  hand.doc.sections[0]->analogRows = 4;
  hand.doc.sections[1]->analogRows = 4;
  hand.doc.sections[0]->secondarySweepName = "V2";
  hand.doc.sections[1]->secondarySweepName = "V2";
  td::QueueDialogScript([&](HWND dlg) {
    line = Title(dlg) + "|" + Text(dlg, 607);
    Click(dlg, IDCANCEL);
  });
  CPerfAnalysisDlg nested;
  EXPECT_EQ(nested.kind, kPerfDialogNested);
  nested.DoModal(nullptr);
  EXPECT_EQ(line, "Performance Analysis|You cannot use Performance Analysis now because all 2 of your");
}

TEST_F(WizardPages, NothingShownWhileACommandFilePlays) {
  Define("peak(1) = y1 {1|sfmax!1}");
  auto source = std::make_unique<CIpcTextSource>("OK\nview fit");
  // The active source is a plain pointer to an object this test owns, so it is cleared before the
  // test ends. No script is queued, since no dialog may open.
  g_playback.active = source.get();
  EXPECT_EQ(RunPerfAnalysisDialog(), 0);
  EXPECT_EQ(RunPerfAnalysisWizard(), IDCANCEL);  // no page shown: ends at once
  g_playback.active = nullptr;
  EXPECT_EQ(CurrentPlot()->xAxis->performance, 0);
}

// --- the whole wizard on the simulator's five-section run ------------------------------------

class WizardOnSteppedRun : public simulatedfiles::SimulatedSuite<WizardOnSteppedRun> {
 public:
  // Static, so it works on the suite's shared files and not on a test object. The run leaves
  // work/rval_step_sine.dat, which the test below opens.
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateCircuits(
        *files_, {fs::path(kstv::testing::SourceDir()) / "zovad/tests/circuits/rval_step_sine.cir"});
  }
};

TEST_F(WizardOnSteppedRun, FinishingGivesTheMaximumOfEachSection) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("numpy"), "python3-numpy");
  const std::string data = files_->host("work/rval_step_sine.dat");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", KSTV_CHECK_SECTION_MAX, KSTV_DATREAD, data, "V(OUT)"},
                                      &out),
            0)
      << out;
  std::vector<double> expected;
  std::istringstream in(out);
  // Reading stops at the first thing that is not a number, so the count of 5 is checked before the
  // values are used.
  for (double v; in >> v;) expected.push_back(v);
  ASSERT_EQ(expected.size(), 5u);

  BoxHost host;
  goaltest::ContextInSlot context;
  DUzavuZer doc;
  doc.openedForOptimizer = true;  // every section, no question
  ASSERT_TRUE(doc.OpenDataFile(data.c_str()));
  tracetest::TracePlot plot(doc);
  ASSERT_NE(plot.plot, nullptr);
  Define("peak(1) = y1 {1|sfmax!1}");

  td::QueueDialogScript([](HWND dlg) { Click(dlg, kPageNext); });
  td::QueueDialogScript([](HWND dlg) { Click(dlg, kPageNext); });  // "peak" selected first
  td::QueueDialogScript([](HWND dlg) {
    SetDlgItemText(dlg, 301, "V(OUT)");
    Click(dlg, kPageNext);
  });
  std::string tested;
  td::QueueDialogScript([&](HWND dlg) {
    tested = Text(dlg, 602);
    Click(dlg, kPageFinish);
  });
  EXPECT_EQ(RunPerfAnalysisWizard(), kPageFinish);
  EXPECT_EQ(tested, "we have tested the Goal Function you have chosen on the trace from");
  // Looked up after the wizard has finished, since it is the plot now in performance analysis that
  // has to be checked.
  PlotWindowData* w = CurrentPlotData();
  Plot* p = w->plots[w->currentPlot];
  ASSERT_NE(p->xAxis->performance, 0);
  EXPECT_STREQ(p->xVariable->text, "RVAL");
  ASSERT_EQ(p->yAxes[0]->traceCount, 1);
  PlotTrace* trace = p->yAxes[0]->traces[0];
  // The values are computed on request: pointCount and values are read after this call, not before
  // it.
  ASSERT_NE(TraceComputeValues(trace, nullptr, 0, 0), nullptr);
  ASSERT_EQ(trace->pointCount, 5);
  // The sections come with RVAL rising, as the axis sorts them.
  for (int k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(trace->values[k], expected[static_cast<std::size_t>(k)]) << k;
  // The test step's evaluation says where its data came from.
  EXPECT_EQ(host.boxes, std::vector<std::string>{
                            "Kestrava|Evaluating the goal function expression with data from the first section"});
  // This suite does not have the WizardPages TearDown, so the same cleanup is done here, while doc
  // and plot are still alive.
  PerformanceAnalysisEnd();
  plot.plot = w->plots[0];
  td::ClearDialogScripts();
}

TEST_F(WizardPages, ChoiceRedefinedInTheGoalDialogStaysSelectedByName) {
  // Next with "peak", Back from the arguments: the choice page is made with
  // "peak"; Goal Functions... then defines "peak" anew, which frees the
  // record the page was made with. The refilled list still selects "peak"
  // (not the first entry "alpha"), and Finish hands on the new record.
  Define("alpha(1) = y1 {1|sfmin!1}\npeak(1) = y1 {1|sfmax!1}");
  // The name of the selected list entry, or an empty string when nothing is selected, as
  // LB_GETCURSEL then gives a negative number.
  const auto selected = [](HWND dlg) {
    char name[64] = {};
    const LRESULT at = SendDlgItemMessage(dlg, 401, LB_GETCURSEL, 0, 0);
    if (at >= 0) SendDlgItemMessage(dlg, 401, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(name));
    return std::string(name);
  };
  std::vector<std::string> seen;
  td::QueueDialogScript([](HWND dlg) { Click(dlg, kPageNext); });  // welcome
  td::QueueDialogScript([](HWND dlg) {                             // the choice
    SendDlgItemMessage(dlg, 401, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("peak"));
    Click(dlg, kPageNext);
  });
  td::QueueDialogScript([](HWND dlg) { Click(dlg, kPageBack); });  // the arguments
  td::QueueDialogScript([&](HWND dlg) {                            // the choice again
    seen.push_back(selected(dlg));
    Click(dlg, 501);
    // Read directly after the nested dialog has closed, when the list has been filled again but
    // nothing has been clicked in it.
    seen.push_back(selected(dlg));
    seen.push_back(Text(dlg, 301).substr(0, 16));
    Click(dlg, kPageNext);
  });
  td::QueueDialogScript([](HWND dlg) {  // the goal-function dialog
    Define("peak(1) = y1 + 1 {1|sfmax!1}");
    Click(dlg, IDOK);
  });
  td::QueueDialogScript([&](HWND dlg) {  // the arguments of the new record
    seen.push_back(Text(dlg, 601));
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(RunPerfAnalysisWizard(), IDCANCEL);
  EXPECT_EQ(seen, (std::vector<std::string>{"peak", "peak", "peak(trace name)", "Name of trace to search"}));
}

// The viewer's own host shows the arguments' refusal as a real warning box:
// the warning icon, OK alone and the caption it is given (the box's text and
// caption in the driver's log, its style seen by a box hook).
UINT g_boxStyle = 0;
// A hook is a plain function with no object of its own, so the style is handed to the test through
// a global. It answers OK itself, so no script is needed for the box.
bool NoteBoxStyle(HWND, const char*, const char*, UINT type, int* answer) {
  g_boxStyle = type;
  *answer = IDOK;
  return true;
}

TEST(ViewerHostBoxes, TheCaptionedWarningHasTheWarningIconAndItsCaption) {
  ViewerPlotHost host;
  // The log is compared as a whole below, so boxes from earlier tests must not be in it.
  td::ClearMessageBoxLog();
  kstv::window::SetMessageBoxHook(NoteBoxStyle);
  host.MessageBoxWarningCaption("Warning", "Argument 1 is wrong or incomplete.", nullptr);
  // Put back before the checks, so that later tests get the usual box again.
  kstv::window::SetMessageBoxHook(kstv::controls::MessageBoxHook);
  EXPECT_EQ(td::MessageBoxLog(), std::vector<std::string>{"Warning|Argument 1 is wrong or incomplete."});
  EXPECT_EQ(g_boxStyle & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
  // The low four bits of the style hold the button set and MB_OK is 0 there, so this fails as soon
  // as a Cancel or Yes/No set is added to the icon.
  EXPECT_EQ(g_boxStyle & 0xF, static_cast<UINT>(MB_OK));
}

}  // namespace performance_wizard_test
}  // namespace
