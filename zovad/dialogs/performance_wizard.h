// The way into performance analysis: the dialog that Trace/Performance
// Analysis opens (it explains what is needed and tells whether the loaded
// data allows it), and the four-step wizard that chooses a goal function,
// fills in its arguments, tests it on the first section and switches the
// current plot into performance analysis with the goal-function trace
// added. The argument page doubles as the goal-function evaluation dialog.
// None of them reads or writes command lines.
#pragma once

#include <string>
#include <vector>

#include "zovad/dialogs/cmd_dialog.h"

struct GoalFunction;

// Page results besides OK (1) and Cancel (2).
constexpr int kPageBack = 6;
constexpr int kPageNext = 7;
constexpr int kPageFinish = 8;
constexpr int kPageWizard = 101;

// The dialog's kinds (templates "DLGPA", "DLGPA1", "DLGPA2").
enum : int { kPerfDialogNormal = 0, kPerfDialogFewSections = 1, kPerfDialogNested = 2 };

class CPerfAnalysisDlg : public CCmdDialog {
 public:
  // Counts the sections and picks the template.
  CPerfAnalysisDlg();
  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  DlgPosition* GetPositionRecord() override;

  int kind = kPerfDialogNormal;
  int analogSectionCount = 0;
  int nestedSweepCount = 0;

 private:
  void Fill();
  static DlgPosition place_;
};

class CPaWelcomeDlg : public CCmdDialog {
 public:
  CPaWelcomeDlg();
  ~CPaWelcomeDlg() override;
  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  int OnDrawItem(int id, DRAWITEMSTRUCT* item) override;
  DlgPosition* GetPositionRecord() override;

 private:
  HBITMAP picture_ = nullptr;
  static DlgPosition place_;
};

class CPaGoalChoiceDlg : public CCmdDialog {
 public:
  explicit CPaGoalChoiceDlg(GoalFunction* previous);
  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  DlgPosition* GetPositionRecord() override;

  // After Back or Next the goal function selected (null when none), after
  // Finish or Cancel the one the page was made with.
  GoalFunction* chosen;

 private:
  void ShowSelected();
  void EnableGoOn();
  std::string previousName_;  // the name of the one the page was made with
  static DlgPosition place_;
};

// The head a goal function is called with: "name(trace name)", "name(trace
// 1, trace 2, level)"; with its definition after two line breaks.
std::string GoalFunctionHeadText(const GoalFunction& goal);

class CGoalArgumentsDlg : public CCmdDialog {
 public:
  static constexpr int kRows = 5;

  // args holds one text per argument (empty: none; made to fit); wizard
  // picks the template "PAWIZ3" (else "DLGGOALEVAL") and the wording.
  CGoalArgumentsDlg(GoalFunction* goal, std::vector<std::string> args, bool wizard);
  ~CGoalArgumentsDlg() override;

  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  int OnDrawItem(int id, DRAWITEMSTRUCT* item) override;
  DlgPosition* GetPositionRecord() override;

  // The label of argument i's row.
  std::string RowLabel(int i) const;
  bool IsTraceArgument(int i) const;
  // The argument check of a text for argument i (final: an empty text is
  // invalid); shows the parser's and its own messages.
  bool ArgumentCheck(int i, const std::string& text, bool final);
  // The final check for a button (1 OK, 7 Next, 8 Finish): true when all
  // arguments are valid, else the warning is shown.
  bool FinalCheck(int button);
  // The warning's text for the wrong arguments (from 0) and a button.
  std::string WarningText(const std::vector<int>& wrong, int button) const;

  GoalFunction* goal;
  int count;                       // trace arguments plus other arguments
  std::vector<std::string> args;   // taken back by the caller
  int first = 0;                   // the argument in the first row
  int pendingCheck = 0;            // the edit that lost the focus, 0 none
  int correcting = 0;              // the edit whose wrong text is corrected, 0 none
  std::string expression;          // empty while an argument is empty
  bool valid = false;
  bool wizard;

 private:
  void FillRows();
  void RebuildExpression();
  void Scroll(int code, int position);
  // Checks the remembered edit unless the command is that edit's focus
  // coming back or its row's trace button.
  void CheckPending(int id, int code);
  void TakeRow(int row);
  void PickTrace(int row);
  void EndPage(int result);
  int lastNotifyId_ = 0;
  HBITMAP traceButton_[2] = {};
  static DlgPosition placeWizard_;
  static DlgPosition placeEval_;
};

class CPaResultDlg : public CCmdDialog {
 public:
  explicit CPaResultDlg(GoalFunction* goal);
  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  DlgPosition* GetPositionRecord() override;

  GoalFunction* goal;

 private:
  static DlgPosition place_;
};

// The four steps; the last page result: 6 Back from the first page, 2
// Cancel (also when a page could not be shown, as while a command source
// plays), else 7 or 8 with the plot in performance analysis.
int RunPerfAnalysisWizard();

// The dialog, and the wizard while the dialog ends with Wizard; shown again
// when the wizard went Back from its first page. The last result.
int RunPerfAnalysisDialog();

// What the program supplies to the wizard and the argument page: the
// add-trace dialog for an argument's trace button (title, the row's text in
// and the chosen text out; anything but 2 takes the text), and the second
// plot window of the test step and of the goal-function list's Eval (open
// one on the same data and make it
// current: true; close it and make the first current again). Null members
// do without: no trace list, the test runs in the current window.
struct PerfWizardProgram {
  int (*chooseTrace)(const char* title, std::string* text) = nullptr;
  bool (*openTestWindow)() = nullptr;
  void (*closeTestWindow)() = nullptr;
};
void SetPerfWizardProgram(const PerfWizardProgram* program);
const PerfWizardProgram& GetPerfWizardProgram();
