// What applying a change order from the schematic needs of the board
// window: the design, the window's selection list and canvas (the edit
// steps and the item contexts go through it), the window's own delete and
// disconnect commands in their change-order mode, the two connect
// operations of the connection tool, the attribute edit of the selection,
// the footprint and component definition look-ups with the libraries the
// window loads, and the message list. The change-order link reaches the
// window only through this, so the model never includes a window header;
// the board window's implementation is PCBEcoBoardContext
// (board/tools/eco_board_context.h), which the command-line board tool
// uses on a canvas without a window.
#pragma once

class CPackageDef;
class PCBAttributeList;
class PCBCanvas;
class PCBComponent;
class PCBDesign;
class PCBFootprint;
class PCBItemList;

class PCBEcoBoard {
 public:
  virtual ~PCBEcoBoard() = default;

  // The board being changed; null when there is none.
  virtual PCBDesign* GetDesign() = 0;
  // The canvas of the board's window: its DiscardNewerSteps,
  // BeginEditStep and StampItem make an edit one undo step of the window.
  virtual PCBCanvas* GetCanvas() = 0;
  // The window's selection list (not owned); null when there is none.
  virtual PCBItemList* GetSelection() = 0;

  // The delete command on the selected components, in change-order mode:
  // it says "Deleting components..." and logs nothing back. One step.
  virtual void DeleteSelection() = 0;
  // The disconnect command on the selected pins, in change-order mode
  // ("Disconnecting pins from nets..."). One step.
  virtual void DisconnectSelection() = 0;
  // The pin refdes.pin joins the existing net named net: 0, or the string
  // id of what was missing (a missing pin reported with its text, a net
  // without a pin to join through not reported).
  virtual int ConnectPinToNet(const char* refdes, const char* pin, const char* net) = 0;
  // The pins refdes1.pin1 and refdes2.pin2 joined in a new net named net:
  // 0, or the string id of the missing pin (reported).
  virtual int ConnectPinsInNewNet(const char* refdes1, const char* pin1, const char* refdes2, const char* pin2,
                                  const char* net) = 0;
  // Every selected item takes the attribute list in one step; the new
  // versions become the selection. 0, or -1 when there was nothing to
  // apply it to.
  virtual int ApplyAttributesToSelection(PCBAttributeList* list) = 0;
  // A new component (not yet in the design) entered as one step of the
  // window: stamped, taken into the history, drawn and checked. The
  // design owns it afterwards.
  virtual void AddComponent(PCBComponent* component) = 0;

  // The footprint definition of that name, loaded from the footprint
  // libraries when the design has none; null with the look-up's code in
  // *error (0 when it simply found none).
  virtual PCBFootprint* FindFootprint(const char* name, int* error) = 0;
  // The component definition of that type among those the design loaded,
  // else from the component libraries; null with the look-up's code in
  // *error (0 when none was found).
  virtual CPackageDef* FindComponentDefinition(const char* type, int* error) = 0;

  // The wait cursor on the board's window: each record of a pass shows it
  // again, since the commands a record runs end on their own cursor.
  virtual void ShowWaitCursor() = 0;

  // An error in the message list: the string-table text of messageId with
  // text appended directly (the texts end in their own blank), and second
  // (null: none) as the object the message names.
  virtual void ReportError(unsigned messageId, const char* text, const char* second) = 0;
};
