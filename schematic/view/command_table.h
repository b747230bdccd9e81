// The schematic view's command table: one row per menu command of the
// schematic document type (its menu and accelerators name the ids), with
// what carries the command out, whether it is repeatable and takes the
// repeat flag, and its enable rule. The view runs a row inside its command
// bracket and answers a menu item's state from the row's rule; a row with a
// state of its own (a check mark, a text that follows a setting) has an
// update function of its own.
#pragma once

#include "platform/window/wintypes_ui.h"

class CCmdUI;
class CDrevnaView;
class CPageEditContext;

// The enable rules of the table.
enum class EnableRule {
  EditWindow,     // E: the view has an edit window
  PageContext,    // P: the view has a page context
  Definition,     // D: P, and the design is not shown as an instance
  Selection,      // S: P, the select tool, and something selected
  SelectionDefinition,  // SD: S and D
  Always,         // A
  Own,            // the row's update function decides everything
};

// Row flags.
constexpr unsigned kCommandRepeatable = 1;  // R: becomes the last repeatable command
constexpr unsigned kCommandTakesRepeat = 2; // P: handed the repeat flag

struct CommandRow {
  UINT id;
  // Carries the command out; its result is the operation's.
  int (*run)(CDrevnaView& view, CPageEditContext* context);
  unsigned flags;
  EnableRule rule;
  // An extra condition of the rule (null: none), or with EnableRule::Own
  // the whole update.
  bool (*extra)(CDrevnaView& view, CPageEditContext* context);
  void (*update)(CDrevnaView& view, CPageEditContext* context, CCmdUI* ui);
};

// The row of command id, or null when the view has none.
const CommandRow* FindCommandRow(UINT id);
// The rows in table order, for tests and the resources' check.
const CommandRow* CommandRows(int* count);

// Whether the row's rule lets the command run in view now.
bool CommandEnabled(const CommandRow& row, CDrevnaView& view);

// The commands that pass straight to the class library's dispatch: no
// bracket around them.
bool CommandSkipsBracket(UINT id);
// The commands that run inside a tool in progress instead of ending it,
// while the tool is not the select tool.
bool CommandRunsInsideTool(UINT id);

// The command ids the table refers to by name.
constexpr UINT ID_DREVNA_REPEAT = 4609;
constexpr UINT ID_DREVNA_ROTATE = 4363;
constexpr UINT ID_DREVNA_FLIP = 4364;
constexpr UINT ID_DREVNA_REDRAW = 5128;
constexpr UINT ID_DREVNA_TOOLBAR_ZOOM_IN = 33010;
constexpr UINT ID_DREVNA_TOOLBAR_ZOOM_OUT = 33011;
constexpr UINT ID_DREVNA_POP = 4873;
constexpr UINT ID_DREVNA_TOP = 4874;
constexpr UINT ID_DREVNA_CLOSE_WINDOW = 33012;
constexpr UINT ID_DREVNA_INSTANCE = 4876;
constexpr UINT ID_DREVNA_PUSH = 4872;
constexpr UINT ID_DREVNA_WINDOW_NEW = 57648;
constexpr UINT ID_DREVNA_FILE_CLOSE = 57602;

// The tool modes the table reads.
constexpr int kToolModeSelect = 1;
constexpr int kToolModeDraggingSelection = 12;
