// The one-shot commands over the selection of a board or footprint view:
// Copy, Cut, Delete, Disconnect and Attributes. Each runs once (Execute)
// and makes at most one undo step; removals and attribute changes pass
// through the design's back-annotation log so that the schematic follows.
#pragma once

#include "board/commands/pcb_tool.h"
#include "board/model/attribute_list.h"
#include "common/command_dialogs.h"

// The texts of the Attributes command; an empty selection and an all-fixed
// one are told with the texts the moves show (PCB_TEXT_NOTHING_SELECTED,
// PCB_TEXT_ALL_FIXED).
enum PCBEditCommandText : unsigned {
  PCB_EDIT_TEXT_NO_ATTRIBUTES = 27512,     // "The selected object(s) don't have attributes."
  PCB_EDIT_TEXT_EDIT_ATTRIBUTES = 27448,   // "Edit the attributes as needed."
};

// "DLGATTR": the attributes of the selection to edit (edited, owned by the
// command); the dialog marks a value it changed (PCB_MARK_KEEP_ON_REPLACE)
// and moves the attributes the user removes into deleted, marked
// PCB_MARK_REMOVE. IDOK when the user confirmed the changes. design (not
// owned) answers the names in use and whether new attributes may be added.
struct CAttributeEditRecord : CDialogRecord {
  static constexpr const char* kTemplate = "DLGATTR";
  PCBAttributeList* edited = nullptr;
  PCBAttributeList* deleted = nullptr;
  PCBDesign* design = nullptr;
};

class PCBCopyCommand : public PCBTool {
 public:
  explicit PCBCopyCommand(PCBWindowCanvas* canvas) : PCBTool(canvas) {}
  // The copyable selected items onto the clipboard; the board unchanged.
  void Execute() override;
};

// Delete, Cut and Disconnect share one sequence; the change-order flag is
// set when a change from the schematic is applied through the command: it
// then says what it does in the status line and logs nothing back.
class PCBRemovalCommand : public PCBTool {
 public:
  enum Kind { kDelete, kCut, kDisconnect };
  PCBRemovalCommand(PCBWindowCanvas* canvas, Kind kind, int changeOrder)
      : PCBTool(canvas), kind(kind), changeOrder(changeOrder) {}
  void Execute() override;

  const Kind kind;
  const int changeOrder;
};

class PCBDeleteCommand : public PCBRemovalCommand {
 public:
  explicit PCBDeleteCommand(PCBWindowCanvas* canvas, int changeOrder = 0)
      : PCBRemovalCommand(canvas, kDelete, changeOrder) {}
};

// The removed items go onto the clipboard; when the clipboard refuses
// them, the cut's step is taken back and the refusal shown, so nothing is
// lost.
class PCBCutCommand : public PCBRemovalCommand {
 public:
  explicit PCBCutCommand(PCBWindowCanvas* canvas) : PCBRemovalCommand(canvas, kCut, 0) {}
};

// The selected pins (a selected component without a selected pin: all its
// pins) leave their nets.
class PCBDisconnectCommand : public PCBRemovalCommand {
 public:
  explicit PCBDisconnectCommand(PCBWindowCanvas* canvas, int changeOrder = 0)
      : PCBRemovalCommand(canvas, kDisconnect, changeOrder) {}
};

class PCBAttributesCommand : public PCBTool {
 public:
  // Opens the log's scope for the command's changes when the design keeps
  // a log; the destructor closes it.
  explicit PCBAttributesCommand(PCBWindowCanvas* canvas);
  ~PCBAttributesCommand() override;
  // The selection's attributes edited in "DLGATTR"; what changed is given
  // to every selected item in one step.
  void Execute() override;
  // The change list from the edited, reference and deleted lists: the
  // reference keeps only the changed entries (changed value or displays,
  // added, deleted, or deleted and added again); its count.
  int Diff();

  PCBAttributeList edited;
  PCBAttributeList reference;
  PCBAttributeList deleted;

 private:
  bool scopeOpen = false;
};
