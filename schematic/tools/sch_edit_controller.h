// The editing controller of a schematic edit window: it owns the window's
// page edit context and runs every editing event through the state table
// (edit_transitions.h): the context's mode and the event pick a row, the
// row's action runs and the row's next mode follows. Keys switch the
// editing toggles (F4-F9) or cancel the tool (Esc); painting draws the page
// and what the mode shows on top; the caption names the design, its
// changed mark, the page and the simulation state.
#pragma once

#include <string>

#include "schematic/view/edit_controller.h"
#include "schematic/view/page_edit_context.h"

class CEditWindow;
class CSchEditController;
struct CSchPoint;

// The application's busy state while a long operation runs (1 or 2, as a
// netlist check sets it; 0 idle): editing events and keys are dropped
// meanwhile.
extern int g_schEditBusyState;

// An action of the state table: 0 for success (the row's next mode then
// follows), nonzero to keep the mode the action left.
using SchEditAction = int (*)(CSchEditController* controller, CPageEditContext* context, const CSchPoint* point);
// The highest action number a row names.
constexpr int kSchEditActionLimit = 150;
// Installs the routine of an action number (null: none, which counts as
// success); answers the routine before. Numbers out of range are ignored.
SchEditAction SetSchEditAction(int number, SchEditAction action);

class CSchEditController : public CEditController {
 public:
  // A controller for window (not owned) with a new context in mode 1.
  explicit CSchEditController(CEditWindow* window);
  ~CSchEditController() override;

  // Drops the event while the application is busy or nothing is loaded;
  // otherwise runs the row of (mode, event) and brings the caption and the
  // other windows of the page up to date after a change.
  void HandleEvent(int event, const CSchPoint* point) override;
  // Esc cancels the tool as a right click at the pointer does; F4-F9 set an
  // editing toggle on (with Shift off) and show its prompt.
  void OnKey(int virtualKey) override;
  // Erases rect (null: everything) and draws the page in it, then what the
  // mode shows on top.
  void Paint(const CSchRect* rect) override;
  // 1 when nothing is unsaved or the save question lets the window close;
  // flag offers only Yes and No.
  int QueryClose(int flag) override;
  CEditContext* GetContext() override { return m_context; }
  CPageEditContext* GetPageContext() const { return m_context; }
  // Sets the frame's caption from the design and page shown. 0.
  int UpdateCaption() override;
  // Writes the recovery copy of a changed design: 0 or the error code.
  int AutoSave() override;
  // The part chosen for placing (at most 199 characters); a name that
  // differs only in case is kept as it was.
  void SetPartName(const char* name);
  // The caption UpdateCaption sets.
  std::string BuildCaption() const;

  CEditWindow* GetWindow() const { return m_window; }

  // ---- selection, area, zoom and cross-probe actions (select_actions.cpp) ----
  // (none yet)

  // ---- drag-move, rubber-banding and placing (drag_actions.cpp) ----
  // Starts showing the selection as moving when a drag-move or a handle
  // drag begins at point.
  void BeginRubberBand(const CSchPoint& point);
  // Action 4: the dragged or placed objects follow point. 0.
  int DragTo(CPageEditContext* context, const CSchPoint* point);

  // ---- wire, bus and rewire tools (wire_actions.cpp) ----
  // Action 12: a wire starts at point (mode 2 click).
  int WireStart(CPageEditContext* context, const CSchPoint* point);
  // Action 13: a click fixes what is shown and starts the next segment; a
  // wire that lands on a pin or another wire ends there (mode 2 or 6 again,
  // answering 1).
  int WireNext(CPageEditContext* context, const CSchPoint* point);
  // Action 14: the tool ends without fixing what follows the pointer.
  int WireAbort(CPageEditContext* context, const CSchPoint* point);
  // Action 15: the free end follows the pointer (modes 3 and 7).
  int WireFollow(CPageEditContext* context, const CSchPoint* point);
  // Action 16: a double click fixes what is shown and ends the wire.
  int WireEnd(CPageEditContext* context, const CSchPoint* point);
  // Action 26: picks the segment under point and lets its nearer end move.
  // 1 (mode 4 stays) when nothing is there or no working copy can be had.
  int RewirePick(CPageEditContext* context, const CSchPoint* point);
  // Action 27: fixes the pending piece; a click on the picked segment's
  // fixed end ends the rewire (mode 1).
  int RewireNext(CPageEditContext* context, const CSchPoint* point);
  // Action 28: ends the rewire, putting the picked segment's rest back.
  int RewireFinish(CPageEditContext* context, const CSchPoint* point);
  // Action 29: the moving end follows the pointer.
  int RewireFollow(CPageEditContext* context, const CSchPoint* point);
  // Action 30: a double click fixes the pending piece and ends the rewire.
  int RewireEnd(CPageEditContext* context, const CSchPoint* point);
  // Action 31: a bus starts at point (mode 6 click).
  int BusStart(CPageEditContext* context, const CSchPoint* point);
  // The orthogonal setting changed while a wire or bus follows the pointer
  // (modes 3 and 7): the pieces take the new shape at once.
  void ToggleOrthogonal(CPageEditContext* context);
  // With on, the current segment becomes an L at its corner (a second
  // segment of its kind is made); without, the L becomes one segment.
  void ApplyOrthogonal(CPageEditContext* context, int on);
  // Draws the pieces a wire, bus or rewire shows (after a repaint).
  void DrawWirePieces(CPageEditContext* context);

  // ---- graphics drawing tools and in-place text entry (graphic_actions.cpp) ----
  // Ends an in-place text entry, keeping a changed text in one undo step.
  void FinishTextEntry() override;
  // Starts the pending text entry of the edited object again.
  void ResumeTextEntry();

  // The wire tool's change state: 2 idle, 0 after a start or a move, 1
  // once a fixed segment raised the page's undo level.
  int wireState = 2;

 private:
  // A changed page asks the other windows that show it to follow.
  void SyncChangedPage();

  CEditWindow* m_window;        // not owned
  CPageEditContext* m_context;  // owned

  // ---- state of the selection actions ----
  // (none yet)

  // ---- state of drag-move and placing ----
  // (none yet)

  // ---- state of the wire tools ----
  // The rewire's undo step (owned while a rewire runs) and the segment
  // picked (the page's).
  class CPageEditScope* m_rewireStep = nullptr;
  class CConnPoint* m_rewirePicked = nullptr;
  // The rewire moved something off the picked segment.
  bool m_rewireTouched = false;
  // The mode a wire (2) or bus (6) returns to when it ends by itself.
  int m_wireEndMode = 2;
  // Fixes the pending piece at point (ending the wire on a connection when
  // mayEnd): 1 when the wire ended there.
  int FixAt(CPageEditContext* context, const CSchPoint* point, bool mayEnd);
  // Puts segment (the context's, not yet on the page) on the page.
  void FixSegment(CPageEditContext* context, class CConnPoint* segment, bool newLevel);

  // ---- state of the graphics tools ----
  // (none yet)
};
