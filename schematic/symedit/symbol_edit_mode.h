// The editing mode of a symbol edit window: it owns the window's symbol
// editing context and runs every editing event through the symbol editor's
// mode table (symbol_mode_table.h): the context's mode and the event pick a
// row, the row's action runs and the row's next mode follows. Keys switch
// the grid display and the symbol editor's toggles (F2, F4-F8) or cancel
// the tool (Esc); the title names the library and the symbol with the
// changed mark; closing asks the save questions.
#pragma once

#include <string>

#include "schematic/objects/geometry.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_mode_table.h"
#include "schematic/view/edit_controller.h"

class CSymbolEditWindow;
class CSymEditMode;

// An action of the mode table: 0 lets the row's next mode follow, nonzero
// keeps the mode the action set itself.
using SymEditAction = int (*)(CSymEditMode* mode, CSymEditContext* context, const CSchPoint* point);
// Installs the routine of an action number (1 .. SYM_ACTION_COUNT - 1);
// answers the routine before, null for a number out of range (then nothing
// is installed). Every number has a routine from the start; a test
// substitutes its own to watch the table at work.
SymEditAction SetSymEditAction(int number, SymEditAction action);

class CSymEditMode : public CEditController {
 public:
  // A mode for window (not owned) with a new context in mode 1 and no
  // pending handle point.
  explicit CSymEditMode(CSymbolEditWindow* window);
  ~CSymEditMode() override;

  // One event: the row of (mode, event) runs; an event without a row does
  // nothing. The title follows when the library's or the symbol's changed
  // state moved.
  void HandleEvent(int event, const CSchPoint* point) override;
  // Esc cancels as a right-button release at the pointer does; F2 turns
  // the grid display over and repaints; F4, F5, F6 and F8 set
  // "symTextStayOnGrid", "symAutoPan", "symStayOnGrid" and "symAutoRpt" on
  // (off with Shift).
  void OnKey(int virtualKey) override;
  // Paints rect (null: the whole window): the symbol, its selection and
  // what the mode shows on top.
  void Paint(const CSchRect* rect) override;
  // Asks to save the symbol, then the library (flag: without Cancel): 0
  // when the window must stay open; otherwise the hidden-pin switches go
  // back into the display settings and 1.
  int QueryClose(int flag) override;
  CEditContext* GetContext() override { return m_context; }
  CSymEditContext* GetSymContext() const { return m_context; }
  // Sets the frame's title when it differs from the last one set. 0.
  int UpdateCaption() override;
  // Writes the recovery copies of the changed libraries: 0 or a code.
  int AutoSave() override;

  // The title: "*%s: %s" while the library or the symbol is changed, else
  // "%s: %s", with the library's display name and the symbol's name
  // ("<new>" for either when there is none).
  std::string BuildTitle() const;

  CSymbolEditWindow* GetWindow() const { return m_window; }
  // The point of the grab handle the pointer rests on (null: none).
  const CSchPoint* GetPendingHandle() const { return m_pendingHandle; }
  // Takes a copy of point as the pending handle point (null: none).
  void SetPendingHandle(const CSchPoint* point);

 private:
  CSymbolEditWindow* m_window;   // not owned
  CSymEditContext* m_context;    // owned
  CSchPoint* m_pendingHandle = nullptr;  // owned
  std::string m_lastTitle;
};
