// The base of the board editor's tools. A tool is a small state machine of
// up to eight states: the window turns mouse buttons and keys into event
// codes, stores the code in the canvas and runs the tool on top of its
// stack, whose handler of the current state reacts, enters another state
// or ends the tool (a negative state). Entering a state runs its set-up:
// the prompt, the cursor, the track items and the events it accepts.
// One-shot commands are tools whose Execute runs once from state 1.
//
// A tool made on a canvas reaches its window as the host behind the
// canvas's view; a tool made on a host alone (the library commands of a
// window without a board) has no canvas and no design.
#pragma once

#include <cstdint>

#include "board/commands/tool_event_mask.h"
#include "board/geometry/placement.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pick_filter.h"
#include "board/render/window_canvas.h"

class CCommandDialogs;
class PCBDesign;
class PCBDocumentLink;
class PCBItem;
class PCBLayer;

// What a tool needs of the window that runs it.
class PCBToolHost : public PCBCanvasView {
 public:
  ~PCBToolHost() override = default;
  // Sets the prompt pane of the status bar.
  virtual void SetStatusText(const char* text) = 0;
  // The dialogs the window's commands open.
  virtual CCommandDialogs* GetDialogs() = 0;
  // Selects the application's cursor of index (0 arrow, 1 hourglass, 3
  // crosshair, ...).
  virtual void SetCursor(int index) = 0;
  // Repaints the active board window at once.
  virtual void RedrawBoard() = 0;
  // Rewrites the window titles from the design's path.
  virtual void UpdateTitle() = 0;
  // The document the window shows, as its design asks it questions and
  // runs its Save (null: none).
  virtual PCBDocumentLink* GetDocumentLink() = 0;
};

// The cursors of the application's set, by index.
enum PCBCursorIndex : int {
  PCB_CURSOR_ARROW = 0,
  PCB_CURSOR_HOURGLASS = 1,
  PCB_CURSOR_TEXT = 2,
  PCB_CURSOR_CROSSHAIR = 3,
  PCB_CURSOR_PENCIL = 4,
  PCB_CURSOR_ARROW_NORTH = 5,
  PCB_CURSOR_ARROW_NORTHEAST = 6,
  PCB_CURSOR_ARROW_NORTHWEST = 7,
  PCB_CURSOR_ARROW_EAST = 8,
  PCB_CURSOR_ARROW_SOUTH = 9,
  PCB_CURSOR_ARROW_SOUTHWEST = 10,
  PCB_CURSOR_ARROW_SOUTHEAST = 11,
  PCB_CURSOR_ARROW_WEST = 12,
  PCB_CURSOR_MOVE4 = 13,
  PCB_CURSOR_MOVE4_VERTICAL = 14,
  PCB_CURSOR_MOVE4_HORIZONTAL = 15,
  PCB_CURSOR_MOVE4_DIAGONAL = 16,
};

class PCBTool {
 public:
  // The tool of canvas (its design's settings are read; null: no canvas):
  // events 2 and 3 accepted, no pick radius, the identity placement, no
  // pending side, the prompt cleared, the arrow cursor, empty track and
  // crosshair lists, the design's selection filter, then state 1. The
  // base's state 1 has no set-up, so a derived tool enters its own first
  // state (or -1) itself once it is built.
  explicit PCBTool(PCBWindowCanvas* canvas);
  // The tool of host alone, in state 1: no canvas, no design.
  explicit PCBTool(PCBToolHost* host);
  // Commits what the design's backward-annotation log keeps pending for
  // the tool's edit, clears the crosshair and the track, empties the reporter's
  // sub-context, clears the prompt unless it is kept, repaints a pending
  // redraw and sets the arrow cursor.
  virtual ~PCBTool();
  PCBTool(const PCBTool&) = delete;
  PCBTool& operator=(const PCBTool&) = delete;

  // --- the state machine
  // The work of a one-shot command: nothing in the base.
  virtual void Execute();
  // The handlers of states 1..8. State 1 runs Execute and then ends the
  // tool unless it ended already; the others do nothing in the base.
  virtual void HandleState1();
  virtual void HandleState2();
  virtual void HandleState3();
  virtual void HandleState4();
  virtual void HandleState5();
  virtual void HandleState6();
  virtual void HandleState7();
  virtual void HandleState8();
  // The set-ups of states 1..8: nothing in the base.
  virtual void PromptState1();
  virtual void PromptState2();
  virtual void PromptState3();
  virtual void PromptState4();
  virtual void PromptState5();
  virtual void PromptState6();
  virtual void PromptState7();
  virtual void PromptState8();
  // The kinds the tool stack keeps apart: two tools of one kind never
  // stand on the stack together.
  virtual int IsEditTool();
  virtual int IsViewTool();
  virtual int IsSpareKindA();
  virtual int IsSettingsCommand();
  virtual int IsSelectTool();
  virtual int IsDragTool();
  // Before a left-button event: with a pick request in the mask, the item
  // under the cursor becomes the event's picked item; with nothing picked
  // and no pick radius the event becomes 1 (an empty click).
  virtual void PreparePick();
  // The window's timer (interval in milliseconds): nothing in the base.
  virtual void OnTimer(int interval);

  // Runs the handler of the current state (none for a state outside
  // 1..8): the state afterwards.
  int RunState();
  // Stores n as the state, then runs the set-up of states 1..8.
  void EnterState(int n);
  int GetState() const { return state; }

  // --- track and crosshair
  // Takes item (owned from now on) at the end of the track list.
  void AddTrackItem(PCBItem* item);
  // Erases both lists as mode says, then, for mode 0 and above, draws
  // them again at the cursor; -1 only erases.
  void RefreshTrack(int mode);
  // Erases both lists, then deletes every track item.
  void ClearTrack();
  // A circle of the design's pin snap distance about the cursor, which it
  // follows, at the end of the track.
  void AddSnapRing();
  // The design's pin snap distance (0 without a design).
  double PinSnapThreshold() const;
  // The track becomes the image of the canvas's selection about origin:
  // each selected item's outlines (a container's selected parts, else the
  // item's own), the selection's connection lines, all turned and flipped
  // as placement stands.
  void TrackSelectionImage(const PCBPoint& origin);
  // Erases both lists, then deletes the n newest track items.
  void RemoveLastTrackItems(int n);
  // Erases both lists, then deletes every crosshair item.
  void ClearCrosshair();
  // Clears the crosshair (clearFirst) or erases both lists; then, only
  // while the placement crosshair option is on, takes item (null: a new
  // crosshair of the canvas) at the end of the crosshair list. An item not
  // taken is deleted.
  void AddCrosshair(PCBItem* item, int clearFirst);
  // Stores flag as 0 or 1 and gives it to every crosshair item.
  void SetCrosshairFlag(int flag);

  // --- window
  // Selects the application's cursor of index and remembers it;
  // ReapplyCursor selects the remembered one again.
  void SetCursor(int index);
  void ReapplyCursor();
  int GetCursor() const { return cursorIndex; }
  // The prompt pane: a string-table text, a text, empty.
  void ShowPrompt(unsigned stringId);
  void ShowPromptText(const char* text);
  void ClearPrompt();
  // The status bar's text; without a host that is reported ("Internal
  // error - no viewport").
  void SetStatusText(const char* text);
  // Set: destroying the tool leaves the prompt in place.
  void KeepPrompt(int flag) { keepPrompt = flag ? 1 : 0; }
  // The main window's style box lists the design's trace styles (1),
  // line and arc styles (2), text styles (3) or padstacks (4) (anything
  // else is stored as 0) and shows the current entry.
  void SetStyleKind(int kind);
  // The layer box lists layers (1) or layer pairs (2) (anything else is
  // stored as 0) and shows the current one.
  void SetLayerListKind(int kind);
  // The canvas's design (null without a canvas).
  PCBDesign* GetDesign() const;
  PCBWindowCanvas* GetCanvas() const { return canvas; }
  // The window's titles again from the design's path.
  void UpdateTitle();
  // No redraw pending any more, and the active window repainted at once.
  void EndEditRedraw();
  // Draws the board again; without a host that is reported.
  void RedrawBoard();
  // 1 when the layout is saved (asked "Layout must be saved before
  // continuing.  Save now?" when it is not, Yes saving it), else 0.
  int EnsureSaved();
  // The pick context for the canvas's pick operations, brought up to date
  // with the mask and the pick radius.
  PCBPickContext* GetPickContext();
  // Copies the design's selection filter into the tool's, with the layer
  // now current, which the filter's current-layer bits compare the items'
  // layers with (no design: an empty filter).
  void CopySelectionFilter();
  // The same for a click with the modifier keys (Ctrl 2, Alt 4): with the
  // filter enabled, Ctrl turns "Limit to Current Layer" over, and the
  // answer (extend: a group's member alone, not with its parts) is
  // "Auto-Extend Selection", turned over by Alt; 0 otherwise.
  int CopySelectionFilterForClick(int keys);

  // --- fields, in the order of the tool's record
  int keepPrompt = 0;
  // The events the current state accepts; its distance limit is the pick
  // radius PreparePick and the canvas's picks use.
  PCBToolEventMask eventMask;
  // The tool's copy of the design's selection filter.
  PCBPickFilter selectionFilter;
  PCBPickContext pickContext;
  // The transform of what the tool places.
  PCBPlacement placement;
  // The layer a pending flip takes the placed items to (null: no flip
  // pending).
  PCBLayer* pendingSide = nullptr;
  // 0 while being built, 1..8 while running, -1 once ended.
  std::int32_t state = 0;
  PCBWindowCanvas* canvas = nullptr;
  // Rubber lines, boxes and drag images drawn in exclusive-or (owned).
  PCBItemList trackItems;
  // Set once the rubber band follows the cursor.
  int trackActive = 0;
  // The crosshair items that follow the cursor (owned).
  PCBItemList crosshairItems;
  int crosshairFlag = 1;
  int cursorIndex = 0;

 protected:
  CCommandDialogs* Dialogs() const;
  PCBToolHost* Host() const { return m_host; }

 private:
  // Erases (phase 0) or draws (phase 1) the lists that mode and the
  // flags select.
  void DrawTrack(int mode, int phase);
  void DrawList(PCBItemList* list, int phase);
  // Erases both lists as every mode but 0 does.
  void EraseBoth() { DrawTrack(1, 0); }

  PCBToolHost* m_host = nullptr;
};
