// Compiling one trace expression into postfix code over the columns of the
// document's analog variable table: the additive and multiplicative splits,
// parentheses, the suffix (VDB(out)) and prefix (DV(out)) forms, function
// calls, numbers, signs and variables with their section groups, and the
// unit letter and realness of the result.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

class DUzavuZer;
struct GoalFunction;

// What a compile reads of the viewer's state.
struct ExprEnvironment {
  const DUzavuZer* document = nullptr;  // the variable tables
  bool acData = false;                  // the first section holds AC analysis data
  bool fourierAxis = false;             // the x axis shows the Fourier view
  bool performance = false;             // the x axis is in performance mode
  bool oneValuePerSection = false;      // the x data holds one value per section
  // Compiling this goal function's own expression: its marked points (x1,
  // y1, ...), its named parameters and MPAVG are known, data variables,
  // suffix and prefix forms and goal-function calls are not.
  GoalFunction* goal = nullptr;
};

// The environment of the current document and the current plot's x axis;
// performanceMode 0 takes the axis's setting, 1 compiles as if it were
// off, 2 as if it were on.
ExprEnvironment CurrentExprEnvironment(int performanceMode);

// A trace argument of a goal-function call: its text, its number (the
// context's running argument counter) and whether DB was applied to it.
struct GoalArgText {
  std::string text;
  std::int16_t argIndex;
  std::int16_t dbFlag;
};

struct CompiledCode {
  std::vector<std::int32_t> code;  // ended by kCodeEnd
  std::vector<double> constants;
  std::vector<GoalArgText> goalArgs;
  char unit = ' ';
  bool real = true;
};

// Pieces of text found invalid, shared by the compiles of one trace text
// (its splits compile the same pieces again and again) under one
// environment.
struct CompileFailureMemo {
  std::unordered_set<std::string> texts;
};

// Compiles text (blanks between two numbers become a comma, other blanks
// outside double quotes go); a complex result on AC data outside the
// Fourier view gets M appended. The number of code words including the end
// word, 0 when the text is invalid: also when it nests more than
// kMaxExprNesting deep or needs more than the evaluation stack's 40 entries.
// memo, when given, remembers the invalid pieces for later compiles.
int TraceExprCompile(const char* text, const ExprEnvironment& env, CompiledCode* out,
                     CompileFailureMemo* memo = nullptr);

// The limit that keeps a compile bounded: nesting of the rules.
constexpr int kMaxExprNesting = 1000;

// Columns of a name in the variable table: 1 with the code (a single column
// or a section group -33 n c1 ... cn), the unit letter of the name and the
// realness; 0 when the name matches no column.
int VariableLookup(const ExprEnvironment& env, const std::string& name, std::vector<std::int32_t>* code, char* unit,
                   bool* real);

// Removes from every section group the columns whose section is missing in
// another group: 0, or -1 when a group lost all its columns.
int SectionGroupsAlign(const ExprEnvironment& env, std::vector<std::int32_t>* code);

// The message of a text whose double quotes do not pair up (the text
// stands for %s).
constexpr char kMismatchedQuotes[] = "Mismatched double quotes in\n\n%s";

// Replaces every "@" + quoted data file name by "@f" + the file's number
// (several files loaded) or removes it (one file). 1, or 0 when a name is
// unknown (no message) or its closing quote is missing (message
// "Mismatched double quotes in\n\n%s" shown).
int DataFileRefsResolve(const ExprEnvironment& env, std::string* text);

// The message of a function applied to a goal-function call (%s: the
// function's name, "derivative" for D, "integral" for S).
constexpr char kGoalFunctionArgument[] = "You can't take the %s of a Goal Function";

// The message a compile that failed on section alignment left, taken (and
// emptied); empty when none.
std::string TakeStoredCompileError();
