// The Trace menu's routines on the current plot window: adding traces
// through the add-trace dialog (with the invalid-trace report for texts of
// other programs), Delete All and Undelete, the Macros and goal-function
// dialogs, the evaluation of a goal function, the selection of a trace by
// its name, and the counts of output names the add-trace dialog's kinds
// are enabled by. Each writes its command line into the command log first
// and reads its argument lines from the playing source. File Append is
// here as well: it shares the Trace menu's data-file and definition steps.
#pragma once

#include <string>

// The output names of the loaded sections, by kind.
struct OutputNameCounts {
  int voltages = 0;
  int currents = 0;
  int noise = 0;
  int internalAnalog = 0;
  int internalDigital = 0;
  int aliasAnalog = 0;
  int aliasDigital = 0;
  int analogSections = 0;
  int digitalSections = 0;
};
OutputNameCounts CountOutputNames();
// The kinds the add-trace dialog leaves disabled for the current plot.
int TraceAddDisabledKinds();
// The kinds the goal-function evaluation leaves disabled: the digital
// ones, and noise unless the first section is an AC analysis.
int EvalGoalDisabledKinds();

// The add-trace dialog titled title for a goal-function argument: text in
// and the chosen text out; digital names and the kinds the data lacks are
// left out. The dialog's result (2 Cancel leaves text as it was).
int ChooseArgumentTrace(const char* title, std::string* text);

// Trace Add: 1 when traces were added, else 0.
int OnTraceAdd();
// Trace Delete_all and Trace Undelete.
void OnTraceDeleteAll();
void OnTraceUndelete();
// Trace Macro and Trace Goal_functions.
void OnMacros();
void OnGoalFunctions();
// Trace Eval_goal (report 0) and Trace Report_goal (report 1, which answers
// the program that sent the text). The value, or 1e31 when none.
double OnEvalGoal(int report);
// Trace Select (add 0) and Trace Shift_Select (add 1): the selection lines
// read from the playing source. 1 when a trace was selected.
int OnTraceSelect(int add);
// Selects the trace called name on y axis axis (0..2, 3 the digital area,
// -1 every y axis and the digital area) of plot plotIndex of the current
// window: 1 when found.
int SelectTraceByName(int plotIndex, int axis, const char* name, int add);

// File Append: a data file asked for ("Append") added to the current
// document, then the definitions of its own .prb file read (a missing one
// offered from the older definition files unless the optimizer appends).
// 1 when appended.
int OnFileAppend();

// What these routines ask of the program (null members: nothing): the
// answer to the program whose text plays (Trace Report_goal); whether that
// program is the optimizer; a text for the schematic editor, when one runs
// (File Append from another program's text).
struct TraceMenuProgram {
  int (*reply)(const char* text) = nullptr;
  bool (*senderIsOptimizer)() = nullptr;
  void (*tellSchematicEditor)(const char* text) = nullptr;
};
void SetTraceMenuProgram(const TraceMenuProgram* program);
