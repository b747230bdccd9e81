// The footprint view's command table: one row per command of the footprint
// editor's menu (resource 132) and of its toolbar buttons, with what carries
// it out for the view and when it is enabled. The commands both windows
// have (the edits, the drawing tools, the view and the settings commands)
// run the board view's row of the same id, so they behave alike in both;
// the footprint's own commands (the library file, the footprint commands,
// the pins, templates and placement centre, New Layout Window) are the
// rows' own. A command without a row has no handler on the view's route and
// goes on to the frame and the application (Help, the window commands).
#pragma once

#include "platform/framework/cmdtarget.h"
#include "platform/window/wintypes_ui.h"

class CCmdUI;
class FPView;

// The enable rules of the footprint view's own rows.
enum class FPCommandRule {
  Enabled,            // no rule of its own: enabled
  Selection,          // the selection tool is on top and something is selected
  LibraryFootprints,  // a core, and the design's library holds a footprint
  BoardRow,           // the board view's row of the id decides
};

struct FPCommandRow {
  UINT id;
  // Carries the command out in view.
  void (*run)(FPView& view);
  FPCommandRule rule;
};

// The row of command id, or null when the footprint view has none.
const FPCommandRow* FindFootprintCommandRow(UINT id);
// The rows in table order.
const FPCommandRow* FootprintCommandRows(int* count);

// Whether the row's rule lets the command run in view now.
bool FootprintCommandEnabled(const FPCommandRow& row, FPView& view);

// The footprint view's part of the command route, as the board view's
// (DispatchBoardCommand): a command of the table is run (when enabled) or
// its item's state answered, and TRUE answered; FALSE for an id the table
// does not hold. Asked only whether a handler exists (info not null), it
// answers without running anything.
BOOL DispatchFootprintCommand(FPView& view, UINT id, int code, void* extra, CmdHandlerInfo* info);

// The footprint window's File Save (a library without a path goes to Save
// As), for the window's save when its design asks it (PCBDocumentLink's
// RunSave).
void RunFootprintLibrarySave(FPView& view);
