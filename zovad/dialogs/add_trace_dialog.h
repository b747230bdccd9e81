// The add-trace dialog ("DLGADDTR", "Add Traces"): the user composes a trace
// expression from the data's output variables (filtered by kind and by a
// wildcard pattern) and from operators, functions, macros or goal functions;
// a click inserts an entry at the caret with its spacing and caret rules.
// Replayed, it reads the expression line (converted first when it comes as
// text from another program) and OK or Cancel. Also here: the output-name
// lists it offers, the natural order of names and the call form of a
// function entry.
#pragma once

#include <string>
#include <vector>

#include "common/dlgbase.h"
#include "zovad/dialogs/cmd_dialog.h"

// Kinds of output names: the caller's filter word, the dialog's disabled
// mask and ListOutputNames share these bits.
constexpr int kTraceKindAliases = 2;     // every alias as well as the main name
constexpr int kTraceKindSubcircuit = 4;  // subcircuit-internal names
constexpr int kTraceKindVoltages = 8;
constexpr int kTraceKindCurrents = 16;
constexpr int kTraceKindNoGoals = 32;    // disabled mask only: no Goal Functions category
constexpr int kTraceKindAnalog = 64;
constexpr int kTraceKindDigital = 128;
constexpr int kTraceKindNoise = 256;

// The expression holds at most this many characters with its end mark.
constexpr int kTraceExpressionRoom = 2000;

// Controls of "DLGADDTR".
constexpr int kAddTraceExpression = 301;
constexpr int kAddTraceFilter = 302;
constexpr int kAddTraceVariables = 401;
constexpr int kAddTraceFunctions = 402;
constexpr int kAddTraceCategory = 801;
constexpr int kAddTraceListState = 602;
constexpr int kAddTraceListCount = 603;
constexpr int kAddTraceFirstKindBox = 201;  // 201..207

// The name kinds of one output name (voltage 8, current 16, noise 256,
// subcircuit-internal 4; 0 for none of them).
int OutputNameKinds(const std::string& name);
// Copies of the output names of the analog (flag 64) and digital (flag 128)
// sections of the current document, with their aliases for flag 2, leaving
// out each kind whose flag is clear.
std::vector<std::string> ListOutputNames(int flags);
// The call form of a function list entry: cut at "=" and the blanks before
// it, then its characters up to the first "(" and after it only "," and ")"
// up to the first ")": "PWR( , )" gives "PWR(,)", "f(a,b) = a*b" "f(,)".
std::string TraceFunctionForm(const char* name);

// The filter pattern is matched with common's WildcardMatch ('*' any run,
// '?' one character, '\' makes the next literal, letters without case).

// Natural order: runs of digits by value, other characters without regard
// to case, '$' after the letters. Negative, 0 or positive.
int NaturalCompare(const std::string& a, const std::string& b);

// The expression text of another program made a trace expression: words
// (split at blanks and '!' outside double quotes) without any of
// , ( ) { } | & ~ ^ that name no digital signal become V(word), the ')'
// before an '@' or ';' suffix; a digital name keeps its text with a ';'
// suffix blanked. False when the result would not fit the expression room.
bool ConvertReceivedExpression(const char* text, std::string* out);

// One insertion into the expression: the entry text (already in its call
// form for the function list) put in place of the selection [start, end).
struct TraceInsertion {
  bool made = false;  // false: it would not fit, nothing changes
  std::string expression;
  int caret = 0;
};
TraceInsertion TraceInsertText(const std::string& expression, int start, int end, const std::string& text,
                               bool fromFunctions, bool previousWasVariable);

class CAddTraceDlg : public CCmdDialog {
 public:
  // kindFilter: the caller's word, toggled by the kind boxes (kept by the
  // caller between dialogs); disabled: kinds the caller rules out; initial
  // (or null) must fit kTraceExpressionRoom; title (or null) replaces the
  // caption.
  CAddTraceDlg(int* kindFilter, int disabled, const char* initial, const char* title);
  ~CAddTraceDlg() override;

  // Copies the expression into buffer (kTraceExpressionRoom characters) and
  // records it with the button word of the result. Call after OK.
  char* GetExpression(char* buffer);

  void Replay() override;
  int Record() override;

  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  int OnVKeyToItem(int key, HWND listBox) override;
  DlgPosition* GetPositionRecord() override;

  // The caller sets it before each run: the caret goes to the end of the
  // expression the first time the expression box gets the focus.
  bool caretToEnd = true;
  // The plot counts as in performance analysis while the dialog runs (the
  // goal-function evaluation asks for it); otherwise the current plot says.
  bool treatAsPerformance = false;

  // --- the state the window shows (public for the callers' reading) ---
  char expression[kTraceExpressionRoom] = {};
  std::vector<std::string> variables;  // gathered, sorted, case duplicates removed
  std::vector<int> shownVariables;     // indexes into variables
  std::vector<std::string> functions;  // entries of the chosen category
  int category = 0;                    // code of the list 402 category

  // The names shown ("*" shows all) after the pattern; the label texts.
  void ApplyPattern(const char* pattern);
  std::string ListStateText() const;
  std::string ListCountText() const;
  // The shown variable a typed text selects, searching from the shown index
  // from (wrapping); -1 when none begins with it.
  int IncrementalFind(const std::string& text, int from) const;
  // Gathers and sorts the variables of the kind filter (no window needed).
  void GatherVariables();
  // The entries of a category (sorted unless Digital).
  static std::vector<std::string> CategoryEntries(int code);

 private:
  void BuildVariableList();
  void ShowVariableLabels();
  void FillCategories();
  void FillFunctions();
  void InsertEntry(int listId);
  void FilterChanged();
  bool InPerformance() const;

  int* m_kindFilter;
  int m_disabled;
  std::string m_title;
  std::vector<DlgListEntry> m_variableEntries;
  std::vector<DlgListEntry> m_functionEntries;
  std::vector<int> m_categoryMap;
  std::string m_pattern;       // the pattern applied to the shown list
  std::string m_typed;         // the text of the incremental search
  bool m_filterEdited = false;
  bool m_lastWasVariable = false;
  bool m_insertOnSelection = true;
  bool m_keyPressed = false;
  bool m_busy = false;         // the dialog itself changes a control
  int m_clickInserted = 0;     // list whose selection change inserted last
};
