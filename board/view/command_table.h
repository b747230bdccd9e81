// The board view's command table: one row per command of the board
// window's menu, with what carries it out, its enable rule and the short
// name the status bar shows while it is the command Repeat runs again. The
// view runs a row when its command arrives and answers a menu item's state
// from the row's rule. A command whose work comes with a later part of the
// editor has no row: nothing on the route handles it, so the frame greys
// it. A row without handler (NotYet) keeps greyed a command the class
// library would otherwise carry out (printing).
#pragma once

#include "platform/framework/cmdtarget.h"
#include "platform/window/wintypes_ui.h"

class CCmdUI;
class CDocument;
class PCBViewCore;

enum class PCBCommandRule {
  Enabled,        // no rule of its own: enabled
  CanUndo,        // the canvas exists and can undo
  CanRedo,        // the canvas exists and can redo
  Selection,      // the selection tool is on top and something is selected
  Recorded,       // a command is recorded for Repeat
  Padstacks,      // the design exists and has a padstack
  TraceMode,      // enabled, checked while the trace placement mode is the row's value
  BoardClipboard, // the clipboard holds board items: a Cut or Copy set it, a Paste that found nothing cleared it
  NotYet,         // greyed: the command's work is not part of the editor yet
};

struct PCBCommandRow {
  UINT id;
  // Carries the command out for the window of core showing document (may
  // be null); null for a NotYet row.
  void (*run)(PCBViewCore& core, CDocument* document);
  PCBCommandRule rule;
  int value;             // the trace placement mode of a TraceMode row
  const char* recorded;  // the status bar's name once recorded; null: never recorded
};

// The row of command id, or null when the board view has none.
const PCBCommandRow* FindBoardCommandRow(UINT id);
// The rows in table order.
const PCBCommandRow* BoardCommandRows(int* count);
// The name the status bar shows for recorded command id ("" when it has
// none).
const char* BoardCommandRecordedName(UINT id);

// Whether the row's rule lets the command run in the window of core now.
bool BoardCommandEnabled(const PCBCommandRow& row, PCBViewCore& core);
// The menu item's state: enabled by the rule, checked for a TraceMode row.
void UpdateBoardCommand(const PCBCommandRow& row, PCBViewCore& core, CCmdUI* ui);

// The board view's part of the command route: a command of the table is
// run (when its rule lets it) or its item's state answered, and TRUE
// answered, so no handler further along the route (the class library's
// printing of the view) takes a command the table keeps greyed; FALSE for
// an id the table does not hold, which the route then passes on. Asked
// only whether a handler exists (info not null), it answers without
// running anything.
BOOL DispatchBoardCommand(PCBViewCore& core, CDocument* document, UINT id, int code, void* extra,
                          CmdHandlerInfo* info);
