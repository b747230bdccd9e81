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

class CAttribute;
class CGraphicItem;
class CSymbolEditWindow;
class CSymbolPin;
class CSymEditMode;

// An action of the mode table: 0 lets the row's next mode follow, nonzero
// keeps the mode the action set itself.
using SymEditAction = int (*)(CSymEditMode* mode, CSymEditContext* context, const CSchPoint* point);
// Installs the routine of an action number (1 .. SYM_ACTION_COUNT - 1);
// answers the routine before, null for a number out of range (then nothing
// is installed); null puts the mode's own operation back. Every number
// runs the mode's operation of that name from the start; a test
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

  // ---- the actions of the table's rows (symbol_edit_actions.cpp,
  // symbol_drawing_actions.cpp) ----
  // Each takes the event's page point (may be null) and answers 0 to let
  // the row's next mode follow, 1 to keep the mode it set itself.
  // Selecting, moving, placing, zooming.
  int SelectAt(const CSchPoint* point);
  int EditSelection(const CSchPoint* point);
  int ToggleSelectAt(const CSchPoint* point);
  int BeginDrag(const CSchPoint* point);
  int UpdateHoverCursor(const CSchPoint* point);
  int PlacePinAndNext(const CSchPoint* point);
  int EndPinPlacement(const CSchPoint* point);
  int MoveFloating(const CSchPoint* point);
  int StampAndRepeat(const CSchPoint* point);
  int EndPlacement(const CSchPoint* point);
  int SelectInFrame(const CSchPoint* point);
  int CancelFrame(const CSchPoint* point);
  int TrackFrame(const CSchPoint* point);
  int DropMoved(const CSchPoint* point);
  int CancelMove(const CSchPoint* point);
  int ZoomAtPoint(const CSchPoint* point);
  int CancelZoomPick(const CSchPoint* point);
  int BeginAreaSelect(const CSchPoint* point);
  // Drawing and reshaping graphics.
  int StartPolyline(const CSchPoint* point);
  int EndPolyline(const CSchPoint* point);
  int FinishPolyline(const CSchPoint* point);
  int AddPolylineVertex(const CSchPoint* point);
  int TrackPolyline(const CSchPoint* point);
  int FinishVertexReshape(const CSchPoint* point);
  int StartArc(const CSchPoint* point);
  int CancelArc(const CSchPoint* point);
  int SetArcSecondPoint(const CSchPoint* point);
  int TrackArc(const CSchPoint* point);
  int FinishArc(const CSchPoint* point);
  int StartBox(const CSchPoint* point);
  int CancelBox(const CSchPoint* point);
  int FinishBox(const CSchPoint* point);
  int TrackBox(const CSchPoint* point);
  int StartCircle(const CSchPoint* point);
  int CancelCircle(const CSchPoint* point);
  int FinishCircle(const CSchPoint* point);
  int TrackCircle(const CSchPoint* point);
  int SetBoundingBox(const CSchPoint* point);
  int PlaceOrigin(const CSchPoint* point);
  int TrackOrigin(const CSchPoint* point);

  // What the symbol's items show at a point in symbol coordinates: the
  // nearest attribute text, graphic item or visible pin (texts first, then
  // graphics, on ties), with the pin a text or graphic belongs to.
  struct Hit {
    CAttribute* text = nullptr;
    CGraphicItem* graphic = nullptr;
    CSymbolPin* pin = nullptr;  // the hit pin, or the owner of text or graphic
    bool Empty() const { return !text && !graphic && !pin; }
  };
  Hit HitTest(const CSchPoint& symbolPoint) const;
  // The items' move: the selection's displacement (and, for an alignment
  // along letter 'h' or 'v', each item onto reference's line) put into the
  // symbol. Used by the release of a move and by the Align commands.
  int DropMovedAt(const CSchPoint* reference, char letter);
  // Grows displacement so that box moved by it stays right of and below
  // page (0, 0) with the symbol's origin at margin.
  static void ClampMove(CSchPoint* displacement, const CSchRect& box, const CSchPoint& margin);
  // The floating items put into the symbol at point (null: where they
  // float).
  void StampFloating(const CSchPoint* point);
  // A drag from the pending handle point reshapes the graphic it belongs
  // to: false when no handle of the selection is there.
  bool BeginReshape(const CSchPoint& handlePoint);
  // The point a drawing action works with: on the grid while stay-on-grid
  // is on, then no coordinate left of or above the margin.
  CSchPoint PreparePoint(const CSchPoint& point) const;
  // The window cleared and the symbol, the selection and its frame painted
  // again.
  void RepaintAll();
  // The symbol's load state 4, which gives the title its mark.
  void MarkSymbolChanged();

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
