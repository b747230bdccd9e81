// The records of the lists a viewer context holds: macros and goal
// functions read from the settings files, and saved displays. Each list is
// copied record by record when a second window opens on the same data, so
// that the two windows never share a record.
#pragma once

#include <cstdint>

// A macro of the "[MACROS]" section of a settings file.
struct MacroDefinition {
  char* name;
  char** paramNames;   // paramCount texts
  char* definition;
  std::int32_t paramCount;
  std::int32_t flag;
  MacroDefinition* next;
};

// A new unlinked copy (flag 0), or null after "Insufficient memory.
// Aborted!" when storage runs out (nothing of the copy is left).
MacroDefinition* MacroCopy(const MacroDefinition* macro);
void MacroFree(MacroDefinition* macro);

// Limits of one goal function.
constexpr int kGoalMaxTraceArgs = 20;
constexpr int kGoalMaxNamedArgs = 30;
constexpr int kGoalMaxVariables = 30;

struct GoalTraceArg {
  std::int32_t number;  // the trace parameter's number as written
  char* searchText;     // its search commands; null until its trace section is read
};

struct GoalNamedArg {
  char* name;
  double value;  // set for each evaluation
};

struct GoalVariable {
  char* name;          // x1, y1, ... or a named parameter's name
  double value;        // 1e31 while it has none
  const double* data;  // the y values of the trace that set it (not owned)
};

// A goal function of the "[GOAL FUNCTIONS]" section: its name, parameters,
// description texts, marked-point expression with its postfix code, and
// the search commands of each trace parameter. Every text and array is its
// own (freed by GoalFunctionFree); a record made with zeroed storage is a
// valid empty one.
struct GoalFunction {
  char* name;
  char* definition;
  char* sourceFile;
  std::int32_t id;
  GoalFunction* next;
  GoalFunction* prev;
  char* description;      // the description lines, each followed by one blank
  char** argDescriptions; // traceArgCount + namedArgCount entries, null ones absent
  std::int32_t traceArgCount;
  std::int16_t forceDb[kGoalMaxTraceArgs];
  GoalTraceArg traceArgs[kGoalMaxTraceArgs];
  std::int32_t namedArgCount;
  GoalNamedArg namedArgs[kGoalMaxNamedArgs];
  char* expression;
  std::int32_t variableCount;
  GoalVariable variables[kGoalMaxVariables];
  std::int32_t codeLength;
  std::int32_t* code;
  std::int32_t constantCount;
  double* constants;
  std::int32_t changed;
  std::int32_t justRead;
};

// A new zeroed record, or null when storage runs out.
GoalFunction* GoalFunctionNew();
// A new unlinked deep copy (prev, next, changed and justRead 0), or null
// after "Insufficient memory.  Aborted!" when storage runs out.
GoalFunction* GoalFunctionCopy(const GoalFunction* goal);
void GoalFunctionFree(GoalFunction* goal);

struct DisplayDef;  // zovad/definitions/display_definitions.h

// A saved display: its name and the kind of data it fits (1, 2, 4, 8, 16
// or 32, as a context's displayKind), with the record of the plots, axes,
// traces, cursors and labels it restores (owned; null for none).
class SavedDisplay {
 public:
  SavedDisplay(const char* name, std::int32_t kind);
  // An independent copy of other; ok() is false when storage ran out.
  SavedDisplay(const SavedDisplay& other);
  ~SavedDisplay();
  SavedDisplay& operator=(const SavedDisplay&) = delete;
  bool ok() const { return name != nullptr; }

  char* name;
  std::int32_t kind;
  SavedDisplay* next = nullptr;
  DisplayDef* def = nullptr;
};
