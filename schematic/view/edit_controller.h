// The editing controller of an edit window: the object that turns the
// window's editing events into the work of the interactive tools. The edit
// window owns one (a schematic window the schematic controller, a symbol
// window the symbol editor's), hands it every event, key and paint, and
// reaches the edit context through it.
#pragma once

class CEditContext;
struct CSchPoint;
struct CSchRect;

// The editing events an edit window sends, each with a point in page
// coordinates (or none).
enum EditEvent : int {
  EDIT_EVENT_CLICK = 0,             // left button released, no Shift, no double click
  EDIT_EVENT_CANCEL = 2,            // right button released without Shift; Esc; a command ends the tool
  EDIT_EVENT_DOUBLE_CLICK = 3,      // left button released after a double click
  EDIT_EVENT_SHIFT_CLICK = 4,       // left button released with Shift
  EDIT_EVENT_DRAG = 8,              // pointer moved 2 pixels or more with the left button held
  EDIT_EVENT_SHIFT_RIGHT_DOWN = 9,  // right button pressed with Shift
  EDIT_EVENT_SHIFT_RIGHT_DRAG = 10, // pointer moved as for a drag with the right button and Shift held
  EDIT_EVENT_SHIFT_RIGHT_UP = 11,   // right button released with Shift
  EDIT_EVENT_MOVE = 12,             // pointer moved with no drag in progress
};

// One row of an edit window's mode table: in mode, on event, run the
// action of that number, then enter next (0: the mode the action left). A
// row of mode 0 ends a table; rows are searched in order and the first
// match wins.
struct EditTransition {
  int mode;
  int event;
  int action;
  int next;
};

class CEditController {
 public:
  CEditController() = default;
  CEditController(const CEditController&) = delete;
  CEditController& operator=(const CEditController&) = delete;

  // ---- virtual operations, in slot order ----
  virtual ~CEditController() = default;
  // One editing event at a page point (null: no point).
  virtual void HandleEvent(int event, const CSchPoint* point) = 0;
  virtual void OnKey(int virtualKey) = 0;
  // Paints rect (page units; null: the whole window).
  virtual void Paint(const CSchRect* rect) = 0;
  // 1 when the window may close; flag asks without a Cancel choice.
  virtual int QueryClose(int flag) = 0;
  // The edit context (a schematic window's is a CPageEditContext).
  virtual CEditContext* GetContext() = 0;
  // Sets the caption of the window's frame from what it shows. 0.
  virtual int UpdateCaption() = 0;
  // Writes the recovery copy of what is edited: 0 or an error id.
  virtual int AutoSave() = 0;
  // Ends an in-place text entry in progress; the base has none.
  virtual void FinishTextEntry() {}
};
