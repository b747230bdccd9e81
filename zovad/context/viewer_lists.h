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

// A goal function of the "[GOAL FUNCTIONS]" section: its name, its
// definition text and the file it was read from. The goal-function
// evaluation adds its parameters and compiled parts to this record.
struct GoalFunction {
  char* name;
  char* definition;
  char* sourceFile;
  std::int32_t id;
  GoalFunction* next;
  GoalFunction* prev;
};

// A new unlinked copy, or null when storage runs out.
GoalFunction* GoalFunctionCopy(const GoalFunction* goal);
void GoalFunctionFree(GoalFunction* goal);

// A saved display: its name and the kind of data it fits (1, 2, 4, 8, 16
// or 32, as a context's displayKind). The display files add the plots,
// axes, traces, cursors and labels it restores.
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
};
