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
  // What a click picks: at most one of an attribute text (with the object
  // holding it), a net's label (with its segment) or an object.
  struct SchPick {
    CAttribute* text = nullptr;
    CSchObject* textOwner = nullptr;
    CAttribute* label = nullptr;
    CSchObject* labelOwner = nullptr;
    CSchObject* object = nullptr;
    bool Empty() const { return !text && !label && !object; }
  };
  // The board editor's selection, as a cross-probe pick hands it over:
  // Begin clears the board editor's selection of the design, Add collects
  // one name to highlight, Send sends the names collected.
  class BoardSelectLink {
   public:
    virtual ~BoardSelectLink() = default;
    virtual void Begin(const char* designName) = 0;
    virtual void Add(const char* name) = 0;
    virtual void Send() = 0;
  };
  // Installs the program's link (not owned; null: none, picks send
  // nothing); answers the one before.
  static BoardSelectLink* SetBoardSelectLink(BoardSelectLink* link);

  // The attribute text, label or object under point, nearest first.
  SchPick PickAt(const CSchPoint& point);
  // Action 1: click in select and cross-probe mode. 0.
  int SelectAt(CPageEditContext* context, const CSchPoint* point);
  // Action 2: nothing selected any more, the arrow cursor. 0.
  int ClearSelectionAt(CPageEditContext* context, const CSchPoint* point);
  // Action 3: Shift+click toggles what lies under point. 0.
  int ToggleAt(CPageEditContext* context, const CSchPoint* point);
  // Action 8: a left drag moves the selection or starts an area selection
  // (then 1: the mode 11 it set stays).
  int BeginDrag(CPageEditContext* context, const CSchPoint* point);
  // Action 9: what lies in the area rectangle joins the selection. 0.
  int EndAreaSelect(CPageEditContext* context, const CSchPoint* point);
  // Action 10: the area rectangle and the selection go. 0.
  int CancelArea(CPageEditContext* context, const CSchPoint* point);
  // Action 11: the area rectangle's second corner follows point. 0.
  int TrackArea(CPageEditContext* context, const CSchPoint* point);
  // Action 21: the waiting zoom, pan or area zoom at point. 0.
  int ZoomAt(CPageEditContext* context, const CSchPoint* point);
  // Action 22: arrow cursor, no prompt. 0.
  int CancelZoom(CPageEditContext* context, const CSchPoint* point);
  // Action 32: the area zoom's rectangle starts at point. 0.
  int StartArea(CPageEditContext* context, const CSchPoint* point);
  // Action 33: double click edits the selection. 0.
  int EditAt(CPageEditContext* context, const CSchPoint* point);
  // Action 35: adds what lies under point. 0.
  int AddAt(CPageEditContext* context, const CSchPoint* point);
  // Action 45: the end of cross-probing. 0.
  int EndZovad(CPageEditContext* context, const CSchPoint* point);
  // Action 150: the resize or move cursor over the selection. 0.
  int UpdateHandleCursor(CPageEditContext* context, const CSchPoint* point);
  // The drag of the pending resize handle: 1 with the shape's mode set, 0
  // when no handle lies there (the pending point is dropped either way).
  int BeginHandleDrag(CPageEditContext* context, const CSchPoint* point);
  // Whether the pointer rests on a resize handle, and the handle's point.
  bool HasPendingHandle() const { return m_hasPendingHandle; }
  const CSchPoint& GetPendingHandle() const { return m_pendingHandle; }

  // ---- drag-move, rubber-banding and placing (drag_actions.cpp) ----
  // Starts showing the selection as moving when a drag-move or a handle
  // drag begins at point.
  void BeginRubberBand(const CSchPoint& point);
  // Action 4: the dragged or placed objects follow point. 0.
  int DragTo(CPageEditContext* context, const CSchPoint* point);
  // Action 6: the dragged selection moves by its offset snapped to the
  // grid, in one undo step, and joins what it meets. direction (null for a
  // drop by the mouse) restricts the move to the axis it is not zero on.
  // 0.
  int DropMove(CPageEditContext* context, const CSchPoint* direction);
  // Action 7: placing ends; the floating objects are deleted and the
  // objects placed last are selected again. 0.
  int CancelPlace(CPageEditContext* context, const CSchPoint* point);
  // Action 24: the drag-move ends without a move. 0.
  int CancelDrag(CPageEditContext* context, const CSchPoint* point);
  // Action 34: the floating objects go onto the page at the pointer and a
  // fresh copy of them follows on: 0, or the code shown when nothing could
  // be placed.
  int PlaceHere(CPageEditContext* context, const CSchPoint* point);
  // The moving marks of the selected objects and of the wires the drag
  // set shows are cleared.
  void EndRubberBand();
  // The drag set draws itself moved to point (the anchor plus the snapped
  // offset).
  void ShowRubberBand(const CSchPoint& point);
  // Inside the page's open edit: the drag set's wires take their shape at
  // point and the page writes them back, the new wire pieces join what
  // they meet. 1 when a wire changed. Nothing without a drag set.
  int StretchWires(const CSchPoint& point);
  // The same for a move along one axis: direction's zero component does
  // not move. 1 when a wire changed.
  int StretchAlongAxis(const CSchPoint& offset, const CSchPoint& direction);
  // The drag set is erased and deleted; the wires it showed are drawn
  // normally again.
  void DropRubberBand();
  // The drag set's drawing leaves the window (the set stays).
  void HideRubberBand();
  // The orthogonal setting changed during a drag-move: the drag set is
  // erased and made again at its point with the new settings.
  void RebuildDragSet();
  bool HasDragSet() const { return m_dragSet != nullptr; }
  // Puts the selection on the page at its offset in one undo step: new
  // objects get ids (and designators with autorefdes) and connect. 0; 1
  // without page or anything selected; 2631 when an object would leave
  // the page (nothing placed).
  int CommitMove(CPageEditContext* context);
  // The marker trace of object goes to the viewer; with colour the chosen
  // marker colour is applied first. 0; 2 when the trace cannot be made
  // (shown unless the pair's other side is missing); -1 without a trace.
  int ZovadObject(CSchObject* object, int colour);
  // The same without the colour and without a message.
  int ZovadItem(CSchObject* object);
  // The trace of a moved marker, named after a selected label of its net.
  int ZovadSelection(CSchObject* object);
  // The viewer batches around traces and deletions.
  static void BeginZovadBatch();
  static void SendZovadBatch();
  static void BeginZovadDeleteBatch();
  static void SendZovadDeleteBatch();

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
  // (modes 3 and 7): the pieces take the new shape at once; during a
  // drag-move (mode 12) the drag set is made again.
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
  // object (a text box object) becomes the edited object and its item the
  // pending text entry, which ResumeTextEntry starts.
  void SetEditedObject(CSchObject* object);
  // The actions of the box, circle, arc, polyline and text box tools, which
  // also reshape a graphic object whose handle is dragged (the context's
  // resized object and its shape copy). Each answers 0 for success; a
  // finished shape becomes a graphic object of the page in one undo step,
  // selected, or gives the resized object its new shape.
  int BoxStart(CPageEditContext* context, const CSchPoint* point);        // 70
  int BoxEnd(CPageEditContext* context, const CSchPoint* point);          // 71
  int CancelShape(CPageEditContext* context, const CSchPoint* point);     // 72, 97
  int ShapeFollow(CPageEditContext* context, const CSchPoint* point);     // 73, 98
  int ArcStart(CPageEditContext* context, const CSchPoint* point);        // 75
  int ArcEnd(CPageEditContext* context, const CSchPoint* point);          // 76
  // 1 (the mode stays) when the point is the arc's start.
  int ArcSecond(CPageEditContext* context, const CSchPoint* point);       // 77
  int ArcCancel(CPageEditContext* context, const CSchPoint* point);       // 78
  int ArcFollow(CPageEditContext* context, const CSchPoint* point);       // 79
  int CircleStart(CPageEditContext* context, const CSchPoint* point);     // 80
  int CircleEnd(CPageEditContext* context, const CSchPoint* point);       // 81
  int CircleCancel(CPageEditContext* context, const CSchPoint* point);    // 82
  int CircleFollow(CPageEditContext* context, const CSchPoint* point);    // 83
  int PolylineStart(CPageEditContext* context, const CSchPoint* point);   // 85
  int PolylineNext(CPageEditContext* context, const CSchPoint* point);    // 86
  int PolylineCancel(CPageEditContext* context, const CSchPoint* point);  // 87
  int PolylineFollow(CPageEditContext* context, const CSchPoint* point);  // 88
  int PolylineEnd(CPageEditContext* context, const CSchPoint* point);     // 89
  int HandleDone(CPageEditContext* context, const CSchPoint* point);      // 90
  int TextBoxStart(CPageEditContext* context, const CSchPoint* point);    // 95
  int TextBoxEnd(CPageEditContext* context, const CSchPoint* point);      // 96
  // Drops the shape of the tool of kind (20 box, 22 circle, 26 arc): a new
  // shape is erased and deleted, a resize undone; select mode follows.
  void AbandonShape(CPageEditContext* context, int kind);
  // Draws the shape being drawn or reshaped again, as painting must.
  void DrawToolShape();

  // The wire tool's change state: 2 idle, 0 after a start or a move, 1
  // once a fixed segment raised the page's undo level.
  int wireState = 2;

 private:
  // A changed page asks the other windows that show it to follow.
  void SyncChangedPage();

  CEditWindow* m_window;        // not owned
  CPageEditContext* m_context;  // owned

  // ---- state of the selection actions ----
  // The point of the resize handle the pointer rests on, while it does.
  CSchPoint m_pendingHandle;
  bool m_hasPendingHandle = false;

  // ---- state of drag-move and placing ----
  // The objects a drop handed over from the selection (CSchObject*, not
  // owned), given back when nothing moves.
  CPtrDList m_movedObjects;
  // The rubber-band drag set of a drag-move or a block resize (owned; null
  // while none runs).
  class CRubberBandDrag* m_dragSet = nullptr;
  // The unselected wire segments the drag set shows instead of the page
  // (CSchObject*, not owned), and the point the set was started at.
  CPtrDList m_bandedWires;
  // The wires (edit copies, CNetObject*) the last StretchWires reshaped.
  CPtrDList m_stretchedNets;
  CSchPoint m_dragSetStart;
  // Whether the drag set's drawing is on the window (drawing it twice
  // takes it away).
  bool m_dragSetShown = false;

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
};
